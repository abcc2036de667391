// The one narrow interface the editor sees of the machine it runs on: the
// services a DOS PC with a VGA card, a mouse driver and a speaker gave the
// original. Two backends stand behind it: a real SDL window and a headless
// one for tests.
#pragma once
#include <array>
#include <cstdint>
#include <random>
#include <string>

#include "platform/Files.h"

namespace bw {

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 200;

// How a timed wait ended.
enum class WaitEnd { Time, Key, Press };

// The time of day and date as the DOS clock kept them.
struct ClockReading {
    int year = 1980, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0, hundredths = 0;
};

class Platform {
public:
    virtual ~Platform() = default;

    // --- Display: 320 x 200 palette indices, the VGA default palette.
    virtual void EnterGraphicsMode() = 0;
    virtual void LeaveGraphicsMode() = 0;
    uint8_t* Screen() { return screen_.data(); }
    const uint8_t* Screen() const { return screen_.data(); }
    uint8_t Pixel(int x, int y) const { return screen_[static_cast<size_t>(y * kScreenWidth + x)]; }
    // Drawing code calls this after changing pixels so the next frame shows them.
    void MarkChanged() { changed_ = true; }
    // The display's own 8 x 8 text grid (40 x 25 cells): opaque cells on
    // colour 0, bytes outside 32..126 blank, cut at column 40. Row and
    // column count from 1.
    void GridPrint(int row, int column, const std::string& text, uint8_t colour);

    // --- Retrace: returns at the start of the next display frame (about 70 a
    // second), pumping window events meanwhile and presenting the picture
    // when it changed. Never busy-waits.
    virtual void WaitRetrace() = 0;
    // The same for a caller that only waits for the author (the event loop,
    // a text field): while nothing is to be shown and nothing sounds, it may
    // sleep through any number of frames until input arrives, and returns
    // at once when it does. Timed waits and pacing use WaitRetrace.
    virtual void WaitInput() { WaitRetrace(); }

    // --- Mouse driver.
    virtual void ShowPointer() = 0;
    virtual void HidePointer() = 0;
    // buttons: bit 0 left, bit 1 right; rawX 0..639 (twice the column), rawY 0..199.
    virtual void ReadPointer(int& buttons, int& rawX, int& rawY) = 0;

    // --- Mouse wheel: one notch at a time, +1 away from the author (up),
    // -1 towards, 0 when no notch is waiting.
    int TakeWheelStep() {
        if (wheel_ == 0) return 0;
        int step = wheel_ > 0 ? 1 : -1;
        wheel_ -= step;
        return step;
    }

    // --- Keyboard, read without waiting: "" (nothing), one byte, or a zero
    // byte followed by the PC scan code of an extended key.
    virtual std::string ReadKey() = 0;
    virtual void DiscardKeys() = 0;

    // --- Speaker: a tone for a number of clock ticks (1/18.2 s each).
    virtual void Tone(int frequency, int ticks) = 0;

    // --- Clock and chance.
    virtual ClockReading Now() = 0;
    // Waits whole seconds, pumping window events every frame. A key press
    // ends the wait early and is consumed; a new press of the left button
    // ends it too and is kept: the next poll of the pointer sees it, where
    // it was made, so that the click acts on what follows the wait. The
    // window's close button ends it as every frame wait does.
    virtual WaitEnd WaitSeconds(int seconds) = 0;
    void SeedRandom(uint32_t seed) { random_.seed(seed); }
    // Uniform in [0, 1).
    double Random() { return std::uniform_real_distribution<double>(0.0, 1.0)(random_); }

    // --- Running another program (the game player) and waiting for it.
    // Returns "" when it ran, whatever its outcome; otherwise a line for the
    // author saying what was looked for and why it did not run (not found,
    // not a program this system can start). Never fatal.
    virtual std::string RunCommand(const std::string& command) = 0;

    // --- The world folder's change notice: whether another program (or the
    // editor itself) wrote, made, renamed or removed the game text file or
    // the company list since the last call. A change ends WaitInput's sleep;
    // while nothing changes, nothing wakes. Where the system gives no
    // notice, never.
    virtual bool TakeWorldChange() { return false; }

    // --- Files.
    virtual FileServices& Files() = 0;
    // Where art files are looked for when the world folder lacks them
    // (empty: nowhere else).
    virtual std::string ArtFallbackFolder() = 0;

protected:
    void AddWheelSteps(int steps) { wheel_ += steps; }
    bool WheelPending() const { return wheel_ != 0; }
    bool TakeChanged() {
        bool was = changed_;
        changed_ = false;
        return was;
    }
    std::array<uint8_t, kScreenWidth * kScreenHeight> screen_{};

private:
    bool changed_ = true;
    int wheel_ = 0;
    std::mt19937 random_{0};
};

// The VGA default palette: 256 entries of 8-bit red, green, blue.
const std::array<std::array<uint8_t, 3>, 256>& VgaPalette();

// Converts SDL's UTF-8 text to code page 437 bytes; characters the code page
// lacks are dropped.
std::string Utf8ToCp437(const std::string& utf8);
// The other way: code page 437 bytes as UTF-8, the control bytes as the
// pictures the PC shows for them, NUL dropped.
std::string Cp437ToUtf8(const std::string& cp437);

}  // namespace bw
