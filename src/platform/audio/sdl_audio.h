// Sound through SDL: opens the default output device and feeds it from our
// Mixer in SDL's audio callback. Without a usable device it says so once on
// stderr and every call does nothing, so the game plays on silently.
//
// The sounds are made after the device is open, never before the first
// frame: natively on a worker thread of their own, in the web build (no
// threads) one share each frame (Pump). See Mixer for what a sound asked for
// before it is made does.
//
// Web build: SDL's emscripten backend creates the AudioContext here; browsers
// keep it suspended until the first touch, click or key press, and SDL
// resumes it then by itself. Nothing else is needed from the front end.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/mixer.h"
#include "platform/audio/pcm.h"

namespace topple {

class SdlAudioBackend final : public AudioBackend {
public:
    // Initialises SDL's audio subsystem (reference-counted by SDL, so the
    // front end may init and quit SDL around it as usual), opens the device
    // and registers the sounds, to be made later. When the device cannot
    // open the sounds are not made at all.
    explicit SdlAudioBackend(std::vector<SoundDef> sounds);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    void PlayOneShot(const std::string& clip, float volume, float pitch) override;
    void SetLoop(const std::string& clip, bool playing, float volume) override;
    void SetListenerVolume(float volume) override;
    void Pump() override;
    // While held, Pump makes nothing: the web game holds it until its first
    // picture is up, so the steps before it do not synthesise music.
    void HoldMaking(bool hold) { holdMaking_ = hold; }

    bool open() const { return device_ != 0; }
    // Pauses the device (silence, nothing mixed) or plays it again; the
    // web build pauses it while a page's ad covers the game.
    void SetPaused(bool paused);
    bool paused() const { return paused_; }
    int outputRate() const { return mixer_ ? mixer_->outputRate() : 0; }
    // The largest magnitude of the last buffer the device was given (0 when
    // silent): for tests of a page, whether anything is heard.
    float outputPeak() const { return feed_.peak.load(std::memory_order_relaxed); }
    // Null when silent. Its calls are thread-safe (see Mixer).
    Mixer* mixer() { return mixer_.get(); }

private:
    std::uint32_t device_ = 0;  // SDL_AudioDeviceID, 0 when silent
    bool subsystem_ = false;
    bool paused_ = false;
    bool holdMaking_ = false;
    std::unique_ptr<Mixer> mixer_;
    // What the audio callback reads and writes.
    struct Feed {
        Mixer* mixer = nullptr;  // what it mixes from
        std::atomic<float> peak{0.f};
    };
    Feed feed_;
    std::thread maker_;               // makes the sounds (not in the web build)
};

}  // namespace topple
