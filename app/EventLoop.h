// The event loop, the hit test and the dispatcher.
#pragma once
#include "core/Editor.h"

namespace bw {

// Runs until "preview" asks for the outer loop head again (returns), or the
// program ends (ProgramExit is thrown).
void EventLoop(Editor& ed);

// The hotspot under (MouseX, MouseY): its index 1..HotspotCount, or 0.
int HitTest(const Editor& ed);

enum class DispatchResult { Continue, RestartOuterLoop };

// The ordered tests on ActionText.
DispatchResult Dispatch(Editor& ed);

// "X": pointer position and ActionText in the text grid.
void DebugReadout(Editor& ed);

// "preview": runs the game player and waits for it.
void RunPreview(Editor& ed);

}  // namespace bw
