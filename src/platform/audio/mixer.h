// The game's software mixer: one-shot clips and looping music summed into
// interleaved stereo float at the output rate. It knows nothing about devices;
// a backend calls Mix() from its audio callback.
//
// Written by hand because the only mixing library in our package set
// (SDL2_mixer) plays files and chunks, not clips made in memory at our own
// rates with per-voice pitch, and SDL itself only offers a raw callback.
//
// Clips are kept as 16-bit PCM (Pcm16Clip): half the memory of float, and
// within half a step of a 16-bit output of the float they were made from.
// The float samples are turned into them in place, so a clip being kept is
// never held as both.
//
// Making clips: a clip registered with a recipe (SoundDef) is made later,
// never while it is registered. MakeStep() makes one bounded share of the
// clip most wanted: a loop waiting to start, then the clips made ahead
// (non-lazy), in registration order. A front end calls it from a worker
// thread (WaitForWork / StopWork) or once a frame where there are no threads.
// A one-shot asked for before its clip is made finishes it on the spot; a
// loop asked for before its clip is made starts as soon as the clip is ready,
// from its beginning.
//
// Threading: every method may be called from any thread. Voices are guarded
// by one mutex that Mix() holds while it runs (one audio buffer, well under a
// millisecond); the control calls hold it only to edit the voice list. Clips
// are made outside every lock, so the audio thread never waits for
// synthesis, and a clip being made never holds up another. Callers on a
// single thread (the web build) need do nothing special. Mix() allocates
// nothing; it only frees a clip that was replaced by Register(), or a
// stopped loop's, once its last voice has faded out.
#pragma once

#include <cstdint>
#include <condition_variable>
#include <functional>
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

    // How the mixer keeps its clips: 16-bit (the game), or float as they
    // were made (twice the memory; a reference to check the 16-bit one by).
    enum class Keep { Pcm16, Float };

    explicit Mixer(int outputRate = 44100, int maxOneShots = 16, Keep keep = Keep::Pcm16);

    int outputRate() const { return outputRate_; }
    int maxOneShots() const { return maxOneShots_; }

    // Adds or replaces a clip. Clips with no frames, no channels or no rate
    // are refused (returns false).
    bool Register(PcmClip clip);
    // Adds or replaces a recipe; nothing is made yet (see MakeStep).
    bool Register(SoundDef def);
    bool Has(const std::string& name) const;
    // Makes a clip now, finishing whatever share of it was made (waits for
    // another thread making it). Returns false for an unknown name or a
    // recipe that gave an unusable clip.
    bool Prepare(const std::string& name);
    // A clip as the mixer keeps it: `pcm16`, or `floats` in a Keep::Float mixer.
    struct KeptClip {
        Pcm16Clip pcm16;
        SampleBuffer<float> floats;
        int channels = 1;
        int sampleRate = 44100;
        std::size_t frames = 0;
        std::size_t Bytes() const { return pcm16.samples.size() * 2 + floats.size() * 4; }
    };
    // The clip as it is played, making it now if need be; null if unknown.
    std::shared_ptr<const KeptClip> Clip(const std::string& name);
    // Whether the clip is made (false while only its recipe is known).
    bool Ready(const std::string& name) const;

    // Makes one share of the most wanted clip still to make; false when there
    // was nothing to make.
    bool MakeStep();
    // For a worker thread: blocks until there is something to make (true)
    // or StopWork() was called (false).
    bool WaitForWork();
    void StopWork();

    // Plays a clip once. Volume <= 0, an unknown name or an unusable clip does
    // nothing. Pitch scales the playback rate (2 = an octave up, half as long);
    // a non-positive or non-finite pitch plays at 1, others are kept within
    // [1/8, 8]. When maxOneShots already play, the oldest fades out.
    void PlayOneShot(const std::string& name, float volume = 1.f, float pitch = 1.f);
    // Starts or stops a looping clip. Starting one that plays already keeps
    // its position and only moves its volume; starting one that was stopped
    // starts it from the beginning. Loops don't count against maxOneShots.
    // Starting a loop lets go of the lazy loops (the music) that are not
    // playing then: one is made again, the same, when it next starts (it
    // then waits for its clip, as at its first start). Stopping a loop while
    // another plays lets go of the stopped ones as well; stopping the last
    // one keeps it (a menu's music back after a silent screen starts at once).
    void SetLoop(const std::string& name, bool playing, float volume = 1.f);
    void SetListenerVolume(float volume);
    void StopAll();

    // Writes `frames` interleaved stereo frames (2 * frames floats) in [-1, 1].
    void Mix(float* out, int frames);

    // For inspection and tests.
    int ActiveVoices() const;
    bool LoopPlaying(const std::string& name) const;

private:
    enum class State { Unmade, Making, Ready, Failed };
    struct Entry {
        std::shared_ptr<const KeptClip> clip;
        std::function<PcmClip()> generate;
        std::function<ClipSteps()> steps;
        ClipSteps maker;      // a clip under way: the shares still to make
        bool lazy = false;
        bool wanted = false;  // asked for while not made
        State state = State::Ready;
        std::uint64_t serial = 0;  // which registration: a replaced one is not finished
        std::uint64_t order = 0;   // registration order of recipes
    };
    struct Voice {
        std::shared_ptr<const KeptClip> clip;  // null: a loop waiting for its clip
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

    enum class Lookup { Ready, Pending, None };
    // The clip if made. With `finish` a clip still to make is made now;
    // without it, it is marked wanted and left to MakeStep.
    std::shared_ptr<const KeptClip> Resolve(const std::string& name, bool finish, Lookup* how = nullptr);
    // Runs one share (or all) of the maker taken from an entry, then stores
    // what it gave back; called with no lock held.
    void RunMaker(const std::string& name, std::uint64_t serial, ClipSteps maker, bool all);
    bool Eligible(const Entry& e) const { return e.state == State::Unmade && (e.wanted || !e.lazy); }
    void AttachWaiting(const std::string& name, const std::shared_ptr<const KeptClip>& clip);
    static bool Usable(const PcmClip& clip);
    Voice* ActiveLoop(const std::string& name);
    void LetGoOfStoppedLoops(const std::string& started);
    void ReleaseOldestOneShot();
    void Release(Voice& v) const;
    void MoveVolume(Voice& v, float volume) const;
    std::shared_ptr<const KeptClip> KeepClip(PcmClip clip) const;
    // Adds one voice's output to `out`; returns false when the voice is done.
    bool MixVoice(Voice& v, float* out, int frames) const;
    template <typename Sample>
    bool MixFrames(Voice& v, const Sample* s, float unit, float* out, int frames) const;

    const int outputRate_;
    const int maxOneShots_;
    const Keep keep_;
    const float fadeRamp_;

    mutable std::mutex clipsMutex_;  // the registry; never held while a clip is made
    std::map<std::string, Entry> clips_;
    std::condition_variable madeCv_;  // an entry stopped being made
    std::condition_variable workCv_;  // something to make, or stop
    std::uint64_t nextEntrySerial_ = 1;
    bool stopWork_ = false;

    mutable std::mutex mixMutex_;  // everything below
    std::vector<Voice> voices_;
    std::uint64_t nextSerial_ = 1;
    float listener_ = 1.f;
    float listenerTarget_ = 1.f;
};

}  // namespace topple
