// The world as it is now: after another program changed the world's files
// while the editor waited for a click, the screen on show is drawn again
// from the file.
#pragma once
#include "core/Editor.h"

namespace bw {

// The directory and the module list are read again. The open module takes
// the new lines when it holds no unsaved edits (the window where it was);
// with edits, they stay as the author has them and the bar says that the
// module changed on disk (SAVE then refuses once). A change that is the
// editor's own write, or one that leaves the open module as it was, only
// redraws. A file gone or unreadable is said in the bar. Other screens
// (prompts, find results, the map) stay as they are until the next click.
void ShowWorldAsItIsNow(Editor& ed);

}  // namespace bw
