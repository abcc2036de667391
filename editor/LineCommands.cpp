#include "editor/LineCommands.h"

#include "catalogue/LinkTargets.h"
#include "catalogue/Links.h"
#include "platform/Fatal.h"
#include "core/Limits.h"
#include "core/Text.h"
#include "editor/BodyHistory.h"
#include "editor/GoToLine.h"
#include "editor/ModuleBody.h"
#include "editor/ModuleEditor.h"
#include "editor/TemplateListScreen.h"
#include "ui/Boxes.h"
#include "ui/Display.h"
#include "ui/EditField.h"
#include "ui/Image.h"

namespace bw {

namespace {
constexpr int kLastTemplate = 36;
constexpr Rect kTemplatesButtonBox{196, 189, 19, 8};

// Every command ends back on the editor screen with nothing selected.
void BackToBrowsing(Editor& ed) {
    ed.ActionText = "";
    GoToModuleEditor(ed);
    ed.CurrentLine = 0;
}

// The labels a link of the open module can name; none (and no list) when
// the world cannot be read just now: the field still takes what is typed.
std::vector<std::string> OfferedLabels(Editor& ed) {
    try {
        return LinkableLabels(ed, ed.CurrentServer);
    } catch (const FatalError&) {
        return {};
    }
}

// The text field over the palette bar; what it returns, upper-cased,
// becomes the selected line.
void EditSelectedLine(Editor& ed, int prefill) {
    DrawBox(ed, {19, 180, 277, 8}, "", Filled(0, 15));
    if (prefill == 2 && ed.PaletteIndex >= 1 && ed.PaletteIndex <= kLastTemplate &&
        ed.ActionText == ed.TemplateList(ed.PaletteIndex)) {
        // A template: its first placeholder selected, Tab to the next.
        ed.FieldPrefill = 0;
        FieldStart start = AtFirstPlaceholder(ed.ActionText, PlaceholdersOfSlot(ed.PaletteIndex));
        // Its link fields offer the labels a link from here can open.
        start.linkPieces = LinkFieldsOfSlot(ed.PaletteIndex);
        ed.LabelChoice = {};
        if (!start.linkPieces.empty()) ed.LabelChoice.labels = OfferedLabels(ed);
        EditField(ed, 16, 180, 55, 15, start);
        ed.LabelChoice = {};
    } else {
        ed.FieldPrefill = prefill;
        EditField(ed, 16, 180, 55, 15);
    }
    ed.FieldPrefill = 0;
    // The end row's field, left empty, adds nothing.
    const bool endRow = ed.CurrentLine >= 1 && ed.ModuleLines.KindOfRow(ed.CurrentLine) == RowKind::EndMarker;
    if (!(endRow && ed.InputText.empty()))
        RecordBodyChange(ed, prefill == 1 ? "MANUAL LINE EDIT" : "TEMPLATE",
                         [&] { PutRowLine(ed, ed.CurrentLine, UpperCase(ed.InputText)); });
    ed.InputText = "";
    BackToBrowsing(ed);
}

void StepPalette(Editor& ed, int step) {
    ed.PaletteIndex += step;
    if (ed.PaletteIndex == -1) ed.PaletteIndex = kLastTemplate;
    if (ed.PaletteIndex == kLastTemplate + 1) ed.PaletteIndex = 0;
    // A label no later dispatcher test matches.
    ed.ActionText = "ID:" + Digits(ed.CurrentLine);
    ScreenIsNow(ed, ScreenKind::ModuleEditor, DrawModuleEditorScreen);
}
}  // namespace

void DrawToolStrip(Editor& ed) {
    DrawScreenDue(ed);  // the strip goes over the editor as it stands
    ed.HotspotCount = 0;
    AddHotspot(ed, {304, 1, 10, 10}, "QUIT");
    LoadImage(ed, "CMICONS.img", 10, 189, 500, kCopyMode);
    struct Tool {
        int x, w;
        const char* label;
    };
    static const Tool kTools[] = {
        {10, 25, "MANUAL LINE EDIT"}, {28, 23, "ERASE LINE"}, {53, 16, "INSERT BLANK LINE"},
        {72, 16, "DELETE BLANK LINE"}, {89, 20, "COPY"},      {110, 25, "PASTE"},
        {136, 9, "COPY ALL"},          {146, 9, "PASTE ALL"}, {179, 10, "CANCLE"},
    };
    for (const Tool& tool : kTools) AddHotspot(ed, {tool.x, 189, tool.w, 8}, tool.label);
    DrawBox(ed, {10, 180, 10, 8}, "<", Filled(2, 15), kHot);
    DrawBox(ed, {19, 180, 277, 8}, ed.TemplateList(ed.PaletteIndex), Filled(10, 120));
    AddHotspot(ed, {19, 180, 277, 8}, kPaletteBarLabel);
    DrawBox(ed, {296, 180, 10, 8}, ">", Filled(2, 15), kHot);
    // Every template at once, beside the tools (registered last: the
    // strip's hotspots keep their places).
    DrawBox(ed, kTemplatesButtonBox, "ALL", Filled(2, 10));
    AddHotspot(ed, kTemplatesButtonBox, kTemplatesButton);
}

void SelectLine(Editor& ed) {
    int line = TextNumber(Chars(ed.ActionText, 4, 6));
    // Only a row label selects; a palette text such as "ID:999" (a line of
    // the module clicked in slot 0) names no row and is left alone.
    if (line < 1 || line > kPageRows) return;
    ed.CurrentLine = line;
    ed.PaletteIndex = 0;
    // The rows stay on screen under the strip; the selected one is marked
    // until a command or CANCLE draws them without it.
    ScreenIsNow(ed, ScreenKind::ModuleEditor, DrawModuleEditorScreen);
}

void StepPaletteBack(Editor& ed) { StepPalette(ed, -1); }
void StepPaletteForward(Editor& ed) { StepPalette(ed, +1); }

void ClickPaletteBar(Editor& ed) {
    const std::string& shown = ed.TemplateList(ed.PaletteIndex);
    if (Chars(shown, 1, 1) != "(") return;
    // The field is pre-filled from ActionText; the edit empties it again, so
    // the text reaches no later dispatcher test.
    ed.ActionText = shown;
    EditFromTemplate(ed);
}

void ManualLineEdit(Editor& ed) { EditSelectedLine(ed, 1); }
void EditFromTemplate(Editor& ed) { EditSelectedLine(ed, 2); }

void EraseLine(Editor& ed) {
    RecordBodyChange(ed, "ERASE LINE", [&] { EraseRowLine(ed, ed.CurrentLine); });
    ed.InputText = "";
    BackToBrowsing(ed);
}

void InsertBlankLine(Editor& ed) {
    RecordBodyChange(ed, "INSERT BLANK LINE", [&] { InsertBlankRow(ed, ed.CurrentLine); });
    ed.InputText = "";
    BackToBrowsing(ed);
}

// The undoing of INSERT BLANK LINE: an empty selected line goes, the lines
// below move up one. A row that shows text stays, and so does the selection.
void DeleteBlankLine(Editor& ed) {
    bool blank = true;
    RecordBodyChange(ed, "DELETE BLANK LINE", [&] { blank = DeleteBlankRow(ed, ed.CurrentLine); });
    if (!blank) return;
    ed.InputText = "";
    BackToBrowsing(ed);
}

void CopyLine(Editor& ed) {
    ed.ClipboardLine = ed.ModuleLines.RowText(ed.CurrentLine);
    BackToBrowsing(ed);
}

void PasteLine(Editor& ed) {
    RecordBodyChange(ed, "PASTE", [&] { PutRowLine(ed, ed.CurrentLine, ed.ClipboardLine); });
    BackToBrowsing(ed);
}

// The whole body travels: a pasted body is the body that was copied.
void CopyAll(Editor& ed) {
    ed.ClipboardLines = ed.ModuleLines.Value();
    BackToBrowsing(ed);
}

void PasteAll(Editor& ed) {
    RecordBodyChange(ed, "PASTE ALL", [&] { PutBody(ed, ed.ClipboardLines); });
    BackToBrowsing(ed);
}

void DropSelection(Editor& ed) {
    ed.InputText = "";
    ed.ActionText = "";
    ed.CurrentLine = 0;
    GoToModuleEditor(ed);
}

}  // namespace bw
