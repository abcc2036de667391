// A platform without a window: an in-memory screen, scripted pointer and
// keys, a virtual clock. Tests run the real editor on it. Pacing and waits
// never sleep; when the script runs out while the editor waits for input,
// WaitRetrace throws ScriptExhausted instead of hanging.
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Platform.h"

namespace bw {

class HeadlessPlatform : public Platform {
public:
    HeadlessPlatform();

    // --- Script: one step is applied at each display frame.
    void QueuePointer(int rawX, int rawY, int buttons);
    // A press and release with the pointer where the editor will compute
    // MouseX = x and MouseY = y.
    void QueueClick(int mouseX, int mouseY);
    // One key: a single byte, or "\0" + scan code (use ExtendedKey).
    void QueueKey(const std::string& key);
    // One key per byte of text.
    void QueueText(const std::string& text);
    void QueueIdleFrames(int frames);
    // Wheel notches (+ up, - down), seen at that frame.
    void QueueWheel(int steps);
    // The window's close button: WaitRetrace throws WindowClosed at that frame.
    void QueueClose();
    // The world folder's change notice, seen at that frame (the test makes
    // the change itself).
    void QueueWorldChange();
    size_t PendingSteps() const { return script_.size(); }
    static std::string ExtendedKey(int scanCode) { return std::string(1, '\0') + static_cast<char>(scanCode); }

    // --- Clock: local time at the start, advanced by frames and waits.
    void SetClock(const ClockReading& start);
    double ElapsedSeconds() const { return elapsed_; }

    // --- What happened.
    bool PointerVisible() const { return pointerVisible_; }
    const std::vector<std::pair<int, int>>& Tones() const { return tones_; }
    const std::vector<std::string>& CommandsRun() const { return commands_; }
    long Frames() const { return frames_; }
    bool InGraphicsMode() const { return graphics_; }
    // Writes the screen as a PNG, each pixel scale x scale; false on failure.
    bool SavePng(const std::string& path, int scale = 1) const;

    // --- Wiring.
    void SetFiles(FileServices& files) { files_ = &files; }
    void SetArtFallback(std::string folder) { artFallback_ = std::move(folder); }
    // Commands "run" by RunCommand call this instead (may be empty).
    void SetCommandHook(std::function<void(const std::string&)> hook) { commandHook_ = std::move(hook); }
    // What RunCommand answers: "" (it ran) unless set.
    void SetCommandProblem(std::string problem) { commandProblem_ = std::move(problem); }
    // Asked for more script when it runs out while the editor waits: it may
    // queue steps (a test that picks its next input from what the screen
    // shows) and return true, or return false to end the run.
    void SetScriptSource(std::function<bool()> source) { scriptSource_ = std::move(source); }

    // Platform
    void EnterGraphicsMode() override;
    void LeaveGraphicsMode() override;
    void WaitRetrace() override;
    void ShowPointer() override { pointerVisible_ = true; }
    void HidePointer() override { pointerVisible_ = false; }
    void ReadPointer(int& buttons, int& rawX, int& rawY) override;
    std::string ReadKey() override;
    void DiscardKeys() override { keys_.clear(); }
    void Tone(int frequency, int ticks) override { tones_.emplace_back(frequency, ticks); }
    ClockReading Now() override;
    WaitEnd WaitSeconds(int seconds) override;
    std::string RunCommand(const std::string& command) override;
    bool TakeWorldChange() override {
        const bool was = worldChanged_;
        worldChanged_ = false;
        return was;
    }
    FileServices& Files() override { return *files_; }
    std::string ArtFallbackFolder() override { return artFallback_; }

private:
    struct Step {
        enum Kind { Pointer, Key, Idle, Wheel, Close, WorldChange } kind;
        int rawX = 0, rawY = 0, buttons = 0;
        std::string key;
    };
    void Apply(const Step& step);

    std::deque<Step> script_;
    std::deque<std::string> keys_;
    int rawX_ = 320, rawY_ = 100, buttons_ = 0;
    bool pointerVisible_ = false;
    bool worldChanged_ = false;
    bool graphics_ = false;
    long frames_ = 0;
    double elapsed_ = 0;
    ClockReading start_{};
    std::vector<std::pair<int, int>> tones_;
    std::vector<std::string> commands_;
    FileServices* files_;
    std::string artFallback_;
    std::function<void(const std::string&)> commandHook_;
    std::string commandProblem_;
    std::function<bool()> scriptSource_;
};

}  // namespace bw
