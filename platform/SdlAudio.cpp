#include "platform/SdlAudio.h"

namespace bw {
namespace {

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
    if (device_ != 0) wave_.emplace(have.freq);
}

SdlSpeaker::~SdlSpeaker() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSpeaker::Play(int frequency, int ticks) {
    if (device_ == 0) return;
    SDL_LockAudioDevice(device_);
    wave_->Start(frequency, ticks);
    bool sound = wave_->Sounding();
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
    bool over = !wave_->Sounding();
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
    s->wave_->Fill(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(length) / sizeof(int16_t));
}

}  // namespace bw
