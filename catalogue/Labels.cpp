#include "catalogue/Labels.h"

#include <algorithm>

#include "catalogue/GameTextIndex.h"
#include "catalogue/LineKinds.h"
#include "catalogue/TextFile.h"
#include "catalogue/WorldReader.h"
#include "core/Text.h"
#include "ui/Boxes.h"
#include "ui/EditField.h"
#include "ui/MessageBar.h"
#include "ui/Text.h"

namespace bw {
LabelVerdict JudgeLabel(Editor& ed, const std::string& label, const std::string& own, const HeaderPassed& passed) {
    if (label.size() != 4) return LabelVerdict::NotFourCharacters;
    if (label[0] == ' ') return LabelVerdict::BeginsWithSpace;
    const std::string wanted = UpperCase(label);
    if (!own.empty() && wanted == UpperCase(own)) return LabelVerdict::Usable;
    const GameTextIndex* index = CurrentGameTextIndex(ed);
    const uint32_t key = *LabelKey(wanted);
    const bool listed =
        index && std::binary_search(index->upperLabels.begin(), index->upperLabels.end(), key);
    if (index && (index->labelsComplete || listed)) {
        // Every header passed draws the same thing: once is what the screen shows.
        bool anyPassed = index->firstUpperLabel && (!listed || *index->firstUpperLabel != key);
        if (passed && anyPassed) passed();
        return listed ? LabelVerdict::InUse : LabelVerdict::Usable;
    }
    // Past what the index holds the file is read through from the first
    // header it left out, each line looked at where it lies; the box is
    // drawn once at the end all the same.
    LabelVerdict verdict = LabelVerdict::Usable;
    WorldReader world(ed.platform.Files(), ed.GameTextFileName);
    SeekUnlisted(index, world.Reader());
    world.Resume(0, false);
    // Read from past the table: its first header was passed.
    bool anyPassed = world.Offset() > 0 && index->firstUpperLabel;
    // Only the lines of structure need a look of their own.
    world.Want(WorldReader::Body, {false, ""});
    world.Want(WorldReader::Outside, {false, ""});
    for (WorldLine line; world.Next(line);) {
        if (line.kind != WorldLineKind::Header) continue;
        if (UpperCase(std::string(line.text.substr(0, 4))) == wanted) {
            verdict = LabelVerdict::InUse;
            break;
        }
        anyPassed = true;
    }
    world.Close();
    if (passed && anyPassed) passed();
    return verdict;
}

std::string RefusalText(LabelVerdict verdict) {
    switch (verdict) {
        case LabelVerdict::Usable: return "";
        case LabelVerdict::InUse: return "label in use";
        case LabelVerdict::NotFourCharacters: return "needs 4 characters";
        case LabelVerdict::BeginsWithSpace: return "no space in front";
    }
    return "";
}

std::optional<std::string> AskLabel(Editor& ed, EscapeAtLabel escape,
                                    const std::function<LabelVerdict(const std::string&)>& judge,
                                    const std::string& current) {
    FieldStart start = AllSelected(current);
    std::string refusal;
    // The prompt takes the bar: a kept result ("changes has been saved")
    // goes, rather than show through beside it.
    ed.MessageText.clear();
    for (;;) {
        // The field draws only glyph pixels: the bar is drawn anew (with the
        // reason of a refusal, left of the prompt, or empty) so that nothing
        // earlier, a refused answer included, shows through the next one.
        ShowMessage(ed, refusal);
        DrawBox(ed, {116, 180, 34, 8}, "LABLE:", Filled(2, 10));
        ed.FieldPrefill = 0;
        EditField(ed, 148, 180, 5, 15, start);
        start = {};
        if (escape == EscapeAtLabel::Leaves && ed.FieldExitKey == kFieldEscape) return std::nullopt;
        refusal = RefusalText(judge(ed.InputText));
        if (refusal.empty()) return ed.InputText;
    }
}

void AskDescription(Editor& ed, const std::string& label, const std::string& current) {
    // A clean bar: the last refusal and the label check's "check" box have
    // had their answer.
    ShowMessage(ed, "");
    DrawBox(ed, {116, 180, 34, 8}, "LABLE:", Filled(2, 10));
    DrawText(ed, " " + label, 148, 180, 15, 0, 0);
    DrawBox(ed, {176, 180, 34, 8}, "DESC:", Filled(2, 10));
    ed.FieldPrefill = 0;
    EditField(ed, 208, 180, 20, 15, AllSelected(current));
}

}  // namespace bw
