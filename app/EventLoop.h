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

// Keys that act as a click would, each on the screen it is pressed on,
// under labels no hotspot can carry (a label never holds a NUL byte).
inline const std::string kUndoKey{"\0undo", 5};   // Ctrl+Z
inline const std::string kRedoKey{"\0redo", 5};   // Ctrl+Y, Ctrl+Shift+Z
inline const std::string kFindKey{"\0find", 5};   // Ctrl+F
inline const std::string kProblemsKey{"\0problems", 9};  // F8
// The label a key read while the editor waits for a click stands for, or "".
std::string KeyLabel(const std::string& key);

// The hotspot registered under `label` on the screen now shown, or 0.
int HotspotLabelled(const Editor& ed, const std::string& label);

// Whether the author may leave the open module by `way` (the label clicked,
// or kCloseWay). With unsaved changes the first try only warns in the
// message bar and answers false; the same way again at the very next click
// answers true and the changes are dropped.
bool MayLeave(Editor& ed, const std::string& way);
// The warning itself: the same way at the very next click then leaves.
void WarnBeforeLeaving(Editor& ed, const std::string& way);

// "X": pointer position and ActionText in the text grid.
void DebugReadout(Editor& ed);

// "preview": runs the game player and waits for it.
void RunPreview(Editor& ed);

}  // namespace bw
