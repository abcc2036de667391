// Boxes, framed windows and the hotspot registry. A box registers before it
// draws, so an invisible hotspot (background -3) registers all the same.
#include "ui/Boxes.h"

#include <algorithm>

#include "platform/Fatal.h"
#include "ui/Display.h"
#include "ui/EditField.h"
#include "ui/Text.h"

namespace bw {
namespace {

// Codes for the positional DrawBox's `bg`. They are negative so that they cannot collide with a
// fill colour, which takes the default branch there.
constexpr int kOutlineOnly = -1;
constexpr int kCaptionOnly = -2;
constexpr int kInvisible = -3;

// Appends one hotspot to the parallel Hot arrays, where one index names the same box in all five.
// The limit is tested before the count moves, so a registration that throws leaves the registry as
// it was.
void Register(Editor& ed, int x, int y, int w, int h, const std::string& caption) {
    // Entry 0 is never used, so the hundredth registration is the last.
    if (ed.HotspotCount + 1 > ed.HotX.Last()) throw FatalError(kSubscriptOutOfRange);
    int n = ++ed.HotspotCount;
    ed.HotX(n) = x;
    ed.HotY(n) = y;
    ed.HotW(n) = w;
    ed.HotH(n) = h;
    ed.HotAction(n) = caption;
}

// Outlined(7) gives -1 and its background of 0 is ignored, while Filled(14, 0) leaves the switch
// and gives 14.
int BackgroundCode(BoxLook look) {
    switch (look.kind) {
        case BoxLook::Kind::Outlined:
            return kOutlineOnly;
        case BoxLook::Kind::CaptionOnly:
            return kCaptionOnly;
        case BoxLook::Kind::Invisible:
            return kInvisible;
        case BoxLook::Kind::Filled:
            break;
    }
    return look.background;
}

}  // namespace

void DrawBox(Editor& ed, Rect box, const std::string& caption, BoxLook look, Hot hot) {
    DrawBox(ed, box.x, box.y, box.w, box.h, caption, BackgroundCode(look), look.text, 0, hot == Hot::Yes ? 1 : 0);
}

void DrawRowBox(Editor& ed, Rect box, const std::string& caption, BoxLook look) {
    // At least 1, so that `room - 1` below cannot wrap around as an unsigned number. A box 53 wide
    // has room for (53 - 3) / 5 = 10 characters.
    const size_t room = static_cast<size_t>(std::max(CaptionRoom(box.w), 1));
    if (caption.size() <= room) {
        DrawBox(ed, box, caption, look);
        return;
    }
    // The last cell is given up to the mark. With room for 10, a caption of 12 shows 9 characters
    // and the mark starts at x + 3 + 45, the tenth cell.
    DrawBox(ed, box, caption.substr(0, room - 1), look);
    DrawGoesOnMark(ed, box.x + 3 + 5 * static_cast<int>(room - 1), box.y, look.text, true);
}

void AddHotspot(Editor& ed, Rect box, const std::string& label) {
    DrawBox(ed, box, label, Invisible(), Hot::Yes);
}

void DrawWindow(Editor& ed, Rect window, const std::string& title, WindowPart part) {
    DrawWindow(ed, window.x, window.y, window.w, window.h, title, part == WindowPart::Framed ? 1 : 0);
}

void DrawBox(Editor& ed, int x, int y, int w, int h, const std::string& caption, int bg, int fg, int delay,
             int hot) {
    // A waiting screen is drawn before this box registers, so hotspots added by that draw get
    // lower numbers than this one.
    DrawScreenDue(ed);
    if (hot == 1) Register(ed, x, y, w, h, caption);
    switch (bg) {
        case kOutlineOnly:
            DrawRect(ed, x, y, x + w, y + h, 15);
            DrawText(ed, caption, x + 3, y, fg, delay, 0);
            break;
        case kCaptionOnly:
            DrawText(ed, caption, x + 15, y, fg, delay, 0);
            break;
        case kInvisible:
            break;
        default:
            // Each step paints over the one before: the edge lines replace the outline along the
            // top and left, leaving the outline colour on the right and bottom, and the caption
            // goes on last.
            FillRect(ed, x, y, x + w, y + h, bg);
            DrawRect(ed, x, y, x + w, y + h, ed.BoxOutlineColor);
            DrawLine(ed, x, y, x + w, y, ed.BoxEdgeColor);
            DrawLine(ed, x, y, x, y + h, ed.BoxEdgeColor);
            DrawText(ed, caption, x + 3, y, fg, delay, 0);
            break;
    }
}

void DrawWindow(Editor& ed, int x, int y, int w, int h, const std::string& title, int frame) {
    DrawScreenDue(ed);
    if (frame == 1) {
        auto& piece = ed.FrameSprites;
        PutBlock(ed, x, y, piece[1], kCopyMode);                  // top-left corner
        PutBlock(ed, x + w + 1, y, piece[3], kCopyMode);          // top-right corner
        PutBlock(ed, x, y + h + 1, piece[6], kCopyMode);          // bottom-left corner
        PutBlock(ed, x + w + 1, y + h + 1, piece[8], kCopyMode);  // bottom-right corner
        // The edges are built from one put per column, x + 9 to x + w, ending just before the
        // right corners at x + w + 1. A width of 8 or less puts none.
        for (int i = 1; i <= w - 8; ++i) {
            PutBlock(ed, x + 8 + i, y, piece[2], kCopyMode);
            PutBlock(ed, x + 8 + i, y + h + 1, piece[7], kCopyMode);
        }
        for (int j = 1; j <= h - 15; ++j) {
            PutBlock(ed, x, y + 15 + j, piece[4], kCopyMode);
            PutBlock(ed, x + w + 1, y + 15 + j, piece[5], kCopyMode);
        }
        // The shadow colour is the window's own, not the box edge colour.
        DrawText(ed, title, x + 2, y + 2, 120, 1, 0);
        // Has to follow the puts, because it overlaps the pieces: it covers the first three
        // columns of the right side and the first eight rows of the bottom. It starts at y + 13 to
        // stay below the title's first rows.
        FillRect(ed, x + 6, y + 13, x + w + 3, y + h + 8, 0);
    }
    // Lies one column right of the shadow and one row above it, so it must be drawn second.
    // Without a frame this is the only text drawn.
    DrawText(ed, title, x + 3, y + 1, 15, 1, 0);
}

}  // namespace bw
