// The engine's sound output. The engine's audio model (sources, one-shot
// clips, music loops, listener volume) talks to one of these; the null
// backend keeps headless runs silent.
#pragma once

#include <string>

namespace topple {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Play a clip once; several may overlap.
    virtual void PlayOneShot(const std::string& clip, float volume, float pitch) = 0;
    // Start or stop a looping music clip. Starting one that plays already
    // keeps it playing from where it is.
    virtual void SetLoop(const std::string& clip, bool playing, float volume) = 0;
    virtual void SetListenerVolume(float volume) = 0;
    // Once a frame, after the frame's music changes: a backend that makes
    // its sounds a share at a time does one share here.
    virtual void Pump() {}
};

class NullAudioBackend final : public AudioBackend {
public:
    void PlayOneShot(const std::string&, float, float) override {}
    void SetLoop(const std::string&, bool, float) override {}
    void SetListenerVolume(float) override {}
};

}  // namespace topple
