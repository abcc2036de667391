// The arithmetic of showing the 320 x 200 picture in a window and of pacing
// frames, kept apart from SDL so that it can be tested.
#pragma once
#include <chrono>

namespace bw {

struct PictureRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// What the environment asks of the window (see SdlPlatform.cpp).
struct DisplayOptions {
    int scale = 0;              // start scale; 0: the largest that fits
    bool nearest = false;       // nearest-neighbour all the way, no smoothing
    bool squarePixels = false;  // 320 x 200 shown as is, not stretched to 4:3
    bool fullscreen = false;
};

// From the variables' values (nullptr when unset). A scale that is not a
// whole number from 1 to 32 is ignored; a flag is on unless empty or "0".
DisplayOptions ParseDisplayOptions(const char* scale, const char* nearest, const char* squarePixels,
                                   const char* fullscreen);

// The logical height the picture is shown at: a VGA monitor stretched the
// 200 lines to the height that 240 square-pixel lines would take.
inline int LogicalHeight(bool squarePixels) { return squarePixels ? 200 : 240; }

// The largest whole multiple of width x height that fits into the available
// area; at least 1.
int FitScale(int availableW, int availableH, int width, int height);

// The largest rectangle of aspect aspectW:aspectH centred in the output;
// what it leaves are the bars.
PictureRect FitPicture(int outputW, int outputH, int aspectW, int aspectH);

// The mouse driver's position for an output pixel: x is twice the picture
// column (0..638), y the row (0..199); outside the picture it clamps to the
// nearest edge.
void PointerToRaw(const PictureRect& picture, int px, int py, int& rawX, int& rawY);

// The whole factor the picture's side is first enlarged by, without
// smoothing: the smallest that reaches the output size, so that the smooth
// step only ever shrinks a little (or copies one to one). At most `limit`.
int UpscaleFactor(int output, int side, int limit);

// Frame pacing: the deadline after `previous`. A caller that is late by
// less than a frame keeps the rhythm; one that is later starts afresh now,
// instead of rushing through the frames it missed.
using FrameClock = std::chrono::steady_clock;
inline constexpr FrameClock::duration kFramePeriod = std::chrono::nanoseconds(1000000000 / 70);
FrameClock::time_point NextFrameDeadline(FrameClock::time_point previous, FrameClock::time_point now,
                                         FrameClock::duration period = kFramePeriod);

}  // namespace bw
