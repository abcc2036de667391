#include "editor/ModuleEditor.h"

#include <algorithm>

#include "catalogue/GameTextIndex.h"
#include "catalogue/TextFile.h"
#include "core/Limits.h"
#include "core/Text.h"
#include "catalogue/LineKinds.h"
#include "editor/ModuleBody.h"
#include "ui/Boxes.h"
#include "ui/Display.h"
#include "ui/Image.h"

namespace bw {

namespace {

struct KindRule {
    int length;               // how many leading characters the test takes
    std::vector<const char*> tags;
    LineStyle style;
};

// Tried in order; the first rule whose tag starts the line decides.
const std::vector<KindRule>& KindRules() {
    static const std::vector<KindRule> rules = {
        {5, {"(BIG)"}, {"", 120, 15}},
        {8, {"(SEL)(B)", "(SEL)(L)"}, {"SELECT.img", 120, 15}},
        {7, {"****END"}, {"", 120, 14}},
        {6, {"(SHOP)", "(HARD)", "(BANK)", "(FILE)"}, {"SELECT.img", 10, 120}},
        {9, {"(EXIT)(B)"}, {"EXIT.img", 2, 10}},
        {9, {"(BACK)(B)"}, {"BACK.img", 2, 10}},
        {1, {"("}, {"", 120, 10}},
    };
    return rules;
}
}  // namespace

LineStyle LineKindOf(const std::string& line) {
    for (const KindRule& rule : KindRules()) {
        std::string lead = Chars(line, 1, rule.length);
        for (const char* tag : rule.tags) {
            if (lead == tag) return rule.style;
        }
    }
    return {"", 0, 15};
}

namespace {
// Where the line after the module's header starts, from the index: -1 when
// the file holds no such header; nothing when the index cannot tell.
std::optional<int64_t> BodyStart(Editor& ed, const std::string& label) {
    std::optional<uint32_t> key = LabelKey(label);
    const GameTextIndex* index = key ? CurrentGameTextIndex(ed) : nullptr;
    if (!index || index->empty) return std::nullopt;
    auto at = std::lower_bound(index->firstHeader.begin(), index->firstHeader.end(), std::make_pair(*key, int64_t{-1}));
    if (at != index->firstHeader.end() && at->first == *key) return at->second;
    if (!index->labelsComplete) return std::nullopt;
    return -1;
}
}  // namespace

void LoadModule(Editor& ed, const std::string& label) {
    TextReader in(ed.platform.Files(), ed.GameTextFileName);
    if (std::optional<int64_t> start = BodyStart(ed, label)) {
        FileBody body;
        if (*start >= 0) {
            in.Seek(*start);
            body = ReadModuleBody(in);
        }
        in.Close();
        PlaceModuleBody(ed, body);
        return;
    }
    // The header is found by the same test the save uses, so an earlier line
    // that merely begins with the label (a script line, another module's
    // text) can never stand in for it.
    bool found = false;
    do {
        found = IsHeaderOf(TrimLeft(in.ReadLine()), label);
    } while (!found && !in.AtEnd());
    FileBody body;
    if (found) body = ReadModuleBody(in);
    in.Close();
    PlaceModuleBody(ed, body);
}

void ShowModuleEditor(Editor& ed, const std::string& label, int keep) {
    // The caller may pass CurrentModule itself, which is assigned below.
    const std::string name = label;
    ed.EditorActive = 1;
    ClearScreen(ed);
    ed.CurrentModule = name;
    ed.HotspotCount = 0;

    DrawWindow(ed, {1, 1, 304, 180}, "brasswhirl v1", WindowPart::Framed);
    LoadImage(ed, "EXIT.img", 304, 3, 100, kCopyMode);
    LoadImage(ed, "SAVEICON.img", 296, 3, 100, kCopyMode);
    AddHotspot(ed, {304, 1, 10, 10}, "QUIT");
    AddHotspot(ed, {296, 1, 10, 10}, "SAVE");
    DrawBox(ed, {270, 1, 24, 10}, "SAVE", Filled(10, 120), kHot);
    DrawBox(ed, {246, 1, 24, 10}, "EDIT", Filled(10, 120), kHot);
    DrawBox(ed, {18, 17, 280, 8}, ed.CurrentServer, Filled(14, 0), kHot);
    DrawBox(ed, {268, 17, 30, 8}, name, Filled(14, 0));
    LoadImage(ed, "BACK.img", 8, 18, 100, kCopyMode);

    if (keep == 0) LoadModule(ed, name);

    for (int row = 1; row <= kPageRows; ++row) {
        const std::string line = ed.ModuleLines(row);
        LineStyle style = LineKindOf(line);
        int y = 8 * row + 17;
        if (!style.icon.empty()) LoadImage(ed, style.icon, 8, y + 1, 45, kCopyMode);
        DrawBox(ed, {18, y, 280, 8}, line, Filled(style.background, style.text));
        AddHotspot(ed, {18, y, 280, 8}, "ID: " + Digits(row));
    }
}

}  // namespace bw
