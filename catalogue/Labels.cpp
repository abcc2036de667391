#include "catalogue/Labels.h"

#include <algorithm>

#include "catalogue/GameTextIndex.h"
#include "catalogue/LineKinds.h"
#include "catalogue/TextFile.h"
#include "core/Text.h"
#include "ui/Boxes.h"
#include "ui/Display.h"
#include "ui/EditField.h"

namespace bw {
namespace {
constexpr int kEscape = 27;
}  // namespace

LabelVerdict JudgeLabel(Editor& ed, const std::string& label, const std::string& own, const HeaderPassed& passed) {
    if (label.size() != 4) return LabelVerdict::NotFourCharacters;
    if (label[0] == ' ') return LabelVerdict::BeginsWithSpace;
    const std::string wanted = UpperCase(label);
    if (!own.empty() && wanted == UpperCase(own)) return LabelVerdict::Usable;
    const GameTextIndex* index = CurrentGameTextIndex(ed);
    if (index && index->labelsComplete) {
        const uint32_t key = *LabelKey(wanted);
        bool taken = std::binary_search(index->upperLabels.begin(), index->upperLabels.end(), key);
        // Every header passed draws the same thing: once is what the screen shows.
        bool anyPassed = index->firstUpperLabel && (!taken || *index->firstUpperLabel != key);
        if (passed && anyPassed) passed();
        return taken ? LabelVerdict::InUse : LabelVerdict::Usable;
    }
    TextReader in(ed.platform.Files(), ed.GameTextFileName);
    while (!in.AtEnd()) {
        std::string line = TrimLeft(in.ReadLine());
        if (!IsModuleHeader(line)) continue;
        if (UpperCase(Left(line, 4)) == wanted) {
            in.Close();
            return LabelVerdict::InUse;
        }
        if (passed) passed();
    }
    in.Close();
    return LabelVerdict::Usable;
}

std::optional<std::string> AskLabel(Editor& ed, EscapeAtLabel escape,
                                    const std::function<bool(const std::string&)>& usable) {
    for (bool again = false;; again = true) {
        // The field draws only glyph pixels: a refused answer is wiped first
        // so that it does not show through the next one.
        if (again) FillRect(ed, 148, 180, 175, 188, 0);
        DrawBox(ed, {116, 180, 34, 8}, "LABLE:", Filled(2, 10));
        ed.FieldPrefill = 0;
        EditField(ed, 148, 180, 5, 15);
        if (escape == EscapeAtLabel::Leaves && ed.FieldExitKey == kEscape) return std::nullopt;
        if (usable(ed.InputText)) return ed.InputText;
    }
}

}  // namespace bw
