/*
 * Does the sums for window, pointer and frame times, keeping no state between calls. FitPicture
 * places the picture between the bars, and PointerToRaw takes such a rectangle to map a position
 * back to a column and row. NextFrameDeadline gets the previous deadline from its caller, which
 * carries the rhythm.
 */
#include "platform/Presentation.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace bw {
namespace {

bool FlagOn(const char* value) { return value && *value && std::strcmp(value, "0") != 0; }

}  // namespace

DisplayOptions ParseDisplayOptions(const char* scale, const char* nearest, const char* squarePixels,
                                   const char* fullscreen) {
    DisplayOptions o;
    if (scale && *scale) {
        char* end = nullptr;
        long n = std::strtol(scale, &end, 10);
        // Text left over, as in "4x", or a value out of range leaves scale at 0.
        if (*end == '\0' && n >= 1 && n <= 32) o.scale = static_cast<int>(n);
    }
    o.nearest = FlagOn(nearest);
    o.squarePixels = FlagOn(squarePixels);
    o.fullscreen = FlagOn(fullscreen);
    return o;
}

int FitScale(int availableW, int availableH, int width, int height) {
    return std::max(1, std::min(availableW / width, availableH / height));
}

PictureRect FitPicture(int outputW, int outputH, int aspectW, int aspectH) {
    PictureRect r;
    // Compare outputW / outputH with aspectW / aspectH without dividing.
    if (static_cast<long>(outputW) * aspectH > static_cast<long>(outputH) * aspectW) {
        // For 1920 x 1080 at 4:3, 5760 > 4320, so the height fills and the width is (8640 + 3) / 6
        // = 1440; adding half the divisor rounds to nearest.
        r.h = outputH;
        r.w = static_cast<int>((2L * outputH * aspectW + aspectH) / (2L * aspectH));
    } else {
        r.w = outputW;
        r.h = static_cast<int>((2L * outputW * aspectH + aspectW) / (2L * aspectW));
    }
    r.x = (outputW - r.w) / 2;
    r.y = (outputH - r.h) / 2;
    return r;
}

void PointerToRaw(const PictureRect& picture, int px, int py, int& rawX, int& rawY) {
    if (picture.w <= 0 || picture.h <= 0) {
        rawX = rawY = 0;
        return;
    }
    long column = (static_cast<long>(px) - picture.x) * 320 / picture.w;
    long row = (static_cast<long>(py) - picture.y) * 200 / picture.h;
    // Division truncates towards zero; anything left of the picture is column 0 anyway.
    rawX = 2 * static_cast<int>(std::clamp(column, 0L, 319L));
    rawY = static_cast<int>(std::clamp(row, 0L, 199L));
}

int UpscaleFactor(int output, int side, int limit) {
    int factor = (output + side - 1) / side;
    // std::clamp needs ordered bounds, so a limit below 1 is raised to 1.
    return std::clamp(factor, 1, std::max(1, limit));
}

FrameClock::time_point NextFrameDeadline(FrameClock::time_point previous, FrameClock::time_point now,
                                         FrameClock::duration period) {
    FrameClock::time_point next = previous + period;
    // With a 14 ms period, a call 20 ms after previous is 6 ms late and keeps the rhythm; one 30
    // ms after is 16 ms late and restarts at now.
    if (now - next > period) return now;
    return next;
}

}  // namespace bw
