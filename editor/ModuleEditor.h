#pragma once
#include <string>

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
// Draws the module editor; keep: one of the two above.
void ShowModuleEditor(Editor& ed, const std::string& label, int keep);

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
}  // namespace bw
