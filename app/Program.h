// Start-up, the outer loop and the one place a fatal error is shown.
#pragma once
#include "core/Editor.h"

namespace bw {

// Display mode, tables, font, mouse, frame pieces and caret.
void StartUp(Editor& ed);
// Box colours, file names, template catalogue, then the server directory.
void OuterLoopHead(Editor& ed);
// Start-up, then head and event loop for ever; ends only by throwing
// (ProgramExit, FatalError).
void RunProgram(Editor& ed);
// The whole run on a platform, fatal screen included: the exit status.
// A startMessage is in the message bar of the first screen (as a result
// is, until the first click).
int RunEditor(Platform& platform, const std::string& startMessage = {});
// Shows the message on a cleared screen, waits for a key (or the window to
// close) and returns the exit status 1.
int ShowFatalScreen(Platform& platform, const FatalError& error);

}  // namespace bw
