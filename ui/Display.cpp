// The display operations every picture goes through. Rectangles and lines
// clip to the screen; sprite puts do not, because a frame piece or caret
// landing off the screen means a screen was laid out wrongly.
#include "ui/Display.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/Fatal.h"

namespace bw {
namespace {

bool OnScreen(int x, int y) { return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight; }

// Unchecked: callers clip or test with OnScreen first. A column past the right edge would land in
// the next row, and a bad row outside the screen's memory.
uint8_t& At(Editor& ed, int x, int y) { return ed.platform.Screen()[y * kScreenWidth + x]; }

// Keeps the low byte, so 256 becomes 0 and -1 becomes 255.
uint8_t Ink(int colour) { return static_cast<uint8_t>(colour & 0xFF); }

// Leaves MarkChanged to its callers, which call it once per figure instead of once per pixel.
void Plot(Editor& ed, int x, int y, uint8_t colour) {
    if (OnScreen(x, y)) At(ed, x, y) = colour;
}

// A block's pixels, or "Illegal function call" when its head claims more
// pixels than the buffer holds (a block that was never captured, say).
const uint8_t* BlockPixels(const SpriteBuffer& buffer, int& w, int& h) {
    w = buffer.Width();
    h = buffer.Height();
    // An empty block is no error: both puts take the null pointer as nothing to draw.
    if (w <= 0 || h <= 0) return nullptr;
    // Four head bytes, then one byte per pixel, so an 8 by 8 block needs 68. The factors are
    // widened before multiplying to keep the product from overflowing an int.
    if (buffer.bytes.size() < 4 + static_cast<size_t>(w) * static_cast<size_t>(h))
        throw FatalError(kIllegalFunctionCall);
    return buffer.bytes.data() + 4;
}

// XOR with the same value twice restores the pixel, which lets a second put erase the first. A
// mode other than kXorMode copies.
void Combine(uint8_t& pixel, uint8_t value, int mode) {
    pixel = mode == kXorMode ? static_cast<uint8_t>(pixel ^ value) : value;
}

}  // namespace

// The drawing operations that `draw` calls come back here, find `due` cleared and return at once.
// Were it still set, they would recurse without end.
void DrawScreenDue(Editor& ed) {
    CurrentScreen& screen = ed.Screen;
    if (!screen.due || screen.draw == nullptr) return;
    screen.due = false;  // first: the draw itself draws
    screen.draw(ed);
}

// Only records the screen; the next drawing operation draws it. A second call before then replaces
// the first, whose screen is then not drawn.
void ScreenIsNow(Editor& ed, ScreenKind kind, CurrentScreen::Draw draw) {
    ed.Screen.kind = kind;
    ed.Screen.draw = draw;
    ed.Screen.due = true;
}

// Clearing `due` also cancels a screen still waiting, which would otherwise be painted over the
// one just drawn.
void ScreenDrawnNow(Editor& ed, ScreenKind kind, CurrentScreen::Draw draw) {
    ed.Screen.kind = kind;
    ed.Screen.draw = draw;
    ed.Screen.due = false;
}

void ClearScreen(Editor& ed) {
    // Drawn even though it is wiped at once: left waiting, the old screen would appear on top of
    // the cleared one at the next operation.
    DrawScreenDue(ed);
    std::fill_n(ed.platform.Screen(), kScreenWidth * kScreenHeight, uint8_t{0});
    ed.platform.MarkChanged();
}

void PlotPixel(Editor& ed, int x, int y, int colour) {
    DrawScreenDue(ed);
    Plot(ed, x, y, Ink(colour));
    ed.platform.MarkChanged();
}

void DrawLine(Editor& ed, int x1, int y1, int x2, int y2, int colour) {
    DrawScreenDue(ed);
    // Bresenham over the whole line, each pixel clipped on its own: lines
    // are short and this keeps the ends exactly where they are asked for.
    uint8_t ink = Ink(colour);
    // `dy` is held negative, so `err` sums both distances. From (0, 0) to (3, 1), dx = 3, dy = -1
    // and err starts at 2, which plots (0, 0), (1, 0), (2, 1) and (3, 1).
    int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    int x = x1, y = y1;
    for (;;) {
        Plot(ed, x, y, ink);
        // Tested after plotting, so the end pixel is included and a line of zero length still
        // draws one pixel.
        if (x == x2 && y == y2) break;
        // Taken once for both tests, so that a change to `err` in the first does not sway the
        // second; when both pass, the step is diagonal.
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    ed.platform.MarkChanged();
}

void DrawRect(Editor& ed, int x1, int y1, int x2, int y2, int colour) {
    DrawScreenDue(ed);
    DrawLine(ed, x1, y1, x2, y1, colour);
    DrawLine(ed, x1, y2, x2, y2, colour);
    DrawLine(ed, x1, y1, x1, y2, colour);
    DrawLine(ed, x2, y1, x2, y2, colour);
}

void FillRect(Editor& ed, int x1, int y1, int x2, int y2, int colour) {
    DrawScreenDue(ed);
    // Sorts the corners, then clamps them. Columns -5 to 10 become 0 to 10, eleven pixels a row,
    // and a rectangle wholly off the screen ends with left > right or top > bottom.
    int left = std::max(std::min(x1, x2), 0), right = std::min(std::max(x1, x2), kScreenWidth - 1);
    int top = std::max(std::min(y1, y2), 0), bottom = std::min(std::max(y1, y2), kScreenHeight - 1);
    if (left > right || top > bottom) return;
    uint8_t ink = Ink(colour);
    for (int y = top; y <= bottom; ++y) std::fill_n(&At(ed, left, y), right - left + 1, ink);
    ed.platform.MarkChanged();
}

void DrawCircle(Editor& ed, int cx, int cy, int radius, int colour) {
    DrawScreenDue(ed);
    if (radius < 0) return;
    uint8_t ink = Ink(colour);
    // Midpoint circle: one octant computed, eight mirrored.
    int x = radius, y = 0, err = 1 - radius;
    while (x >= y) {
        const int points[8][2] = {{x, y}, {y, x}, {-y, x}, {-x, y}, {-x, -y}, {-y, -x}, {y, -x}, {x, -y}};
        for (const auto& p : points) Plot(ed, cx + p[0], cy + p[1], ink);
        ++y;
        // A negative `err` puts the midpoint inside the circle, so x stays; otherwise x steps
        // inward. Radius 2 plots (2, 0) and (2, 1) with their mirrors, then stops at x = 1, y = 2.
        // Radius 0 plots the centre alone.
        if (err < 0) {
            err += 2 * y + 1;
        } else {
            --x;
            err += 2 * (y - x) + 1;
        }
    }
    ed.platform.MarkChanged();
}

void CaptureBlock(Editor& ed, int x1, int y1, int x2, int y2, SpriteBuffer& buffer) {
    DrawScreenDue(ed);
    int left = std::min(x1, x2), top = std::min(y1, y2);
    // Corners are inclusive, hence the + 1. The 64-bit arithmetic keeps corners far apart from
    // overflowing the difference.
    int64_t w = std::abs(int64_t{x2} - x1) + 1, h = std::abs(int64_t{y2} - y1) + 1;
    // Checked before the buffer is touched, so a capture that fails keeps the old block.
    if (static_cast<int64_t>(buffer.capacity) < 4 + w * h) throw FatalError(kIllegalFunctionCall);
    buffer.bytes.assign(static_cast<size_t>(4 + w * h), 0);
    // The head stores the width in bits, eight to a pixel, low byte first: 40 pixels give 320,
    // stored as 64 and 1. The height is stored as plain rows.
    int64_t widthBits = w * 8;
    buffer.bytes[0] = static_cast<uint8_t>(widthBits & 0xFF);
    buffer.bytes[1] = static_cast<uint8_t>((widthBits >> 8) & 0xFF);
    buffer.bytes[2] = static_cast<uint8_t>(h & 0xFF);
    buffer.bytes[3] = static_cast<uint8_t>((h >> 8) & 0xFF);
    // Off-screen parts of the rectangle read as colour 0.
    uint8_t* out = buffer.bytes.data() + 4;
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col, ++out)
            if (OnScreen(left + col, top + row)) *out = At(ed, left + col, top + row);
}

void PutBlock(Editor& ed, int x, int y, const SpriteBuffer& buffer, int mode) {
    DrawScreenDue(ed);
    int w = 0, h = 0;
    const uint8_t* pixels = BlockPixels(buffer, w, h);
    if (!pixels) return;
    // Two opposite corners on the screen prove the whole block is. The test precedes the first
    // write, so a refused put changes no pixel of the block's area.
    if (!OnScreen(x, y) || !OnScreen(x + w - 1, y + h - 1)) throw FatalError(kIllegalFunctionCall);
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) Combine(At(ed, x + col, y + row), *pixels++, mode);
    ed.platform.MarkChanged();
}

void PutBlockClipped(Editor& ed, int x, int y, const SpriteBuffer& buffer, int mode) {
    DrawScreenDue(ed);
    int w = 0, h = 0;
    const uint8_t* pixels = BlockPixels(buffer, w, h);
    if (!pixels) return;
    // `pixels` advances over skipped pixels too, or the rest of the block would shift sideways.
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col, ++pixels)
            if (OnScreen(x + col, y + row)) Combine(At(ed, x + col, y + row), *pixels, mode);
    ed.platform.MarkChanged();
}

}  // namespace bw
