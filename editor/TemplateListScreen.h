// Every template at a glance: Ctrl+T (or the ALL button beside the palette)
// with a line selected lists all 36 templates, laid out as the directory:
// a heading whose arrow goes back, a row per template in its line kind's
// colours and icon, the scroll arrows and thumb, the wheel. A click on a
// row takes that template into the line field, as the palette bar does.
#pragma once
#include <string>

#include "core/Editor.h"

namespace bw {

// The screen's labels; none is a server row, a module row, a line row or
// a palette text, and no dispatcher test before its own matches them.
inline constexpr const char* kTemplatesButton = "TEMPLATES";
inline constexpr const char* kTemplatesBack = "TPL:BACK";
inline constexpr const char* kTemplatesUp = "TPL:UP";
inline constexpr const char* kTemplatesDown = "TPL:DN";
inline const std::string kTemplatesKey{"\0templates", 10};  // Ctrl+T, a line selected
// Template n (1 to 36) is labelled "TPL:" and n in two digits.
std::string TemplateRowLabel(int n);
// The template a label names (1..36), or 0.
int TemplateRowNumber(const std::string& label);

// Whether the list is the screen shown.
bool TemplateListShowing(const Editor& ed);

// Draws the list from the editor's state (the templates, the scroll).
void DrawTemplateList(Editor& ed);
// Makes the template list the screen on show, drawn from TemplateChoice when
// the loop (or the next drawing over it) comes to it; draws nothing itself.
void GoToTemplateList(Editor& ed);

// The list's input: opens it (the button or Ctrl+T, a line selected),
// scrolls it, goes back to the selected line, or takes a template.
void OpenTemplateList(Editor& ed);
void ScrollTemplateList(Editor& ed, int rows);
void LeaveTemplateList(Editor& ed);
void TakeTemplate(Editor& ed);

}  // namespace bw
