/*
 * Plays a queued script in place of a display, mouse and keyboard. The Queue calls append steps;
 * WaitRetrace and WaitSeconds take one off per frame and hand it to Apply, which updates the state
 * that ReadPointer and ReadKey report. Time is a counter that grows by 1/70 second a frame, and
 * Now adds it to the start set by SetClock.
 */
#include "platform/Headless.h"

#include "platform/Fatal.h"
#include "platform/IndexedPng.h"

namespace bw {

HeadlessPlatform::HeadlessPlatform() : files_(&SystemFiles()) {}

void HeadlessPlatform::QueuePointer(int rawX, int rawY, int buttons) {
    script_.push_back({Step::Pointer, rawX, rawY, buttons, {}});
}

// Works the formulas below backwards: mouseX 10 gives rawX 22, and 22 / 2 - 1 is 10 again. Press
// and release are separate steps, so a click takes two frames.
void HeadlessPlatform::QueueClick(int mouseX, int mouseY) {
    // MouseX = rawX / 2 - 1 and MouseY = rawY - 1.
    int rawX = (mouseX + 1) * 2, rawY = mouseY + 1;
    QueuePointer(rawX, rawY, 1);
    QueuePointer(rawX, rawY, 0);
}

void HeadlessPlatform::QueueKey(const std::string& key) { script_.push_back({Step::Key, 0, 0, 0, key}); }

void HeadlessPlatform::QueueText(const std::string& text) {
    for (char c : text) QueueKey(std::string(1, c));
}

void HeadlessPlatform::QueueIdleFrames(int frames) {
    for (int i = 0; i < frames; ++i) script_.push_back({Step::Idle, 0, 0, 0, {}});
}

void HeadlessPlatform::QueueWheel(int steps) { script_.push_back({Step::Wheel, steps, 0, 0, {}}); }

void HeadlessPlatform::QueueClose() { script_.push_back({Step::Close, 0, 0, 0, {}}); }

void HeadlessPlatform::QueueWorldChange() { script_.push_back({Step::WorldChange, 0, 0, 0, {}}); }

void HeadlessPlatform::SetClock(const ClockReading& start) {
    start_ = start;
    elapsed_ = 0;
}

void HeadlessPlatform::EnterGraphicsMode() {
    graphics_ = true;
    screen_.fill(0);
}

void HeadlessPlatform::LeaveGraphicsMode() { graphics_ = false; }

// Pointer state holds until the next Pointer step. A Wheel step carries its notches in rawX. Both
// callers remove the step first, so a Close that throws is not met again.
void HeadlessPlatform::Apply(const Step& step) {
    switch (step.kind) {
        case Step::Pointer:
            rawX_ = step.rawX;
            rawY_ = step.rawY;
            buttons_ = step.buttons;
            break;
        case Step::Key:
            keys_.push_back(step.key);
            break;
        case Step::Wheel:
            AddWheelSteps(step.rawX);
            break;
        case Step::Idle:
            break;
        case Step::Close:
            throw WindowClosed{};
        case Step::WorldChange:
            worldChanged_ = true;
            break;
    }
}

void HeadlessPlatform::WaitRetrace() {
    // The source's return value is not looked at: the run goes on only if steps were really
    // queued.
    if (script_.empty() && scriptSource_) scriptSource_();
    if (script_.empty()) throw ScriptExhausted("headless script ran out while the editor waited for input");
    ++frames_;
    elapsed_ += 1.0 / 70.0;
    TakeChanged();
    Step step = script_.front();
    script_.pop_front();
    Apply(step);
}

void HeadlessPlatform::ReadPointer(int& buttons, int& rawX, int& rawY) {
    buttons = buttons_;
    rawX = rawX_;
    rawY = rawY_;
}

std::string HeadlessPlatform::ReadKey() {
    if (keys_.empty()) return {};
    std::string key = keys_.front();
    keys_.pop_front();
    return key;
}

ClockReading HeadlessPlatform::Now() {
    ClockReading now = start_;
    long total = static_cast<long>(((start_.hour * 60L + start_.minute) * 60L + start_.second) * 100L +
                                   start_.hundredths + static_cast<long>(elapsed_ * 100.0));
    // Wraps at midnight: 23:59:59.50 plus one second is 8640050 hundredths, which leaves 50, or
    // 0:00:00.50. Fields other than the time of day stay as SetClock gave them.
    total %= 24L * 3600L * 100L;
    now.hundredths = static_cast<int>(total % 100);
    now.second = static_cast<int>(total / 100 % 60);
    now.minute = static_cast<int>(total / 6000 % 60);
    now.hour = static_cast<int>(total / 360000);
    return now;
}

WaitEnd HeadlessPlatform::WaitSeconds(int seconds) {
    // Keys already typed end the wait at once; then the script goes on a
    // step a frame, as it does for the event loop, until a key (consumed)
    // or a new press of the left button (kept) ends the wait, or the time
    // or the script runs out. A close step ends it as any frame's does.
    if (!keys_.empty()) {
        keys_.pop_front();
        return WaitEnd::Key;
    }
    // Zero or negative seconds give no frames, so the wait ends without taking a step.
    const long frames = seconds > 0 ? 70L * seconds : 0;
    for (long frame = 0; frame < frames; ++frame) {
        // Here an empty script is no error and the source is not asked. The rest of the wait
        // passes at once: with 40 of 140 frames played, the clock gains 100 / 70 seconds, but
        // frames_ stays put.
        if (script_.empty()) {
            elapsed_ += static_cast<double>(frames - frame) / 70.0;
            return WaitEnd::Time;
        }
        ++frames_;
        elapsed_ += 1.0 / 70.0;
        TakeChanged();
        // Taken before the step, so a button already held does not count as a new press.
        const bool wasDown = (buttons_ & 1) != 0;
        Step step = script_.front();
        script_.pop_front();
        Apply(step);
        if (!keys_.empty()) {
            keys_.pop_front();
            return WaitEnd::Key;
        }
        if (!wasDown && (buttons_ & 1) != 0) return WaitEnd::Press;
    }
    return WaitEnd::Time;
}

bool HeadlessPlatform::SavePng(const std::string& path, int scale) const {
    std::string error;
    return WriteIndexedPng(path, {Screen(), kScreenWidth, kScreenHeight}, {scale, -1}, error);
}

std::string HeadlessPlatform::RunCommand(const std::string& command) {
    // Recorded before the hook runs, so the hook finds its own command in CommandsRun.
    commands_.push_back(command);
    if (commandHook_) commandHook_(command);
    return commandProblem_;
}

}  // namespace bw
