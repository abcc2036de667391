#include "editor/LineCommands.h"

#include "core/Limits.h"
#include "core/Text.h"
#include "editor/ModuleBody.h"
#include "editor/ModuleEditor.h"
#include "ui/Boxes.h"
#include "ui/Display.h"
#include "ui/EditField.h"
#include "ui/Image.h"

namespace bw {

namespace {
constexpr int kLastTemplate = 36;

// Every command ends back on the editor screen with nothing selected.
void BackToBrowsing(Editor& ed) {
    ed.ActionText = "";
    ShowModuleEditor(ed, ed.CurrentModule, kKeepLines);
    ed.CurrentLine = 0;
}

// The text field over the palette bar; what it returns, upper-cased,
// becomes the selected line.
void EditSelectedLine(Editor& ed, int prefill) {
    DrawBox(ed, {19, 180, 277, 8}, "", Filled(0, 15));
    ed.FieldPrefill = prefill;
    EditField(ed, 16, 180, 55, 15);
    ed.FieldPrefill = 0;
    ed.ModuleLines(ed.CurrentLine) = UpperCase(ed.InputText);
    ed.InputText = "";
    BackToBrowsing(ed);
}

void StepPalette(Editor& ed, int step) {
    ed.PaletteIndex += step;
    if (ed.PaletteIndex == -1) ed.PaletteIndex = kLastTemplate;
    if (ed.PaletteIndex == kLastTemplate + 1) ed.PaletteIndex = 0;
    // A label no later dispatcher test matches.
    ed.ActionText = "ID:" + Digits(ed.CurrentLine);
    DrawToolStrip(ed);
}
}  // namespace

void DrawToolStrip(Editor& ed) {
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
}

void SelectLine(Editor& ed) {
    int line = TextNumber(Chars(ed.ActionText, 4, 6));
    // Only a row label selects; a palette text such as "ID:999" (a line of
    // the module clicked in slot 0) names no row and is left alone.
    if (line < 1 || line > kPageRows) return;
    ed.CurrentLine = line;
    ed.PaletteIndex = 0;
    ed.TemplateList(0) = ed.ModuleLines(ed.CurrentLine);
    DrawToolStrip(ed);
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
    ed.ModuleLines(ed.CurrentLine) = "";
    ed.InputText = "";
    BackToBrowsing(ed);
}

namespace {
// Whether the selected row lies in a body that fills all 18 body rows (no
// end marker among them), so that a row moving in or out crosses the
// hidden tail.
bool BodyFillsRows(Editor& ed) { return ed.CurrentLine <= kBodyRows && FirstEndRow(ed) == kBodyRows + 1; }
}  // namespace

void InsertBlankLine(Editor& ed) {
    // A line pushed out of row 18 is still part of the body: it goes to the
    // front of the hidden tail instead of being lost. An empty row 18 with
    // nothing behind it is only the padding of a short body (an erased end
    // marker, an empty paste) and drops off as before, so such a body never
    // grows past the 18 rows a save writes.
    bool bodyGoesOn = !ed.ModuleLines(kBodyRows).empty() || !ed.ModuleTail.empty();
    if (BodyFillsRows(ed) && bodyGoesOn) {
        ed.ModuleTail.insert(ed.ModuleTail.begin(), ed.ModuleLines(kBodyRows));
    }
    for (int i = kPageRows; i >= ed.CurrentLine; --i) ed.ModuleLines(i) = ed.ModuleLines(i - 1);
    ed.ModuleLines(ed.CurrentLine) = "";
    ed.ModuleLines(kPageRows) = kEndMarker;
    ed.InputText = "";
    BackToBrowsing(ed);
}

// The undoing of INSERT BLANK LINE: an empty selected row goes, the rows
// below move up one. In a body that runs on past row 18 the hidden tail's
// first line comes up into row 18, the last body row, and row 19 keeps the
// end marker; otherwise an empty row comes in at row 19. A row that is not
// empty stays, and so does the selection.
void DeleteBlankLine(Editor& ed) {
    if (!ed.ModuleLines(ed.CurrentLine).empty()) return;
    bool fromTail = BodyFillsRows(ed) && !ed.ModuleTail.empty();
    int last = fromTail ? kBodyRows : kPageRows;
    for (int i = ed.CurrentLine; i < last; ++i) ed.ModuleLines(i) = ed.ModuleLines(i + 1);
    if (fromTail) {
        ed.ModuleLines(kBodyRows) = ed.ModuleTail.front();
        ed.ModuleTail.erase(ed.ModuleTail.begin());
    } else {
        ed.ModuleLines(kPageRows) = "";
    }
    ed.InputText = "";
    BackToBrowsing(ed);
}

void CopyLine(Editor& ed) {
    ed.ClipboardLine = ed.ModuleLines(ed.CurrentLine);
    BackToBrowsing(ed);
}

void PasteLine(Editor& ed) {
    ed.ModuleLines(ed.CurrentLine) = ed.ClipboardLine;
    BackToBrowsing(ed);
}

// The whole body travels, the hidden tail included: a pasted body is the
// body that was copied.
void CopyAll(Editor& ed) {
    for (int i = 1; i <= kTableEntries; ++i) ed.ClipboardLines(i) = ed.ModuleLines(i);
    ed.ClipboardTail = ed.ModuleTail;
    BackToBrowsing(ed);
}

void PasteAll(Editor& ed) {
    for (int i = 1; i <= kTableEntries; ++i) ed.ModuleLines(i) = ed.ClipboardLines(i);
    ed.ModuleTail = ed.ClipboardTail;
    BackToBrowsing(ed);
}

void DropSelection(Editor& ed) {
    ed.InputText = "";
    ed.ActionText = "";
    ed.CurrentLine = 0;
    ShowModuleEditor(ed, ed.CurrentModule, kKeepLines);
}

}  // namespace bw
