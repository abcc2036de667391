// The PC speaker on SDL audio: a square wave made in the audio callback.
#pragma once
#include <SDL.h>

#include <optional>

#include "platform/SquareWave.h"

namespace bw {

class SdlSpeaker {
public:
    // Opens the default audio device. Without one the speaker stays silent
    // and every call does nothing.
    SdlSpeaker();
    ~SdlSpeaker();
    SdlSpeaker(const SdlSpeaker&) = delete;
    SdlSpeaker& operator=(const SdlSpeaker&) = delete;

    // Starts a tone (replacing one still sounding) and returns at once. A
    // frequency below what the speaker could make, or no ticks, is silence.
    void Play(int frequency, int ticks);
    // Called once a frame: pauses the device once the tone is over, so an
    // idle editor feeds the sound system nothing.
    void Idle();

private:
    static void Fill(void* self, Uint8* stream, int length);

    SDL_AudioDeviceID device_ = 0;
    bool subsystem_ = false;
    bool running_ = false;
    Uint32 quietSince_ = 0;
    // Shared with the audio thread, under SDL_LockAudioDevice.
    std::optional<SquareWave> wave_;
};

}  // namespace bw
