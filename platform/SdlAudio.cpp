#include "platform/SdlAudio.h"

namespace bw {
namespace {

// How long the device runs on silence before it is closed: the last
// samples of the tone are still in its buffer for a little while.
constexpr Uint32 kCloseAfterMs = 100;

}  // namespace

// The sound system runs only while the device is open: once started, some
// of its drivers keep a thread looking for new devices ten times a second
// (ALSA's), which would wake an idle editor. Starting it with the device
// costs a few milliseconds at the first tone after a quiet spell.
SdlSpeaker::SdlSpeaker() = default;

SdlSpeaker::~SdlSpeaker() { CloseDevice(); }

bool SdlSpeaker::OpenDevice() {
    if (device_ != 0) return true;
    if (missing_) return false;
    if (!subsystem_) subsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!subsystem_) {
        missing_ = true;
        return false;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &SdlSpeaker::Fill;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        missing_ = true;  // asking again at every click would only cost time
        StopSubsystem();
        return false;
    }
    wave_.emplace(have.freq);
    return true;
}

void SdlSpeaker::StopSubsystem() {
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
}

void SdlSpeaker::CloseDevice() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);  // waits for the callback to finish
    device_ = 0;
    wave_.reset();
    quietSince_ = 0;
    StopSubsystem();
}

void SdlSpeaker::Play(int frequency, int ticks) {
    if (!OpenDevice()) return;
    SDL_LockAudioDevice(device_);
    wave_->Start(frequency, ticks);
    bool sound = wave_->Sounding();
    SDL_UnlockAudioDevice(device_);
    if (sound) SDL_PauseAudioDevice(device_, 0);
    quietSince_ = 0;
}

void SdlSpeaker::Idle() {
    if (device_ == 0) return;
    SDL_LockAudioDevice(device_);
    bool over = !wave_->Sounding();
    SDL_UnlockAudioDevice(device_);
    if (!over) return;
    Uint32 now = SDL_GetTicks();
    if (quietSince_ == 0) {
        quietSince_ = now ? now : 1;
    } else if (now - quietSince_ >= kCloseAfterMs) {
        CloseDevice();
    }
}

void SdlSpeaker::Fill(void* self, Uint8* stream, int length) {
    auto* s = static_cast<SdlSpeaker*>(self);
    s->wave_->Fill(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(length) / sizeof(int16_t));
}

}  // namespace bw
