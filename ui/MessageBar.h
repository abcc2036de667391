// The message bar at the foot of the screen, where prompts ask and actions
// report what they did.
//
// A prompt's words are drawn once (ShowMessage) and go with the next redraw.
// A result (a save, a new module, a failed write) is kept (KeepMessage):
// every screen draws it again in its bar (RedrawMessage) until the event
// loop clears it at the next click, so the author always sees what happened.
#pragma once
#include <functional>
#include <string>

#include "core/Editor.h"

namespace bw {

// Where the bar lies: (19, 180), 280 x 8.
inline constexpr int kMessageX = 19, kMessageY = 180, kMessageW = 280, kMessageH = 8;
inline constexpr int kBelowBarY = 189;

// Writes `text` into the message bar, over whatever it held.
void ShowMessage(Editor& ed, const std::string& text);
// Writes `text` into the bar and keeps it for the screens that follow.
void KeepMessage(Editor& ed, const std::string& text);
// Where a screen draws the kept message: in the bar, or (on screens whose
// bar row holds buttons: the directory and the module list) in the free row
// below it, (19, 189), so that no button is covered.
enum class MessagePlace { InBar, BelowBar };
// Draws the kept message again, if there is one; true when it did. Below
// the bar, what it draws is noted as what that row shows.
bool RedrawMessage(Editor& ed, MessagePlace place = MessagePlace::InBar);
// Draws `text` (none: nothing) in the row below the bar and notes it as
// what that row shows.
void DrawBelowBar(Editor& ed, std::string text);

// Holds the screen for `seconds` so that the bar can be read. A key ends
// the hold early; so does a click, which the event loop then takes as a
// click on whatever screen follows (QUIT included): no click made during
// the hold is lost.
void HoldScreen(Editor& ed, int seconds);

// Runs `write`, one action's writing to the world's files. A failure of it
// (a full disk, a write-protected file, a file-size limit, a failed rename;
// the files stay whole, see the crash-safe replace) is not the end of the
// run: the error and the file it concerns become the kept message and the
// result is false, so the action can stay where it is with the author's
// edits still in memory. `file` names the file when the error does not.
bool WriteOrReport(Editor& ed, const std::string& file, const std::function<void()>& write);

}  // namespace bw
