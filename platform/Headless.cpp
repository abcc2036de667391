#include "platform/Headless.h"

#include "platform/Fatal.h"
#include "platform/IndexedPng.h"

namespace bw {

HeadlessPlatform::HeadlessPlatform() : files_(&SystemFiles()) {}

void HeadlessPlatform::QueuePointer(int rawX, int rawY, int buttons) {
    script_.push_back({Step::Pointer, rawX, rawY, buttons, {}});
}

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

void HeadlessPlatform::SetClock(const ClockReading& start) {
    start_ = start;
    elapsed_ = 0;
}

void HeadlessPlatform::EnterGraphicsMode() {
    graphics_ = true;
    screen_.fill(0);
}

void HeadlessPlatform::LeaveGraphicsMode() { graphics_ = false; }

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
    }
}

void HeadlessPlatform::WaitRetrace() {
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
    total %= 24L * 3600L * 100L;
    now.hundredths = static_cast<int>(total % 100);
    now.second = static_cast<int>(total / 100 % 60);
    now.minute = static_cast<int>(total / 6000 % 60);
    now.hour = static_cast<int>(total / 360000);
    return now;
}

bool HeadlessPlatform::WaitSeconds(int seconds) {
    // Keys already typed, or the next key of the script, end the wait early.
    if (!keys_.empty()) {
        keys_.pop_front();
        return true;
    }
    if (!script_.empty() && script_.front().kind == Step::Key) {
        script_.pop_front();
        elapsed_ += 0.1;
        return true;
    }
    if (seconds > 0) elapsed_ += seconds;
    return false;
}

bool HeadlessPlatform::SavePng(const std::string& path, int scale) const {
    std::string error;
    return WriteIndexedPng(path, {Screen(), kScreenWidth, kScreenHeight}, {scale, -1}, error);
}

std::string HeadlessPlatform::RunCommand(const std::string& command) {
    commands_.push_back(command);
    if (commandHook_) commandHook_(command);
    return commandProblem_;
}

}  // namespace bw
