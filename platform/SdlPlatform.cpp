// The editor on a real window: SDL2 for the picture, the mouse, the keyboard
// and the speaker; the operating system for files, the clock and "preview".
//
// Environment variables that change how the window starts:
//   BRASSWHIRL_SCALE=N          start at N times 320 x 240 (N = 1..32) instead
//                               of the largest whole multiple that fits the
//                               desktop
//   BRASSWHIRL_NEAREST=1        nearest-neighbour all the way: no smoothing
//                               in the last step of the 4:3 stretch (pixels
//                               may then differ in size by one)
//   BRASSWHIRL_SQUARE_PIXELS=1  show 320 x 200 with square pixels, without
//                               the 4:3 stretch a VGA monitor gave it
//   BRASSWHIRL_FULLSCREEN=1     start fullscreen
//   BRASSWHIRL_PLAYER=LINE      the command line "preview" runs instead of
//                               ironveil.exe (split into words, no shell)
// Alt+Enter toggles fullscreen at any time; the window can be resized, and
// the picture then keeps its shape between black bars. F12 or Print Screen
// saves the picture into the world folder as brasswhirl-NNNN.png; both keys
// belong to the window, the editor never sees them.
#include "platform/SdlPlatform.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "platform/Fatal.h"
#include "platform/Folders.h"
#include "platform/IndexedPng.h"
#include "platform/Keyboard.h"
#include "platform/Presentation.h"
#include "platform/ProcessRun.h"
#include "platform/SdlAudio.h"
#include "platform/SdlVideo.h"
#include "platform/SystemClock.h"
#include "platform/WorldWatch.h"

#ifndef BW_INSTALLED_ART_DIR
#define BW_INSTALLED_ART_DIR ""
#endif

namespace bw {
namespace {

// SDL itself, started first and shut down last.
struct SdlSession {
    SdlSession() {
        SDL_SetHint(SDL_HINT_APP_NAME, "brasswhirl");
        // A fullscreen editor should stay up when another window is clicked.
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        // The first click on the window counts, as there were no windows on DOS.
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        // An editor waiting for its author is no game: let the screen blank,
        // and let the desktop compose the window like any other.
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
        if (SDL_Init(SDL_INIT_VIDEO) != 0) throw FatalError(SDL_GetError());
        // With no display SDL falls back to drawing into memory: the editor
        // would wait for ever behind a window nobody can see.
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        if (driver && (!asked || !*asked) &&
            (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
            SDL_Quit();
            throw FatalError("No available video device");
        }
    }
    ~SdlSession() { SDL_Quit(); }
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;
};

// The PC scan code of an extended key, 0 for none. The keypad's keys are
// the cursor keys while Num Lock is off, as on the PC.
int ExtendedScanCode(SDL_Scancode key, bool numLock) {
    switch (key) {
        case SDL_SCANCODE_HOME: return scan::kHome;
        case SDL_SCANCODE_UP: return scan::kUp;
        case SDL_SCANCODE_PAGEUP: return scan::kPageUp;
        case SDL_SCANCODE_LEFT: return scan::kLeft;
        case SDL_SCANCODE_RIGHT: return scan::kRight;
        case SDL_SCANCODE_END: return scan::kEnd;
        case SDL_SCANCODE_DOWN: return scan::kDown;
        case SDL_SCANCODE_PAGEDOWN: return scan::kPageDown;
        case SDL_SCANCODE_INSERT: return scan::kInsert;
        case SDL_SCANCODE_DELETE: return scan::kDelete;
        case SDL_SCANCODE_F11: return scan::kF11;
        case SDL_SCANCODE_F12: return scan::kF12;
        default: break;
    }
    if (key >= SDL_SCANCODE_F1 && key <= SDL_SCANCODE_F10) return scan::kF1 + (key - SDL_SCANCODE_F1);
    if (numLock) return 0;
    switch (key) {
        case SDL_SCANCODE_KP_7: return scan::kHome;
        case SDL_SCANCODE_KP_8: return scan::kUp;
        case SDL_SCANCODE_KP_9: return scan::kPageUp;
        case SDL_SCANCODE_KP_4: return scan::kLeft;
        case SDL_SCANCODE_KP_6: return scan::kRight;
        case SDL_SCANCODE_KP_1: return scan::kEnd;
        case SDL_SCANCODE_KP_2: return scan::kDown;
        case SDL_SCANCODE_KP_3: return scan::kPageDown;
        case SDL_SCANCODE_KP_0: return scan::kInsert;
        case SDL_SCANCODE_KP_PERIOD: return scan::kDelete;
        default: return 0;
    }
}

int ButtonBit(Uint8 button) {
    if (button == SDL_BUTTON_LEFT) return 1;
    if (button == SDL_BUTTON_RIGHT) return 2;
    return 0;
}

class SdlPlatform final : public Platform {
public:
    SdlPlatform()
        : video_(ParseDisplayOptions(std::getenv("BRASSWHIRL_SCALE"), std::getenv("BRASSWHIRL_NEAREST"),
                                     std::getenv("BRASSWHIRL_SQUARE_PIXELS"),
                                     std::getenv("BRASSWHIRL_FULLSCREEN"))),
          artFolder_(FindArtFolder()) {
        SDL_StartTextInput();
    }

    void EnterGraphicsMode() override {
        screen_.fill(0);
        MarkChanged();
        video_.Show();
        redraw_ = true;
    }
    void LeaveGraphicsMode() override { video_.Hide(); }

    void WaitRetrace() override { Frame(false); }
    void WaitInput() override { Frame(true); }

    void ShowPointer() override {
        video_.SetCursorVisible(true);
        // Presses from before the pointer came back were made while the
        // editor was busy; they are not replayed (one still held is seen).
        shownAt_ = SDL_GetTicks();
        // A press that ended a timed wait was made for the screen that
        // follows it: it stays for the next poll.
        if (!keepPress_) pressed_ = 0;
        keepPress_ = false;
    }
    void HidePointer() override { video_.SetCursorVisible(false); }

    void ReadPointer(int& buttons, int& rawX, int& rawY) override {
        // A press and release between two polls (a touchpad tap) still shows
        // as one poll with the button down, where it was pressed.
        int x = mouseX_, y = mouseY_;
        if (pressed_ & ~buttons_) {
            x = pressX_;
            y = pressY_;
        }
        buttons = buttons_ | pressed_;
        pressed_ = 0;
        video_.WindowToRaw(x, y, rawX, rawY);
    }

    std::string ReadKey() override {
        if (keys_.empty()) return {};
        std::string key = std::move(keys_.front());
        keys_.pop_front();
        return key;
    }
    void DiscardKeys() override {
        // Also the keys the window system has delivered but no frame has
        // taken in yet: they were typed before, too.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
        keys_.clear();
    }

    void Tone(int frequency, int ticks) override { speaker_.Play(frequency, ticks); }

    ClockReading Now() override { return LocalClockReading(); }

    WaitEnd WaitSeconds(int seconds) override {
        if (seconds <= 0) return WaitEnd::Time;
        const FrameClock::time_point end = FrameClock::now() + std::chrono::seconds(seconds);
        // Presses from now on answer what the wait shows; earlier ones were
        // made while the editor was busy.
        shownAt_ = SDL_GetTicks();
        pressed_ = 0;
        for (;;) {
            Frame(false);
            if (!keys_.empty()) {
                keys_.pop_front();
                return WaitEnd::Key;
            }
            if (pressed_ & 1) {
                keepPress_ = true;
                return WaitEnd::Press;
            }
            if (FrameClock::now() >= end) return WaitEnd::Time;
        }
    }

    std::string RunCommand(const std::string& command) override {
        // BRASSWHIRL_PLAYER may name another command line for the player (an
        // emulator running it, as a DOS program needs today).
        pid_t child = 0;
        std::string problem = StartPlayer(command, std::getenv("BRASSWHIRL_PLAYER"), child);
        if (!problem.empty()) return problem;
        while (!ProgramFinished(child)) Frame(false);
        // Keys typed at this window meanwhile were meant for nobody.
        keys_.clear();
        MarkChanged();
        redraw_ = true;
        return {};
    }

    FileServices& Files() override { return SystemFiles(); }
    std::string ArtFallbackFolder() override { return artFolder_; }
    bool TakeWorldChange() override { return watch_ && watch_->TakeChange(); }

private:
    // One display frame: take in what happened, show the picture if it
    // changed, then sleep in the event wait until the frame's deadline. A
    // caller waiting only for input, with nothing new taken in, the picture
    // shown and the speaker closed, sleeps until the next event instead: an
    // idle editor then costs nothing, and the event ends the wait at once.
    void Frame(bool forInput) {
        deadline_ = NextFrameDeadline(deadline_, FrameClock::now());
        SDL_Event event;
        bool happened = false;
        while (SDL_PollEvent(&event)) {
            Handle(event);
            happened = true;
        }
        if (quit_) Closed();
        bool changed = TakeChanged();
        if ((changed || redraw_) && video_.Visible()) {
            redraw_ = false;
            video_.Present(Screen());
        }
        speaker_.Idle();
        // Wheel notches still waiting are input already taken in.
        if (forInput && !happened && !WheelPending() && !speaker_.Open()) {
            if (SDL_WaitEvent(&event)) Handle(event);
            if (quit_) Closed();
            return;
        }
        for (;;) {
            const FrameClock::time_point now = FrameClock::now();
            if (now >= deadline_) break;
            // Rounded up: waking a little late is harmless, early means a spin.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline_ - now);
            if (SDL_WaitEventTimeout(&event, static_cast<int>(left.count()))) Handle(event);
        }
        if (quit_) Closed();
    }

    // The close button, once: the editor may refuse it (unsaved changes) and
    // a second press must be seen afresh.
    void Closed() {
        quit_ = false;
        throw WindowClosed{};
    }

    void Handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_RESIZED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_RESTORED:
                        redraw_ = true;
                        break;
                    default:
                        break;
                }
                break;
            case SDL_RENDER_DEVICE_RESET:
                video_.RecreateTextures();
                redraw_ = true;
                break;
            case SDL_RENDER_TARGETS_RESET:
                redraw_ = true;
                break;
            case SDL_KEYDOWN:
                KeyDown(e.key);
                break;
            case SDL_TEXTINPUT:
                for (auto& key : TypedKeys(e.text.text)) keys_.push_back(std::move(key));
                break;
            case SDL_MOUSEMOTION:
                mouseX_ = e.motion.x;
                mouseY_ = e.motion.y;
                break;
            case SDL_MOUSEBUTTONDOWN:
                mouseX_ = pressX_ = e.button.x;
                mouseY_ = pressY_ = e.button.y;
                buttons_ |= ButtonBit(e.button.button);
                if (SDL_TICKS_PASSED(e.button.timestamp, shownAt_)) pressed_ |= ButtonBit(e.button.button);
                break;
            case SDL_MOUSEWHEEL:
                AddWheelSteps(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
                break;
            case SDL_MOUSEBUTTONUP:
                mouseX_ = e.button.x;
                mouseY_ = e.button.y;
                buttons_ &= ~ButtonBit(e.button.button);
                break;
            default:
                break;
        }
    }

    // Keys that type a character arrive as text input; here are the ones
    // that do not, in the bytes the PC's keyboard read gave for them.
    void KeyDown(const SDL_KeyboardEvent& e) {
        const SDL_Keysym& k = e.keysym;
        if (k.scancode == SDL_SCANCODE_F12 || k.scancode == SDL_SCANCODE_PRINTSCREEN) {
            // Taken here, before any screen or text field could read it, so
            // it works everywhere and types nothing. Held down, it saves once.
            if (!e.repeat) SaveScreenshotNow();
            return;
        }
        if (k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER) {
            if (k.mod & KMOD_ALT) {
                // The window's own shortcut, not a key for the editor; held
                // down, it must not flicker between the two.
                if (!e.repeat) video_.ToggleFullscreen();
                redraw_ = true;
                return;
            }
            keys_.push_back("\r");
            return;
        }
        switch (k.sym) {
            case SDLK_TAB:
                keys_.push_back(k.mod & KMOD_SHIFT ? ExtendedKeyBytes(scan::kShiftTab) : std::string("\t"));
                return;
            case SDLK_ESCAPE:
                keys_.push_back("\x1b");
                return;
            case SDLK_BACKSPACE:
                keys_.push_back("\b");
                return;
            default:
                break;
        }
        // Ctrl with a letter types nothing (no text input comes for it);
        // with Alt too it is AltGr on many layouts, which types a character.
        if ((k.mod & KMOD_CTRL) && !(k.mod & KMOD_ALT) && k.sym >= SDLK_a && k.sym <= SDLK_z) {
            keys_.push_back(CtrlKeyBytes(static_cast<char>(k.sym), (k.mod & KMOD_SHIFT) != 0));
            return;
        }
        if (int code = ExtendedScanCode(k.scancode, k.mod & KMOD_NUM)) keys_.push_back(ExtendedKeyBytes(code));
    }

    // The picture as it is, into the world folder (the current one); one
    // line on stderr says where. A failure is reported the same way and
    // changes nothing else: a screenshot is never worth stopping the editor.
    void SaveScreenshotNow() {
        std::string error;
        const std::string path = SaveScreenshot(CurrentFolder(), Screen(), error);
        if (path.empty())
            std::fprintf(stderr, "brasswhirl: no screenshot saved: %s\n", error.c_str());
        else
            std::fprintf(stderr, "brasswhirl: screenshot saved as %s\n", path.c_str());
    }

    SdlSession session_;
    SdlVideo video_;
    SdlSpeaker speaker_;
    std::string artFolder_;
    std::deque<std::string> keys_;
    FrameClock::time_point deadline_{};
    bool quit_ = false;
    bool redraw_ = true;
    int mouseX_ = 0, mouseY_ = 0;
    int buttons_ = 0;   // held now
    int pressed_ = 0;   // pressed since the last poll
    bool keepPress_ = false;  // a press ended a timed wait: ShowPointer keeps it
    int pressX_ = 0, pressY_ = 0;
    Uint32 shownAt_ = 0;
    // Another program's change to the world wakes the event wait with this
    // event; the watch goes first, before SDL, as its thread pushes events.
    Uint32 worldEvent_ = SDL_RegisterEvents(1);
    std::unique_ptr<WorldWatch> watch_ = StartWorldWatch("", {"gametext.dat", "company.dat"}, [type = worldEvent_] {
        if (type == static_cast<Uint32>(-1)) return;
        SDL_Event event{};
        event.type = type;
        SDL_PushEvent(&event);
    });
};

}  // namespace

// Beside the program's own folder first, so an install moved with
// --prefix or DESTDIR (or unpacked anywhere) still finds its art.
std::string FindArtFolder() {
    std::string base;
    if (char* path = SDL_GetBasePath()) {
        base = path;  // ends with a slash
        SDL_free(path);
    }
    if (!base.empty()) {
        if (FolderExists(base + "assets")) return base + "assets";
        if (FolderExists(base + "../share/brasswhirl")) return base + "../share/brasswhirl";
    }
    return BW_INSTALLED_ART_DIR;
}

std::unique_ptr<Platform> CreateSdlPlatform() { return std::make_unique<SdlPlatform>(); }

}  // namespace bw
