#include "platform/SquareWave.h"

#include <cmath>

namespace bw {
namespace {

// The system clock ticked 18.2 times a second.
constexpr double kTicksPerSecond = 18.2;
constexpr int kLowestFrequency = 37;
// Loud enough to hear, well short of full scale: a square wave is harsh.
constexpr int16_t kAmplitude = 5000;

}  // namespace

void SquareWave::Start(int frequency, int ticks) {
    if (frequency < kLowestFrequency || ticks <= 0 || rate_ <= 0) {
        remaining_ = 0;
        return;
    }
    halfWave_ = rate_ / (2.0 * frequency);
    phase_ = 0;
    remaining_ = std::lround(ticks / kTicksPerSecond * rate_);
}

void SquareWave::Fill(int16_t* out, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (remaining_ <= 0) {
            out[i] = 0;
            continue;
        }
        out[i] = phase_ < halfWave_ ? kAmplitude : static_cast<int16_t>(-kAmplitude);
        // fmod, not a subtraction: above half the sample rate a period is
        // shorter than one sample.
        phase_ = std::fmod(phase_ + 1.0, 2.0 * halfWave_);
        --remaining_;
    }
}

}  // namespace bw
