#pragma once
#include "core/Editor.h"

namespace bw {
// "ADD NEW SERVER": the world map screen, over the directory, with the
// servers already placed read from the file. Draws nothing itself.
void ShowNewServerScreen(Editor& ed);
// The servers the map marks, read again from the file (the map is up).
void ReadNewServerMap(Editor& ed);
// "CANCLE" outside the module editor: back to the directory.
void LeaveNewServerScreen(Editor& ed);
// "MAP": creates the server at the clicked point. True when the location was
// taken and the dispatcher must start again from its first test.
bool CreateServerAtMapPoint(Editor& ed);
}  // namespace bw
