#include "platform/audio/sdl_audio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include <SDL.h>

namespace topple {

namespace {

#ifdef __EMSCRIPTEN__
// Browsers run the callback on the main thread between frames; a larger
// buffer rides out a slow frame without gaps.
constexpr Uint16 kBufferFrames = 1024;
#else
constexpr Uint16 kBufferFrames = 512;  // about 12 ms at 44.1 kHz
#endif

template <typename Feed>
void FillAudio(Feed& feed, Uint8* stream, int len) {
    const int frames = len / static_cast<int>(2 * sizeof(float));
    if (!feed.mixer) {
        SDL_memset(stream, 0, static_cast<std::size_t>(len));
        feed.peak.store(0.f, std::memory_order_relaxed);
        return;
    }
    float* out = reinterpret_cast<float*>(stream);
    feed.mixer->Mix(out, frames);
    float peak = 0.f;
    for (int i = 0; i < 2 * frames; ++i) peak = std::max(peak, std::fabs(out[i]));
    feed.peak.store(peak, std::memory_order_relaxed);
}

void SaySilent(const char* why) {
    std::fprintf(stderr, "topple: no sound device (%s); playing silently\n",
                 why && *why ? why : "unknown error");
}

}  // namespace

namespace {
// Linux without a sound card or sound server: opening SDL's audio then makes
// ALSA print a page of errors of its own before failing. Where nothing can
// play we say so in one line and skip the attempt. A driver chosen in
// SDL_AUDIODRIVER is always tried.
bool NoSoundDeviceLikely() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    if (const char* d = std::getenv("SDL_AUDIODRIVER"); d && *d) return false;
    if (std::getenv("PULSE_SERVER")) return false;
    std::vector<std::string> sockets;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) {
        sockets.push_back(std::string(run) + "/pulse/native");
        sockets.push_back(std::string(run) + "/pipewire-0");
    }
    sockets.push_back("/run/user/" + std::to_string(::getuid()) + "/pulse/native");
    sockets.push_back("/run/user/" + std::to_string(::getuid()) + "/pipewire-0");
    sockets.push_back("/var/run/pulse/native");
    for (const std::string& s : sockets)
        if (::access(s.c_str(), F_OK) == 0) return false;
    std::FILE* cards = std::fopen("/proc/asound/cards", "r");
    if (!cards) return true;  // no ALSA in the kernel at all
    char line[256];
    bool any = false;
    while (std::fgets(line, sizeof line, cards))
        if (std::strstr(line, "no soundcards") == nullptr && line[0] != '\n') any = true;
    std::fclose(cards);
    return !any;
#else
    return false;
#endif
}
}  // namespace

SdlAudioBackend::SdlAudioBackend(std::vector<SoundDef> sounds) {
    if (NoSoundDeviceLikely()) {
        SaySilent("no sound card or sound server found");
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        SaySilent(SDL_GetError());
        return;
    }
    subsystem_ = true;

    // The callback reads the mixer through this slot: the device opens
    // paused and is only started once the mixer exists at the device's rate.
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kBufferFrames;
    want.callback = [](void* user, Uint8* stream, int len) { FillAudio(*static_cast<Feed*>(user), stream, len); };
    want.userdata = &feed_;
    SDL_AudioSpec have;
    SDL_zero(have);
    // Format and channels are converted by SDL when the device differs; the
    // rate we take as given and resample to in the mixer.
    const SDL_AudioDeviceID dev = SDL_OpenAudioDevice(
        nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (dev == 0) {
        SaySilent(SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
        return;
    }
    device_ = dev;
    mixer_ = std::make_unique<Mixer>(have.freq > 0 ? have.freq : want.freq);
    for (SoundDef& def : sounds) mixer_->Register(std::move(def));
    SDL_LockAudioDevice(device_);
    feed_.mixer = mixer_.get();
    SDL_UnlockAudioDevice(device_);
    SDL_PauseAudioDevice(device_, 0);
#ifndef __EMSCRIPTEN__
    Mixer* m = mixer_.get();
    maker_ = std::thread([m] {
        while (m->WaitForWork()) m->MakeStep();
    });
#endif
}

void SdlAudioBackend::Pump() {
#ifdef __EMSCRIPTEN__
    if (mixer_ && !holdMaking_) mixer_->MakeStep();
#endif
}

void SdlAudioBackend::SetPaused(bool paused) {
    paused_ = paused;
    if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

SdlAudioBackend::~SdlAudioBackend() {
    if (maker_.joinable()) {
        mixer_->StopWork();  // the share under way is finished first
        maker_.join();
    }
    if (device_ != 0) SDL_CloseAudioDevice(device_);  // waits for a running callback
    mixer_.reset();
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::PlayOneShot(const std::string& clip, float volume, float pitch) {
    if (mixer_) mixer_->PlayOneShot(clip, volume, pitch);
}

void SdlAudioBackend::SetLoop(const std::string& clip, bool playing, float volume) {
    if (mixer_) mixer_->SetLoop(clip, playing, volume);
}

void SdlAudioBackend::SetListenerVolume(float volume) {
    if (mixer_) mixer_->SetListenerVolume(volume);
}

}  // namespace topple
