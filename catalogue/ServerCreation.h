#pragma once
#include "core/Editor.h"

namespace bw {
// "ADD NEW SERVER": the world map screen.
void ShowNewServerScreen(Editor& ed);
// "CANCLE" outside the module editor: back to the directory.
void LeaveNewServerScreen(Editor& ed);
// "MAP": creates the server at the clicked point. True when the location was
// taken and the dispatcher must start again from its first test.
bool CreateServerAtMapPoint(Editor& ed);
}  // namespace bw
