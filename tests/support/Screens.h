// Test support: what a screen shows, as hotspots, and whether a part of it
// looks as the toolkit draws a given box or picture.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "core/Editor.h"
#include "platform/Headless.h"
#include "support/World.h"
#include "ui/Boxes.h"
#include "ui/Image.h"

namespace bw::test {

struct Hotspot {
    int x, y, w, h;
    std::string label;
    bool operator==(const Hotspot&) const = default;
};

inline std::vector<Hotspot> Hotspots(const Editor& ed) {
    std::vector<Hotspot> all;
    for (int i = 1; i <= ed.HotspotCount; ++i)
        all.push_back({ed.HotX(i), ed.HotY(i), ed.HotW(i), ed.HotH(i), ed.HotAction(i)});
    return all;
}

inline std::ostream& operator<<(std::ostream& os, const Hotspot& h) {
    return os << "(" << h.x << "," << h.y << " " << h.w << "x" << h.h << " \"" << h.label << "\")";
}

// A blank screen with the same font and box colours as `like`, to draw the
// expected look of one element on.
struct Reference {
    explicit Reference(const Editor& like) {
        ed.FontData = like.FontData;
        ed.BoxEdgeColor = like.BoxEdgeColor;
        ed.BoxOutlineColor = like.BoxOutlineColor;
        platform.SetArtFallback(AssetFolder());
    }
    HeadlessPlatform platform;
    Editor ed{platform};
};

// Whether the rectangle (x, y) to (x + w, y + h) of `screen` looks as the box
// would draw it; up to column lastX only, when a later box covers the rest.
inline bool ShowsBox(const Editor& like, const ScreenPixels& screen, int x, int y, int w, int h,
                     const std::string& caption, int bg, int fg, int lastX = kScreenWidth) {
    Reference ref(like);
    DrawBox(ref.ed, x, y, w, h, caption, bg, fg, 0, 0);
    for (int py = y; py <= y + h; ++py)
        for (int px = x; px <= std::min(x + w, lastX); ++px)
            if (screen[static_cast<size_t>(py * kScreenWidth + px)] != ref.platform.Pixel(px, py)) return false;
    return true;
}

// Whether the picture file shows with its corner at (x, y).
inline bool ShowsImage(const Editor& like, const ScreenPixels& screen, const std::string& file, int x, int y) {
    Reference ref(like);
    LoadImage(ref.ed, file, x, y, 30000, 0);
    // The pixels the picture covers: those it sets on a screen of 0 and on
    // a screen of 255 alike.
    Reference back(like);
    std::fill(back.platform.Screen(), back.platform.Screen() + kScreenWidth * kScreenHeight, uint8_t{255});
    LoadImage(back.ed, file, x, y, 30000, 0);
    for (int py = 0; py < kScreenHeight; ++py)
        for (int px = 0; px < kScreenWidth; ++px) {
            bool covered = ref.platform.Pixel(px, py) != 0 || back.platform.Pixel(px, py) != 255;
            if (covered && screen[static_cast<size_t>(py * kScreenWidth + px)] != ref.platform.Pixel(px, py))
                return false;
        }
    return true;
}

}  // namespace bw::test
