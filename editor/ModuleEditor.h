#pragma once
#include <string>

#include "catalogue/LineKinds.h"
#include "catalogue/SeenUnits.h"
#include "core/Editor.h"

namespace bw {
inline constexpr int kLoadLines = 0;  // read the module's lines from the file first
inline constexpr int kKeepLines = 1;  // draw the lines held in memory
// Where a row shows that its link leads nowhere: the last columns of the
// row's box (x and width; the row's own y and height).
struct MarkPlace {
    int x, w;
};
inline constexpr MarkPlace kBrokenLinkMark = {289, 9};
// Where a row shows that it is a merge conflict's marker line: left of the
// link mark, yellow, with the marker's own character.
inline constexpr MarkPlace kConflictMark = {280, 9};
// Draws the module editor; keep: one of the two above.
void ShowModuleEditor(Editor& ed, const std::string& label, int keep);
// Makes the open module's screen, its rows as they stand in memory, the
// screen on show; it is drawn when the loop (or the next drawing over it)
// comes to it. Draws nothing itself.
void GoToModuleEditor(Editor& ed);
// The same for module `label` read from the file first: a read that fails
// leaves the open module and the screen as they were.
void OpenModuleEditor(Editor& ed, const std::string& label);
// Draws the open module's screen from the state alone: its rows as they
// stand in memory and, with a row selected, the tool strip (the palette at
// PaletteIndex, slot 0 the row's own line) and the mark.
void DrawModuleEditorScreen(Editor& ed);

// Scrolling the body: the labels the event loop gives a wheel notch over the
// body rows and the Page Up / Page Down keys while no line is selected, and
// how many rows each moves the window. None of them can be a row, a server,
// a module or a palette text, so no other dispatcher test answers them.
inline constexpr const char* kWheelUpLabel = "BODY WHEEL UP";
inline constexpr const char* kWheelDownLabel = "BODY WHEEL DN";
inline constexpr const char* kPageUpLabel = "BODY PAGE UP";
inline constexpr const char* kPageDownLabel = "BODY PAGE DN";
inline constexpr int kWheelRows = 3;
// A page keeps one row of the last one in sight.
inline constexpr int kPageScrollRows = 18;
// Moves the window `rows` down (up when negative) as far as the body allows
// and redraws; nothing while a line is selected.
void ScrollBody(Editor& ed, int rows);
// Whether the editor is browsing its rows (shown, no line selected): the
// only time the body scrolls.
bool BrowsingBody(const Editor& ed);

// Marks row `row` as the selected one: a white outline on its box, legible
// on every line kind. The next redraw of the screen takes it away.
void MarkSelectedRow(Editor& ed, int row);

// How a row shows its line: the icon (empty: none), box background and
// text colour, decided by the line's leading command tag.
struct LineStyle {
    std::string icon;
    int background;
    int text;
};
LineStyle LineKindOf(const std::string& line);

// Reads module `label` from the game text file into ModuleLines, the window
// at the top. A label the file does not carry gives an empty module.
void LoadModule(Editor& ed, const std::string& label);

// Whether the file holds module `label` in `server`'s block, found as
// LoadModule finds it: a place to go back to, or a result to open, that
// another program took away or moved to another server is not opened
// as an empty module.
bool ModuleInFile(Editor& ed, const std::string& server, const std::string& label);

// The body line that reads `text` (its first `chars` characters; 0: the
// whole line), `line`
// itself when it still does, else the nearest that does: a line remembered
// by its number is found again after lines were put in above it. 0 when
// none does.
int FindBodyLine(const OpenBody& body, int line, const std::string& text, size_t chars);

// Module `label` of CurrentServer as the file holds it now.
struct ModuleOnDisk {
    bool found = false;
    FileBody body;
    UnitPrint print;
};
ModuleOnDisk ReadModuleOnDisk(Editor& ed, const std::string& label);
// Whether the open module on disk is still the one the editor last read
// or wrote.
bool OpenModuleMatchesDisk(Editor& ed, const ModuleOnDisk& module);
}  // namespace bw
