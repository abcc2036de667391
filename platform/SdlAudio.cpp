#include "platform/SdlAudio.h"

#include <cmath>
#include <cstring>

namespace bw {
namespace {

// The speaker's timer ticked 18.2 times a second; frequencies below 37 Hz
// were not accepted by the original's sound statement.
constexpr double kTicksPerSecond = 18.2;
constexpr int kLowestFrequency = 37;
// Loud enough to hear, well short of full scale: a square wave is harsh.
constexpr Sint16 kAmplitude = 5000;
// How long the device runs on silence before it is paused again.
constexpr Uint32 kPauseAfterMs = 250;

}  // namespace

SdlSpeaker::SdlSpeaker() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    subsystem_ = true;
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &SdlSpeaker::Fill;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ != 0) rate_ = have.freq;
}

SdlSpeaker::~SdlSpeaker() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSpeaker::Play(int frequency, int ticks) {
    if (device_ == 0) return;
    bool sound = frequency >= kLowestFrequency && ticks > 0;
    SDL_LockAudioDevice(device_);
    if (sound) {
        halfWave_ = rate_ / (2.0 * frequency);
        phase_ = 0;
        remaining_ = std::lround(ticks / kTicksPerSecond * rate_);
    } else {
        remaining_ = 0;
    }
    SDL_UnlockAudioDevice(device_);
    if (sound && !running_) {
        SDL_PauseAudioDevice(device_, 0);
        running_ = true;
    }
    quietSince_ = 0;
}

void SdlSpeaker::Idle() {
    if (device_ == 0 || !running_) return;
    SDL_LockAudioDevice(device_);
    bool over = remaining_ == 0;
    SDL_UnlockAudioDevice(device_);
    if (!over) return;
    Uint32 now = SDL_GetTicks();
    if (quietSince_ == 0) {
        quietSince_ = now ? now : 1;
    } else if (now - quietSince_ >= kPauseAfterMs) {
        SDL_PauseAudioDevice(device_, 1);
        running_ = false;
        quietSince_ = 0;
    }
}

void SdlSpeaker::Fill(void* self, Uint8* stream, int length) {
    auto* s = static_cast<SdlSpeaker*>(self);
    auto* out = reinterpret_cast<Sint16*>(stream);
    int samples = length / static_cast<int>(sizeof(Sint16));
    for (int i = 0; i < samples; ++i) {
        if (s->remaining_ <= 0) {
            out[i] = 0;
            continue;
        }
        out[i] = s->phase_ < s->halfWave_ ? kAmplitude : static_cast<Sint16>(-kAmplitude);
        s->phase_ += 1.0;
        if (s->phase_ >= 2.0 * s->halfWave_) s->phase_ = std::fmod(s->phase_, 2.0 * s->halfWave_);
        --s->remaining_;
    }
}

}  // namespace bw
