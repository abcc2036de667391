#pragma once
#include <optional>
#include <string>

#include "core/Editor.h"

namespace bw {
void SaveModule(Editor& ed);    // "SAVE"
// "EDIT": "LABLE:" and "DESC:" open holding the module's label and
// description; Escape at either gives up and Enter with nothing changed
// writes nothing. `fromList`: the module was opened by EDIT on the module
// list, which is where giving up goes back to.
void ChangeHeader(Editor& ed, bool fromList = false);

// EDIT on the module list ("EDIT2"): asks which module.
inline constexpr const char* kHeaderWhich = "click a module to change its header";
void AskWhichHeader(Editor& ed);
// Whether the click being handled answers that question (and ends it).
bool AnswersHeaderQuestion(Editor& ed);

// Links to point elsewhere in the same rewrite: every link field of a
// module line that names `from` (case-blind) and leads to the open module
// (by the rule links are followed by: own server first) comes to name `to`.
struct LinkRepoint {
    std::string from, to;
};

// The rewrite that puts the open module back: its header (the one read, or
// `header` when given) and the body held in memory in place of the first
// header of CurrentModule in CurrentServer's block and its old body; with
// `repoint`, the link fields it names changed on every module line, the
// open module's own included, and nothing else. False, with the game text
// file untouched, when the file holds no such header. When the header and
// body the file holds are not those the editor read (another program
// changed them), nothing is written: UnseenChange names the module and
// `action`, the write that may be tried again to write over them.
bool WriteModule(Editor& ed, const std::optional<std::string>& header,
                 const std::optional<LinkRepoint>& repoint = std::nullopt, const std::string& action = "SAVE");

// How many link fields of module lines name `label` (case-blind) and lead
// to the open module: those of the other modules as the file holds them,
// the open module's as held in memory. A link in a server with a module of
// that label of its own leads there, and is not counted.
int CountLinksNaming(Editor& ed, const std::string& label);

// EDIT's offer, when one is open and `action` is not the EDIT that takes
// it: the header change is written without the links (as EDIT always did),
// the offer closed. True when it wrote (or tried to).
bool SettleRelinkOffer(Editor& ed, const std::string& action);
// Gives EDIT up while its offer is open: nothing written, the bar says so.
void DropRelinkOffer(Editor& ed);
}  // namespace bw
