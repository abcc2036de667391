// Which screen is up, and whether it is due to be drawn.
//
// An action that shows a screen reads what the screen lists into the
// editor's state and names the screen here; it draws nothing. The screen is
// drawn from that state by its own draw function: by the event loop once the
// action returns, after another program changed the world, or by the first
// drawing the action itself does on top of it (a question in the bar, a
// field), so that whatever an action draws lands on the screen it showed.
#pragma once
#include <string>

namespace bw {

struct Editor;

enum class ScreenKind {
    Directory,
    ModuleList,
    ModuleEditor,
    FindResults,
    TemplateList,
    CreationMap,
};

struct CurrentScreen {
    ScreenKind kind = ScreenKind::Directory;
    // Draws `kind` from the editor's state; set with it by the screen's side.
    using Draw = void (*)(Editor&);
    Draw draw = nullptr;
    // Set when the state changed since the screen was last drawn.
    bool due = false;
    // The kept message the directory or the module list shows in the row
    // below its bar, as last drawn there. It stays on show until that screen
    // is drawn again: also under the map of a new server, which lies over the
    // directory and says its own things in the bar.
    std::string belowBar;
};

}  // namespace bw
