// A module's four-character label: the one check of whether a label can be
// given, and the one "LABLE:" prompt, shared by module creation and EDIT.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "core/Editor.h"

namespace bw {

enum class LabelVerdict {
    Usable,
    InUse,              // another module's header in the file carries it
    NotFourCharacters,  // the header needs exactly four before its "****"
    BeginsWithSpace,    // the copy-back would strip it and shift the "****"
};

// Called for every header the check passes that does not carry the label.
using HeaderPassed = std::function<void()>;

// Whether `label` can become a module's label. `own` is the label the module
// carries already (EDIT keeping its label); it counts as free. Compared
// upper-cased: a hand-edited file may still hold lower case.
LabelVerdict JudgeLabel(Editor& ed, const std::string& label, const std::string& own = "",
                        const HeaderPassed& passed = nullptr);

// What Escape at the prompt does.
enum class EscapeAtLabel { Answers, Leaves };

// Why a label is refused, short enough for the bar left of the prompt;
// "" for a usable one.
std::string RefusalText(LabelVerdict verdict);

// "LABLE:" in the message bar and a five-wide field after it, asked again
// until `judge` finds the answer usable; a refused answer is wiped and the
// bar says why. Returns the accepted label, or nothing when the author
// pressed Escape and `escape` is Leaves. The field first opens holding
// `current`, selected, so that Enter keeps it and typing replaces it.
std::optional<std::string> AskLabel(Editor& ed, EscapeAtLabel escape,
                                    const std::function<LabelVerdict(const std::string&)>& judge,
                                    const std::string& current = "");

// "DESC:" after an accepted label, on a bar drawn clean (no refusal, no
// "check" box): the label prompt with its answer, then the description's
// twenty-wide field, opening with `current` selected. The answer is in
// InputText, the key in FieldExitKey.
void AskDescription(Editor& ed, const std::string& label, const std::string& current = "");

}  // namespace bw
