// The PC speaker on SDL audio: a square wave made in the audio callback.
#pragma once
#include <SDL.h>

#include <optional>

#include "platform/SquareWave.h"

namespace bw {

class SdlSpeaker {
public:
    // The sound system and its device are started for each tone and
    // stopped after it. Without one the speaker stays silent and every
    // call does nothing.
    SdlSpeaker();
    ~SdlSpeaker();
    SdlSpeaker(const SdlSpeaker&) = delete;
    SdlSpeaker& operator=(const SdlSpeaker&) = delete;

    // Starts a tone (replacing one still sounding) and returns at once. A
    // frequency below what the speaker could make, or no ticks, is silence.
    void Play(int frequency, int ticks);
    // Called once a frame: closes the device once the tone is over, so an
    // idle editor has no sound thread waking.
    void Idle();
    // Whether the device is open (a tone plays or has just ended).
    bool Open() const { return device_ != 0; }

private:
    static void Fill(void* self, Uint8* stream, int length);
    bool OpenDevice();
    void CloseDevice();
    void StopSubsystem();

    SDL_AudioDeviceID device_ = 0;
    bool subsystem_ = false;  // the sound system is started
    bool missing_ = false;  // no device could be opened: stay silent
    Uint32 quietSince_ = 0;
    // Shared with the audio thread, under SDL_LockAudioDevice.
    std::optional<SquareWave> wave_;
};

}  // namespace bw
