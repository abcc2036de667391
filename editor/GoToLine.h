// Finding one's way in a long module: Ctrl+L asks "LINE:" and opens that
// line in the window, selected; while a line is selected, Up and Down move
// the selection (the window follows), Enter opens the line field on it and
// Escape ends it. A module longer than the window shows where the window
// stands (a thumb beside the rows) and which line is selected ("line 412
// of 980", over the title bar).
#pragma once
#include <string>

#include "core/Editor.h"

namespace bw {

// The keys' labels: no hotspot can carry them (a label never holds a NUL).
inline const std::string kGoToLineKey{"\0line", 5};          // Ctrl+L, in the editor
inline const std::string kSelectionUpKey{"\0selup", 6};       // Up, a line selected
inline const std::string kSelectionDownKey{"\0seldn", 6};     // Down, a line selected
inline const std::string kSelectionEnterKey{"\0selenter", 9}; // Enter, a line selected
inline const std::string kSelectionEscapeKey{"\0selesc", 7};  // Escape, a line selected

// Whether `label` is one of the keys above.
bool IsLineKey(const std::string& label);

// The label the key stands for on the screen shown, or "".
std::string LineKeyLabel(const Editor& ed, const std::string& key);

// Ctrl+L: asks "LINE:", then selects that line; a number the body has not
// is said in the bar and nothing is selected.
void AskGoToLine(Editor& ed);
// Selects body position `position` (1 for the first line, the end marker's
// included), the window scrolled the least that shows it.
void SelectPosition(Editor& ed, int position);
// Up (-1) or Down (+1): the selection moves to the line before or after.
void MoveSelection(Editor& ed, int step);

// Draws where the window stands and which line is selected, for a module
// longer than the window; nothing for one the window shows whole.
void DrawBodyPosition(Editor& ed);

}  // namespace bw
