#include "editor/ModuleEditor.h"

#include <optional>

#include "catalogue/GameTextIndex.h"
#include "catalogue/LinkTargets.h"
#include "catalogue/TextFile.h"
#include "catalogue/WorldReader.h"
#include "core/Limits.h"
#include "core/Text.h"
#include "catalogue/LineKinds.h"
#include "catalogue/SeenUnits.h"
#include "catalogue/ServerScreen.h"
#include "editor/BodyHistory.h"
#include "editor/Conflicts.h"
#include "editor/GoToLine.h"
#include "editor/ModuleBody.h"
#include "editor/LineCommands.h"
#include "ui/Boxes.h"
#include "ui/Display.h"
#include "ui/Image.h"
#include "ui/MessageBar.h"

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

ModuleOnDisk ReadModuleOnDisk(Editor& ed, const std::string& label) {
    WorldReader world(ed.platform.Files(), ed.GameTextFileName);
    // The header is found by the rule the save uses: in the open server's
    // block, by the label and "****", so an earlier line that merely begins
    // with the label, or the same label in another server, never stands in.
    OpenModuleHeader header(ed.CurrentServer, label);
    UnitPrinter print;
    ModuleOnDisk module;
    if (EnterServerBlock(ed, world.Reader(), ed.CurrentServer)) {
        // Lines counted from the block on: no number is asked for.
        world.Resume(0, false);
        header.EnterBlock();
        WorldLine line;
        module.found = WalkToOpenHeader(world, header, line);
        if (module.found) {
            print.Read(line.text, line.start, line.next);
            module.body = ReadModuleBody(world, &print);
        }
    }
    world.Close();
    if (module.found) module.print = print.Value();
    return module;
}

void LoadModule(Editor& ed, const std::string& label) {
    ModuleOnDisk module = ReadModuleOnDisk(ed, label);
    // What is read of the module is what a later SAVE or EDIT may replace.
    SeenWorld& seen = Seen(ed);
    if (module.found) seen.modules[ModuleKey(ed.CurrentServer, label)] = module.print;
    else seen.modules.erase(ModuleKey(ed.CurrentServer, label));
    PlaceModuleBody(ed, module.body);
    MarkSaved(ed);
    // A module just opened has nothing to take back.
    EndBodyHistory(ed);
}

bool ModuleInFile(Editor& ed, const std::string& server, const std::string& label) {
    FileServices& files = ed.platform.Files();
    if (!files.Exists(ed.GameTextFileName)) return false;
    WorldReader world(files, ed.GameTextFileName);
    OpenModuleHeader header(server, label);
    bool found = false;
    if (EnterServerBlock(ed, world.Reader(), server)) {
        world.Resume(0, false);
        header.EnterBlock();
        WorldLine line;
        found = WalkToOpenHeader(world, header, line);
    }
    world.Close();
    return found;
}

int FindBodyLine(const OpenBody& body, int line, const std::string& text, size_t chars) {
    auto holds = [&](int n) {
        if (n < 1 || n > body.LineCount()) return false;
        const std::string& at = body.Line(n);
        return chars == 0 ? at == text : Left(at, static_cast<int>(chars)) == text;
    };
    if (holds(line)) return line;
    // The nearest line that reads the same, above or below.
    for (int d = 1; d <= body.LineCount(); ++d) {
        if (holds(line - d)) return line - d;
        if (holds(line + d)) return line + d;
    }
    return 0;
}

bool OpenModuleMatchesDisk(Editor& ed, const ModuleOnDisk& module) {
    const SeenWorld& seen = Seen(ed);
    auto it = seen.modules.find(ModuleKey(ed.CurrentServer, ed.CurrentModule));
    if (it == seen.modules.end()) return !module.found;
    return module.found && it->second == module.print;
}

void MarkSelectedRow(Editor& ed, int row) {
    int y = 8 * row + 17;
    DrawRect(ed, 18, y, 298, y + 8, 15);
}

bool BrowsingBody(const Editor& ed) {
    if (ed.EditorActive != 1 || ed.CurrentLine != 0) return false;
    for (int i = 1; i <= ed.HotspotCount; ++i) {
        if (ed.HotAction(i) == "ID: 1") return true;
    }
    return false;
}

void ScrollBody(Editor& ed, int rows) {
    ed.ActionText = "";
    if (ed.EditorActive != 1 || ed.CurrentLine != 0) return;
    int before = ed.ModuleLines.First();
    ed.ModuleLines.ScrollBy(rows);
    if (ed.ModuleLines.First() != before) GoToModuleEditor(ed);
}

namespace {
void DrawModuleEditorRows(Editor& ed) { ShowModuleEditor(ed, ed.CurrentModule, kKeepLines); }
}  // namespace

void GoToModuleEditor(Editor& ed) {
    ed.EditorActive = 1;
    ScreenIsNow(ed, ScreenKind::ModuleEditor, DrawModuleEditorRows);
}

void OpenModuleEditor(Editor& ed, const std::string& label) {
    const std::string name = label;  // the caller may pass CurrentModule itself
    LoadModule(ed, name);
    ed.CurrentModule = name;
    GoToModuleEditor(ed);
}

void DrawModuleEditorScreen(Editor& ed) {
    const int row = ed.CurrentLine;
    ed.CurrentLine = 0;
    ShowModuleEditor(ed, ed.CurrentModule, kKeepLines);
    if (row != 0) {
        ed.CurrentLine = row;
        ed.TemplateList(0) = ed.ModuleLines.RowText(row);
        DrawToolStrip(ed);
        MarkSelectedRow(ed, row);
        DrawBodyPosition(ed);
    }
}

void ShowModuleEditor(Editor& ed, const std::string& label, int keep) {
    // The caller may pass CurrentModule itself, which is assigned below.
    const std::string name = label;
    // Read before anything changes: a read that fails leaves the screen,
    // the open module and its lines as they were, so no body is ever shown
    // (and saved) under another module's name.
    if (keep == kLoadLines) LoadModule(ed, name);
    ed.EditorActive = 1;
    ClearScreen(ed);
    ed.CurrentModule = name;
    ScreenDrawnNow(ed, ScreenKind::ModuleEditor, DrawModuleEditorScreen);
    ed.HotspotCount = 0;

    DrawWindow(ed, {1, 1, 304, 180}, "brasswhirl v1", WindowPart::Framed);
    LoadImage(ed, "EXIT.img", 304, 3, 100, kCopyMode);
    LoadImage(ed, "SAVEICON.img", 296, 3, 100, kCopyMode);
    AddHotspot(ed, {304, 1, 10, 10}, "QUIT");
    AddHotspot(ed, {296, 1, 10, 10}, "SAVE");
    // The save button turns yellow while the body in memory differs from
    // the file's; its label stays "SAVE" either way. A module about to be
    // loaded has nothing unsaved yet.
    bool unsaved = keep != kLoadLines && HasUnsavedChanges(ed);
    DrawBox(ed, {270, 1, 24, 10}, "SAVE", unsaved ? Filled(14, 0) : Filled(10, 120), kHot);
    DrawBox(ed, {246, 1, 24, 10}, "EDIT", Filled(10, 120), kHot);
    DrawBox(ed, {18, 17, 280, 8}, ed.CurrentServer, Filled(14, 0));
    // The back arrow beside the bar looks like a button: the bar's hotspot
    // reaches over it.
    AddHotspot(ed, kServerBarWithArrow, ed.CurrentServer);
    DrawBox(ed, {268, 17, 30, 8}, name, Filled(14, 0));
    LoadImage(ed, "BACK.img", 8, 18, 100, kCopyMode);


    static_assert(OpenBody::kRows == kPageRows, "every row of the screen is a window row");
    for (int row = 1; row <= kPageRows; ++row) {
        const std::string& line = ed.ModuleLines.RowText(row);
        LineStyle style = LineKindOf(line);
        int y = 8 * row + 17;
        if (!style.icon.empty()) LoadImage(ed, style.icon, 8, y + 1, 45, kCopyMode);
        DrawRowBox(ed, {18, y, 280, 8}, line, Filled(style.background, style.text));
        // A link that leads nowhere: a red box with a white "!" at the
        // row's right end, the same on every line kind's colours.
        if (ed.ModuleLines.KindOfRow(row) == RowKind::Line && HasBrokenLink(ed, line))
            DrawBox(ed, kBrokenLinkMark.x, y, kBrokenLinkMark.w, 8, "!", 4, 15, 0, 0);
        if (ed.ModuleLines.KindOfRow(row) == RowKind::Line && IsConflictMarkerRow(line))
            DrawBox(ed, kConflictMark.x, y, kConflictMark.w, 8, line.substr(0, 1), 14, 0, 0, 0);
        AddHotspot(ed, {18, y, 280, 8}, "ID: " + Digits(row));
    }
    DrawBodyPosition(ed);
    RedrawMessage(ed);
}

}  // namespace bw
