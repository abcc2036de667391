// The PC speaker's sound: a square wave of a frequency, for a number of
// clock ticks, made sample by sample for an audio device.
#pragma once
#include <cstddef>
#include <cstdint>

namespace bw {

class SquareWave {
public:
    explicit SquareWave(int sampleRate) : rate_(sampleRate) {}

    // Starts a tone, replacing one still sounding. A frequency below what
    // the speaker could make (37 Hz), or no ticks, is silence.
    void Start(int frequency, int ticks);
    void Stop() { remaining_ = 0; }
    bool Sounding() const { return remaining_ > 0; }
    // The next `count` samples; silence once the tone is over.
    void Fill(int16_t* out, size_t count);

private:
    int rate_;
    double halfWave_ = 0;  // samples per half period
    double phase_ = 0;     // samples into the current period
    long remaining_ = 0;   // samples of the tone still to play
};

}  // namespace bw
