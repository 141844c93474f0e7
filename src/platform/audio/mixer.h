// The game's software mixer: one-shot clips and looping music summed into
// interleaved stereo float at the output rate. It knows nothing about devices;
// a backend calls Mix() from its audio callback.
//
// Written by hand because the only mixing library in our package set
// (SDL2_mixer) plays files and chunks, not clips made in memory at our own
// rates with per-voice pitch, and SDL itself only offers a raw callback.
//
// Threading: every method may be called from any thread. Voices are guarded
// by one mutex that Mix() holds while it runs (one audio buffer, well under a
// millisecond); the control calls hold it only to edit the voice list. A lazy
// clip is made on the thread that first plays it (or calls Prepare), outside
// the mix lock, so the audio thread never waits for synthesis. Callers on a
// single thread (the web build) need do nothing special. Mix() allocates
// nothing; it only frees a clip that was replaced by Register() while one
// of its voices was still playing.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/pcm.h"

namespace topple {

class Mixer {
public:
    // Fade applied when a loop starts or stops, a voice is stolen or volume
    // changes: long enough to hide the step, short enough to feel instant.
    static constexpr float kFadeSeconds = 0.010f;
    // Fade-in and tail taper of one-shots: short so that hits keep their attack.
    static constexpr float kEdgeSeconds = 0.001f;
    // Sums below this level pass unchanged; above it they bend smoothly towards 1.
    static constexpr float kLimiterKnee = 0.8f;

    explicit Mixer(int outputRate = 44100, int maxOneShots = 16);

    int outputRate() const { return outputRate_; }
    int maxOneShots() const { return maxOneShots_; }

    // Adds or replaces a clip. Clips with no frames, no channels or no rate
    // are refused (returns false).
    bool Register(PcmClip clip);
    // Lazy defs keep their generator until first use; others are made now.
    bool Register(SoundDef def);
    bool Has(const std::string& name) const;
    // Makes a lazy clip now (for a loading screen or a worker thread). Returns
    // false for an unknown name or a generator that gave an unusable clip.
    bool Prepare(const std::string& name);
    // The clip as it will be played, making it if it is lazy; null if unknown.
    std::shared_ptr<const PcmClip> Clip(const std::string& name);

    // Plays a clip once. Volume <= 0, an unknown name or an unusable clip does
    // nothing. Pitch scales the playback rate (2 = an octave up, half as long);
    // a non-positive or non-finite pitch plays at 1, others are kept within
    // [1/8, 8]. When maxOneShots already play, the oldest fades out.
    void PlayOneShot(const std::string& name, float volume = 1.f, float pitch = 1.f);
    // Starts or stops a looping clip. Starting one that plays already keeps
    // its position and only moves its volume; starting one that was stopped
    // starts it from the beginning. Loops don't count against maxOneShots.
    void SetLoop(const std::string& name, bool playing, float volume = 1.f);
    void SetListenerVolume(float volume);
    void StopAll();

    // Writes `frames` interleaved stereo frames (2 * frames floats) in [-1, 1].
    void Mix(float* out, int frames);

    // For inspection and tests.
    int ActiveVoices() const;
    bool LoopPlaying(const std::string& name) const;

private:
    struct Entry {
        std::shared_ptr<const PcmClip> clip;
        std::function<PcmClip()> generate;
    };
    struct Voice {
        std::shared_ptr<const PcmClip> clip;
        std::string loopName;  // empty for one-shots
        double pos = 0;        // in clip frames
        double step = 1;       // clip frames per output frame
        float gain = 0;        // current volume, moves towards target
        float target = 0;
        float rampPerFrame = 0;
        float edgeFrames = 1;  // one-shot attack and tail length, in output frames
        bool releasing = false;  // removed once its gain reaches 0
        std::uint64_t serial = 0;
    };

    std::shared_ptr<const PcmClip> Resolve(const std::string& name);
    static bool Usable(const PcmClip& clip);
    Voice* ActiveLoop(const std::string& name);
    void ReleaseOldestOneShot();
    void Release(Voice& v) const;
    void MoveVolume(Voice& v, float volume) const;
    // Adds one voice's output to `out`; returns false when the voice is done.
    bool MixVoice(Voice& v, float* out, int frames) const;

    const int outputRate_;
    const int maxOneShots_;
    const float fadeRamp_;

    mutable std::mutex clipsMutex_;  // the registry; held while a lazy clip is made
    std::map<std::string, Entry> clips_;

    mutable std::mutex mixMutex_;  // everything below
    std::vector<Voice> voices_;
    std::uint64_t nextSerial_ = 1;
    float listener_ = 1.f;
    float listenerTarget_ = 1.f;
};

}  // namespace topple
