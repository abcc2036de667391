/*
 * Draws a scrollable page of templates and turns clicks on it into editor actions. Opening and
 * scrolling only change TemplateChoice and name DrawTemplateList as the screen's drawer; the
 * drawing itself lays down the hotspots whose labels come back through ActionText. The handlers
 * clear ActionText and, apart from opening, do nothing unless the list is showing.
 */
#include "editor/TemplateListScreen.h"

#include <algorithm>

#include "core/Limits.h"
#include "core/Text.h"
#include "editor/LineCommands.h"
#include "editor/ModuleEditor.h"
#include "ui/Boxes.h"
#include "ui/Display.h"
#include "ui/Image.h"
#include "ui/MessageBar.h"

namespace bw {
namespace {

constexpr int kTemplates = 36;
constexpr Rect kHeading{18, 17, 280, 8};
constexpr Rect kHeadingWithArrow{7, 17, 291, 8};

int LastScroll() { return std::max(0, kTemplates - kPageRows); }

}  // namespace

std::string TemplateRowLabel(int n) { return std::string("TPL:") + (n < 10 ? "0" : "") + Digits(n); }

// Returns 0 for the screen's other labels too: "TPL:UP" has the right length but fails the digit
// test. "TPL:07" gives 7, while "TPL:00" and "TPL:37" fall outside the range.
int TemplateRowNumber(const std::string& label) {
    if (label.size() != 6 || label.compare(0, 4, "TPL:") != 0) return 0;
    if (label[4] < '0' || label[4] > '9' || label[5] < '0' || label[5] > '9') return 0;
    int n = (label[4] - '0') * 10 + (label[5] - '0');
    return n >= 1 && n <= kTemplates ? n : 0;
}

bool TemplateListShowing(const Editor& ed) { return ed.Screen.kind == ScreenKind::TemplateList; }

void DrawTemplateList(Editor& ed) {
    TemplatePicker& picker = ed.TemplateChoice;
    // The one place scroll is brought into range; ScrollTemplateList adds its rows unchecked and
    // relies on this.
    picker.scroll = std::clamp(picker.scroll, 0, LastScroll());
    ClearScreen(ed);
    ScreenDrawnNow(ed, ScreenKind::TemplateList, DrawTemplateList);
    // Hotspots of the screen before must go first, or their labels would still answer clicks here.
    ed.HotspotCount = 0;
    DrawWindow(ed, {1, 1, 304, 180}, "brasswhirl v1", WindowPart::Framed);
    LoadImage(ed, "EXIT.img", 304, 3, 100, kCopyMode);
    AddHotspot(ed, {304, 1, 10, 10}, "QUIT");
    DrawBox(ed, kHeading, Digits(kTemplates) + " templates: click one to take it", Filled(14, 0));
    AddHotspot(ed, kHeadingWithArrow, kTemplatesBack);
    LoadImage(ed, "BACK.img", 8, 18, 100, kCopyMode);
    LoadImage(ed, "SELECT.img", 300, 15, 45, kCopyMode);
    LoadImage(ed, "SELECT.img", 300, 170, 45, kCopyMode);
    // The thumb walks the same 120 pixels as the directory's.
    LoadImage(ed, "SCROLBAR.img", 300, picker.scroll * 120 / LastScroll() + 22, 280, kCopyMode);
    AddHotspot(ed, {300, 15, 10, 8}, kTemplatesUp);
    AddHotspot(ed, {300, 170, 10, 8}, kTemplatesDown);
    for (int row = 1; row <= kPageRows; ++row) {
        const int n = picker.scroll + row;
        if (n > kTemplates) break;
        const std::string& text = ed.TemplateList(n);
        const LineStyle style = LineKindOf(text);
        // Row 1 lands at y 25, right under the 8-pixel heading at 17.
        const int y = 8 * row + 17;
        if (!style.icon.empty()) LoadImage(ed, style.icon, 8, y + 1, 45, kCopyMode);
        DrawRowBox(ed, {18, y, 280, 8}, text, Filled(style.background, style.text));
        AddHotspot(ed, {18, y, 280, 8}, TemplateRowLabel(n));
    }
    DrawBox(ed, {19, 180, 280, 8}, "line " + Digits(ed.ModuleLines.PositionOfRow(ed.CurrentLine)) + ": " +
                                       Left(ed.ModuleLines.RowText(ed.CurrentLine), 40),
            Filled(2, 10));
    RedrawMessage(ed, MessagePlace::BelowBar);
}

void GoToTemplateList(Editor& ed) { ScreenIsNow(ed, ScreenKind::TemplateList, DrawTemplateList); }

void OpenTemplateList(Editor& ed) {
    ed.ActionText.clear();
    // Without a selected line there is nothing for a template to go into, nor a line for the
    // status box to show.
    if (ed.EditorActive != 1 || ed.CurrentLine == 0) return;
    ed.TemplateChoice = {};
    GoToTemplateList(ed);
}

void ScrollTemplateList(Editor& ed, int rows) {
    ed.ActionText.clear();
    if (!TemplateListShowing(ed)) return;
    ed.TemplateChoice.scroll += rows;
    GoToTemplateList(ed);
}

void LeaveTemplateList(Editor& ed) {
    ed.ActionText.clear();
    if (!TemplateListShowing(ed)) return;
    // The selected line again, as it was left.
    const int row = ed.CurrentLine;
    GoToModuleEditor(ed);
    ed.ActionText = "ID: " + Digits(row);
    // SelectLine runs between saving and restoring the palette index, so going back leaves the
    // palette where it was.
    const int palette = ed.PaletteIndex;
    SelectLine(ed);
    ed.PaletteIndex = palette;
    ed.ActionText.clear();
}

void TakeTemplate(Editor& ed) {
    // Read before ActionText is cleared, since the label is the only record of which row was
    // clicked.
    const int n = TemplateRowNumber(ed.ActionText);
    ed.ActionText.clear();
    if (n == 0 || !TemplateListShowing(ed)) return;
    LeaveTemplateList(ed);
    // Set only after LeaveTemplateList, which puts the old index back and empties ActionText.
    ed.PaletteIndex = n;
    // As a click on the palette bar showing it.
    ed.ActionText = kPaletteBarLabel;
    ClickPaletteBar(ed);
}

}  // namespace bw
