#pragma once
#include "core/Editor.h"
#include "ui/Boxes.h"

namespace bw {
inline constexpr int kDirectoryScreen = 0;   // the server directory
inline constexpr int kModuleListScreen = 1;  // the module list of ActionText's server
// The server bar (18, 17, 280 x 8) with the back arrow left of it
// (BACK.img at (8, 18), 10 x 7) as one hotspot: the arrow leads where the
// bar does.
inline constexpr Rect kServerBarWithArrow{7, 17, 291, 8};
// mode: one of the two above.
void ShowServerScreen(Editor& ed, int mode);
}  // namespace bw
