// The sizes every screen and table shares. The tables themselves keep their
// exact index ranges (Editor.h); these name the numbers the routines loop to.
#pragma once

namespace bw {

// Entries of the directory, module list and clipboard tables (1 to 100), and
// of the module rows a body may spill into.
inline constexpr int kTableEntries = 100;
// Rows a directory or module list page shows, and rows of the module editor.
inline constexpr int kPageRows = 19;
// Body lines a module keeps in its rows; row 19 is left for the end marker.
inline constexpr int kBodyRows = 18;
// How far the directory scrolls per arrow click, and its last scroll step:
// 81, so that the page's last row lists entry 100 (from 80 the last step is
// one entry, and back up from 81 it is one entry again).
inline constexpr int kScrollStep = 10;
inline constexpr int kLastScroll = kTableEntries - kPageRows;
// Characters the message bar shows: every message fits.
inline constexpr int kMessageChars = 56;

}  // namespace bw
