// The event loop, the hit test and the dispatcher.
#pragma once
#include <string>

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

// What the editor says when a way out would drop unsaved changes.
inline constexpr const char* kUnsavedWarning = "unsaved changes: SAVE, or click again to leave";
// The way out of closing the window, as MayLeave knows it: no label can be
// this (a label never holds a NUL byte).
inline const std::string kCloseWay{"\0close", 6};

// Whether the author may leave the open module by `way` (the label clicked,
// or kCloseWay). With unsaved changes the first try only warns in the
// message bar and answers false; the same way again at the very next click
// answers true and the changes are dropped.
bool MayLeave(Editor& ed, const std::string& way);

// "X": pointer position and ActionText in the text grid.
void DebugReadout(Editor& ed);

// "preview": runs the game player and waits for it.
void RunPreview(Editor& ed);

}  // namespace bw
