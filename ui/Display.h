// The display operations all drawing goes through, and sprite blocks.
// Corners are inclusive and may come in either order.
#pragma once
#include "core/Editor.h"

namespace bw {

// Draws the screen an action showed, if it waits to be drawn: every drawing
// below does this first, so what an action draws goes on top of it.
void DrawScreenDue(Editor& ed);
// Names `kind` as the screen on show, to be drawn by `draw` from the state.
void ScreenIsNow(Editor& ed, ScreenKind kind, CurrentScreen::Draw draw);

// Names `kind` as the screen on show for a screen that drew itself just
// now; `draw` (or none) draws it again from the state.
void ScreenDrawnNow(Editor& ed, ScreenKind kind, CurrentScreen::Draw draw = nullptr);

enum PutMode { kCopyMode = 0, kXorMode = 1 };

void ClearScreen(Editor& ed);
void PlotPixel(Editor& ed, int x, int y, int colour);
void DrawLine(Editor& ed, int x1, int y1, int x2, int y2, int colour);
void DrawRect(Editor& ed, int x1, int y1, int x2, int y2, int colour);
void FillRect(Editor& ed, int x1, int y1, int x2, int y2, int colour);
// Unfilled circle, clipped to the screen.
void DrawCircle(Editor& ed, int cx, int cy, int radius, int colour);
// "Illegal function call" when the buffer cannot hold 4 + w * h bytes.
void CaptureBlock(Editor& ed, int x1, int y1, int x2, int y2, SpriteBuffer& buffer);
// "Illegal function call" unless the block lies wholly on the screen.
void PutBlock(Editor& ed, int x, int y, const SpriteBuffer& buffer, int mode);
// The same put with the off-screen pixels left out instead of an error: for
// the text field, whose caret and text can run past the right edge.
void PutBlockClipped(Editor& ed, int x, int y, const SpriteBuffer& buffer, int mode);

}  // namespace bw
