#pragma once
#include <string>

#include "core/Editor.h"
#include "ui/Boxes.h"

namespace bw {
inline constexpr int kDirectoryScreen = 0;   // the server directory
inline constexpr int kModuleListScreen = 1;  // the module list of ActionText's server
// The server bar (18, 17, 280 x 8) with the back arrow left of it
// (BACK.img at (8, 18), 10 x 7) as one hotspot: the arrow leads where the
// bar does.
inline constexpr Rect kServerBarWithArrow{7, 17, 291, 8};
// Makes the directory or a module list (mode: one of the two above) the
// screen on show: what it lists is read from the file into the state
// (ServerEntries; ModuleEntries and CurrentServer from ActionText), and the
// screen is due to be drawn. Draws nothing itself.
void GoToServerScreen(Editor& ed, int mode);
// The same, drawn at once: for callers outside the event loop.
void ShowServerScreen(Editor& ed, int mode);
// Reads the screen on show's list again from the file (the directory, also
// under the map of a new server, or CurrentServer's modules), drawing
// nothing.
void ReadServerScreen(Editor& ed);
// Draws the screen on show, the directory or the module list, from the
// state alone, its hotspots with it.
void DrawServerScreen(Editor& ed);
// The same for the directory (any kind but ModuleList) or the module list.
void DrawServerScreenAs(Editor& ed, ScreenKind kind);
// The directory with `belowBar` in the row below its bar, whatever the kept
// message is now: the directory as it stays under the map of a new server.
void DrawDirectoryShowing(Editor& ed, std::string belowBar);
}  // namespace bw
