// The mixer, the synthesised sound bank and the SDL sound output.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/audio/sdl_audio.h"
#include "platform/audio/wav.h"
#include "presentation/sound_bank.h"
#include "presentation/sound_synth.h"

namespace {

using topple::Mixer;
using topple::PcmClip;
using topple::SoundDef;

// Clips from Constant default to this same rate, so at pitch 1 clip frame i comes out as output
// frame i and the tests can index both with one number.
constexpr int kOut = 44100;
// The cast rounds down, so the 2 added frames carry the count past the end of a fade. It holds for
// kOut; a test that mixes at another rate has to work out its own.
constexpr int kFade = static_cast<int>(Mixer::kFadeSeconds * kOut) + 2;  // frames

// With a flat clip the mixed level is simply value times volume wherever it is read, so a test can
// tell which voices are sounding from the sum.
PcmClip Constant(const std::string& name, float value, int frames, int rate = kOut) {
    PcmClip c;
    c.name = name;
    c.samples.assign(static_cast<std::size_t>(frames), value);
    c.sampleRate = rate;
    return c;
}

// Every share of making there is, at once.
void MakeAll(Mixer& m) {
    // MakeStep returns false when it finds nothing to do. A lazy clip that was not asked for does
    // not count as work, so it is still unmade after this loop.
    while (m.MakeStep()) {
    }
}

// Left channel of `frames` mixed frames.
std::vector<float> MixLeft(Mixer& m, int frames) {
    // The fill value lies far outside the mixer's range, so a frame that Mix fails to write shows
    // up as 99 instead of passing for silence.
    std::vector<float> out(static_cast<std::size_t>(frames) * 2, 99.f);
    m.Mix(out.data(), frames);
    std::vector<float> left(static_cast<std::size_t>(frames));
    // Mix writes interleaved stereo: frame f has its left sample at 2 * f and its right one at 2 *
    // f + 1.
    for (int f = 0; f < frames; ++f) left[static_cast<std::size_t>(f)] = out[2 * static_cast<std::size_t>(f)];
    return left;
}

// Counts frames above a small threshold, not an unbroken run, so gaps are left out of the total.
// Rounding dust under 1e-6 counts as silence.
int AudibleFrames(const std::vector<float>& s) {
    int n = 0;
    for (float v : s)
        if (std::fabs(v) > 1e-6f) ++n;
    return n;
}

// ---------------------------------------------------------------- mixer

TEST(Mixer, OneShotsOverlapThenEnd) {
    Mixer m(kOut);
    ASSERT_TRUE(m.Register(Constant("a", 0.1f, 1000)));
    ASSERT_TRUE(m.Register(Constant("b", 0.2f, 2000)));
    m.PlayOneShot("a", 1.f, 1.f);
    m.PlayOneShot("b", 1.f, 1.f);
    // The buffer outlasts both clips and so has three zones: frames 0 to 999 hold 0.1 + 0.2 = 0.3,
    // frames 1000 to 1999 hold only the 0.2 of "b", and the rest is silence.
    std::vector<float> out(2 * 3000);
    m.Mix(out.data(), 3000);
    EXPECT_NEAR(out[2 * 500], 0.3f, 1e-5f);
    EXPECT_NEAR(out[2 * 500 + 1], 0.3f, 1e-5f);  // mono clips play on both sides
    EXPECT_NEAR(out[2 * 1500], 0.2f, 1e-5f);
    EXPECT_EQ(out[2 * 2500], 0.f);
    EXPECT_EQ(m.ActiveVoices(), 0);
}

TEST(Mixer, VoiceCapFadesOutTheOldest) {
    Mixer m(kOut, 2);
    m.Register(Constant("a", 0.1f, kOut));
    m.Register(Constant("b", 0.2f, kOut));
    m.Register(Constant("c", 0.4f, kOut));
    m.PlayOneShot("a", 1.f, 1.f);
    m.PlayOneShot("b", 1.f, 1.f);
    m.PlayOneShot("c", 1.f, 1.f);
    // The count is already back at the cap of 2 here, although "a" goes on sounding through its
    // fade: a voice on its way out is not counted against the others.
    EXPECT_EQ(m.ActiveVoices(), 2);
    const std::vector<float> s = MixLeft(m, 2000);
    // "b" and "c" together give 0.2 + 0.4 = 0.6, so anything above that at frame 100 must be what
    // remains of "a".
    EXPECT_GT(s[100], 0.6f);               // "a" still fading out
    EXPECT_NEAR(s[1500], 0.6f, 1e-5f);     // b + c
    // While "a" fades the sum may fall or stay level but not rise, which would reveal a jump in
    // the fade. The 1e-6 allows for float rounding.
    for (int f = 60; f < 2000; ++f) ASSERT_LE(s[static_cast<std::size_t>(f)], s[static_cast<std::size_t>(f - 1)] + 1e-6f);
}

TEST(Mixer, LoopWrapsWithoutASeamAtAnyRate) {
    struct Case {
        int clipRate, outRate;
    };
    for (const Case& c : {Case{44100, 44100}, Case{22050, 44100}, Case{22050, 48000}, Case{48000, 44100}}) {
        SCOPED_TRACE(std::to_string(c.clipRate) + " -> " + std::to_string(c.outRate));
        const int n = 3001;  // odd length: no pattern lines up with the wrap by luck
        const double cycles = 7.0;
        PcmClip clip;
        clip.name = "loop";
        clip.sampleRate = c.clipRate;
        // Seven whole cycles fit in the n samples, so the value that would follow the last sample
        // equals the first. The clip has no seam of its own, and an error at the wrap has to come
        // from the mixer.
        for (int i = 0; i < n; ++i) clip.samples.push_back(0.5f * static_cast<float>(std::sin(2 * M_PI * cycles * i / n)));
        Mixer m(c.outRate);
        m.Register(clip);
        m.SetLoop("loop", true, 1.f);
        // Three and a half passes in output frames, so the wrap is crossed three times. For 22050
        // to 44100 this is 3.5 * 3001 * 2 = 21007 frames.
        const int frames = static_cast<int>(3.5 * n * c.outRate / c.clipRate);
        const std::vector<float> s = MixLeft(m, frames);
        // Worked out from this case's output rate, since kFade is right only for kOut. The frames
        // of the fade-in are skipped because they are quieter than the pure sine.
        const int fade = static_cast<int>(Mixer::kFadeSeconds * c.outRate) + 2;
        double worst = 0;
        for (int f = fade; f < frames; ++f) {
            // The position need not be wrapped at n: the sine repeats every n clip frames, so the
            // formula gives the same value on later passes.
            const double pos = static_cast<double>(f) * c.clipRate / c.outRate;  // clip frames, unwrapped
            const double want = 0.5 * std::sin(2 * M_PI * cycles * pos / n);
            worst = std::max(worst, std::fabs(s[static_cast<std::size_t>(f)] - want));
        }
        // Slipping by one clip frame at the wrap would cause an error of up to 0.5 * 2 * pi * 7 /
        // 3001, about 0.007, which this bound catches.
        EXPECT_LT(worst, 2e-3);  // linear interpolation error only
    }
}

TEST(Mixer, LoopKeepsItsPlaceWhenStartedAgainAndRestartsAfterStop) {
    Mixer m(kOut);
    PcmClip ramp;
    ramp.name = "ramp";
    // Each sample has its own value, so a mixed level tells where in the clip the loop is: frame
    // 3000 is 0.1 + 0.15 = 0.25. Starting at 0.1 keeps the beginning from looking like silence.
    for (int i = 0; i < 10000; ++i) ramp.samples.push_back(0.1f + 0.5f * static_cast<float>(i) / 10000.f);
    m.Register(ramp);

    m.SetLoop("ramp", true, 1.f);
    std::vector<float> s = MixLeft(m, 3000);
    EXPECT_NEAR(s[2000], ramp.samples[2000], 1e-5f);

    m.SetLoop("ramp", true, 1.f);  // already playing: carries on
    s = MixLeft(m, 1000);
    // The first Mix used up frames 0 to 2999, so this one must begin at 3000. It is at full level
    // from its first frame, which also shows that the second SetLoop did not start another
    // fade-in.
    EXPECT_NEAR(s[0], ramp.samples[3000], 1e-5f);
    EXPECT_NEAR(s[999], ramp.samples[3999], 1e-5f);
    EXPECT_TRUE(m.LoopPlaying("ramp"));

    m.SetLoop("ramp", false, 0.f);
    // LoopPlaying tells what was asked for and turns false at once, while the voice lives on until
    // its fade has been mixed.
    EXPECT_FALSE(m.LoopPlaying("ramp"));
    s = MixLeft(m, 1000);
    EXPECT_GT(s[0], 0.f);  // fades rather than cutting off
    EXPECT_EQ(s[999], 0.f);
    EXPECT_EQ(m.ActiveVoices(), 0);

    m.SetLoop("ramp", true, 1.f);  // stopped: from the top
    s = MixLeft(m, 1000);
    // Read at frame 600, after the fade-in. From the top the value is 0.1 + 0.03 = 0.13; a loop
    // that had kept its place would be past frame 4000 and give at least 0.3.
    EXPECT_NEAR(s[600], ramp.samples[600], 1e-5f);
}

TEST(Mixer, LoopStartAndStopRampWithoutClicks) {
    Mixer m(kOut);
    m.Register(Constant("hum", 0.5f, 5000));
    m.SetLoop("hum", true, 1.f);
    std::vector<float> s = MixLeft(m, 2000);
    m.SetLoop("hum", false, 0.f);
    const std::vector<float> t = MixLeft(m, 2000);
    // The two blocks are joined so that the step between them, where the stop takes effect, is
    // checked like the others.
    s.insert(s.end(), t.begin(), t.end());
    // A straight fade between 0 and 0.5 moves by 0.5 / (kFadeSeconds * kOut) per frame. The 5
    // percent on top allows for rounding, while a start or stop in one jump of 0.5 would be far
    // over it.
    const float maxStep = 1.05f * 0.5f / (Mixer::kFadeSeconds * kOut);
    float prev = 0.f;
    for (float v : s) {
        ASSERT_LE(std::fabs(v - prev), maxStep);
        prev = v;
    }
    EXPECT_NEAR(s[1000], 0.5f, 1e-5f);
    EXPECT_EQ(s.back(), 0.f);
}

TEST(Mixer, ListenerVolumeScalesTheOutput) {
    for (float listener : {1.f, 0.5f, 0.25f, 0.f}) {
        SCOPED_TRACE(listener);
        Mixer m(kOut);
        m.Register(Constant("hum", 0.4f, 10 * kOut));
        m.SetLoop("hum", true, 1.f);
        m.SetListenerVolume(listener);
        // The last of three fade lengths is read, when the loop's fade-in is over and the level
        // has settled.
        const std::vector<float> s = MixLeft(m, 3 * kFade);
        EXPECT_NEAR(s.back(), 0.4f * listener, 1e-5f);
    }
}

TEST(Mixer, LimiterIsTransparentBelowTheKneeAndNeverLeavesRange) {
    struct Case {
        int voices;
        float each;
    };
    float lastOut = 0.f;
    // The sums rise from case to case: 0.3, 0.8, 2, 16 and 64. The comparison with lastOut below
    // depends on this order.
    for (const Case& c : {Case{1, 0.3f}, Case{2, 0.4f}, Case{4, 0.5f}, Case{16, 1.f}, Case{16, 4.f}}) {
        SCOPED_TRACE(c.voices * c.each);
        // The cap of 16 equals the largest number of voices in the table, so none is pushed out
        // and the sum stays as computed.
        Mixer m(kOut, 16);
        PcmClip square = Constant("square", 1.f, 4000);
        // The sign flips every 50 samples, so peaks of both signs reach the limiter. Sample 1000
        // is in half-period 20, an even one, and therefore positive, which is why it is the one
        // compared with the sum.
        for (std::size_t i = 0; i < square.samples.size(); ++i) square.samples[i] = (i / 50) % 2 ? -1.f : 1.f;
        m.Register(square);
        for (int v = 0; v < c.voices; ++v) m.PlayOneShot("square", c.each, 1.f);
        std::vector<float> out(2 * 4000);
        m.Mix(out.data(), 4000);
        for (float v : out) ASSERT_TRUE(v >= -1.f && v <= 1.f) << v;
        const float sum = static_cast<float>(c.voices) * c.each;
        // Above the knee the output is shaped by the limiter, so the plain sum is expected only up
        // to it.
        if (sum <= Mixer::kLimiterKnee) EXPECT_NEAR(out[2 * 1000], sum, 1e-5f);
        // Equal is allowed, because very loud sums may end at the same ceiling.
        EXPECT_GE(out[2 * 1000], lastOut);  // louder in, never quieter out
        lastOut = out[2 * 1000];
    }
}

TEST(Mixer, PitchChangesTheLength) {
    struct Case {
        float pitch;
        int clipRate;
        int frames;  // expected output frames
    };
    // The expected length is 1000 / pitch * kOut / clipRate. Pitch 2 on a 22050 clip gives 1000 /
    // 2 * 2 = 1000 frames, so the two effects cancel.
    for (const Case& c : {Case{1.f, kOut, 1000}, Case{2.f, kOut, 500}, Case{0.5f, kOut, 2000},
                          Case{1.f, 22050, 2000}, Case{2.f, 22050, 1000}}) {
        SCOPED_TRACE(c.pitch);
        Mixer m(kOut);
        m.Register(Constant("tone", 0.5f, 1000, c.clipRate));
        m.PlayOneShot("tone", 1.f, c.pitch);
        // Mixing 5000 frames outlasts the longest case of 2000. The slack of 3 frames covers the
        // ends, where resampling may gain or lose a frame.
        EXPECT_NEAR(AudibleFrames(MixLeft(m, 5000)), c.frames, 3);
    }
}

TEST(Mixer, ShrugsOffUnknownNamesAndBadArguments) {
    Mixer m(kOut);
    // Before anything is registered.
    m.PlayOneShot("nothing", 1.f, 1.f);
    m.SetLoop("nothing", true, 1.f);
    m.SetLoop("nothing", false, 1.f);
    EXPECT_EQ(AudibleFrames(MixLeft(m, 256)), 0);
    m.Mix(nullptr, 64);
    // The marker value of 7 shows that a frame count of zero or below leaves the buffer untouched.
    std::vector<float> out(8, 7.f);
    m.Mix(out.data(), 0);
    m.Mix(out.data(), -5);
    EXPECT_EQ(out[0], 7.f);

    // Register refuses a clip without samples, a rate of zero and a sound with no way to make it.
    // A refused name stays unknown, so playing it below starts no voice.
    EXPECT_FALSE(m.Register(PcmClip{"empty", {}, 1, kOut}));
    EXPECT_FALSE(m.Register(PcmClip{"no rate", {0.5f}, 1, 0}));
    EXPECT_FALSE(m.Register(SoundDef{"no generator", nullptr, true}));
    m.PlayOneShot("empty", 1.f, 1.f);
    EXPECT_EQ(m.ActiveVoices(), 0);

    m.Register(Constant("tone", 0.5f, 1000));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // NaN fails every ordered comparison, so a check written as volume <= 0 would let it through;
    // it must be refused along with zero and negative volumes.
    for (float volume : {0.f, -1.f, nan}) {
        m.PlayOneShot("tone", volume, 1.f);
        EXPECT_EQ(m.ActiveVoices(), 0) << volume;
    }
    for (float pitch : {0.f, -2.f, nan, inf}) {  // played at the normal rate
        SCOPED_TRACE(pitch);
        m.PlayOneShot("tone", 1.f, pitch);
        // The 3000 frames let the tone play to its end, so the next pitch starts from a silent
        // mixer and its count is not mixed with this one.
        EXPECT_NEAR(AudibleFrames(MixLeft(m, 3000)), 1000, 3);
    }
}

// A float clip turned into its 16-bit one in place: the peak is full scale,
// every sample within half a step, what is not finite silent, and the
// floats are gone.
TEST(Pcm16Clip, IsMadeInPlaceFromTheFloats) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::vector<float> samples;
        int channels;
    };
    std::vector<float> many;
    for (int i = 0; i < 100000; ++i) many.push_back(0.6f * static_cast<float>(std::sin(i * 0.01)));
    const Case cases[] = {
        {"mono", {0.f, 0.5f, -0.25f, 0.125f, -0.5f}, 1},
        {"stereo, odd count of bytes per half", {0.1f, -0.2f, 0.3f, -0.4f, 0.05f, 0.f}, 2},
        {"not finite", {nan, 0.25f, inf, -inf, -0.125f}, 1},
        {"silent", {0.f, 0.f, 0.f}, 1},
        {"long", many, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PcmClip clip;
        clip.name = "clip";
        // The samples are copied out of the case, because From empties the clip it is given and
        // the originals are needed for the comparison below.
        clip.samples = topple::SampleBuffer<float>(c.samples);
        clip.channels = c.channels;
        clip.sampleRate = 22050;
        const topple::Pcm16Clip out = topple::Pcm16Clip::From(std::move(clip));
        // Looking at clip after the move is deliberate: From has to leave its source without
        // samples, so that the floats and the 16-bit copy are not both kept.
        EXPECT_TRUE(clip.samples.empty());
        EXPECT_EQ(out.name, "clip");
        EXPECT_EQ(out.channels, c.channels);
        EXPECT_EQ(out.sampleRate, 22050);
        ASSERT_EQ(out.samples.size(), c.samples.size());
        // Samples that are not finite are left out of the peak. An infinite peak would make the
        // step infinite and leave nothing of the finite samples.
        float peak = 0.f;
        for (float v : c.samples)
            if (std::isfinite(v)) peak = std::max(peak, std::fabs(v));
        // The unit is the value of one 16-bit step, so multiplying a stored sample by it gives the
        // float back. With a peak of 0.5, the stored 32767 stands for 0.5.
        EXPECT_FLOAT_EQ(out.unit, peak / 32767.f);
        const double step = peak / 32767.0;
        int fullScale = 0;
        for (std::size_t i = 0; i < c.samples.size(); ++i) {
            const double v = std::isfinite(c.samples[i]) ? c.samples[i] : 0.0;
            // With a peak of 0.5, the sample -0.25 lies at -16383.5 steps, exactly between two
            // stored values, so the error can be a full half step. The tiny factor keeps rounding
            // in the check itself from failing it.
            EXPECT_LE(std::fabs(out.samples[i] * step - v), 0.5 * step * (1 + 1e-9)) << i;
            if (std::abs(out.samples[i]) == 32767) ++fullScale;
        }
        // A clip with any sound must use the whole 16-bit range, while a silent one has a peak of
        // 0 and no sample at full scale.
        EXPECT_EQ(fullScale > 0, peak > 0.f);
    }
}

// A recipe made in `shares` shares, counting how often it is started and stepped.
struct Recipe {
    // Atomic because the recipe may be stepped on the maker thread or on the thread that plays the
    // sound, while the test reads the counts.
    std::atomic<int> starts{0}, steps{0};
};
// The outer function runs once per making and sets up a fresh countdown; the function it returns
// is called until it gives true. With 3 shares it answers false, false, true, and fills in the
// clip only on the last. The Recipe is held by reference, so it must live as long as the mixer may
// still call it.
SoundDef Counted(const std::string& name, Recipe& r, int shares, PcmClip clip, bool lazy) {
    return SoundDef{name, nullptr, lazy, [&r, shares, clip] {
        ++r.starts;
        // The countdown is shared, so copies of the step function count down together instead of
        // each beginning again from the full number.
        auto left = std::make_shared<int>(shares);
        return topple::ClipSteps([&r, left, clip](PcmClip& out) {
            ++r.steps;
            if (--*left > 0) return false;
            out = clip;
            return true;
        });
    }};
}

// Like a position marker: frame 2000 of 20000 is 0.1 + 0.05 = 0.15. The clip has no name, because
// the sound is registered under the name in its SoundDef.
PcmClip Ramp(int frames) {
    PcmClip c;
    for (int i = 0; i < frames; ++i) c.samples.push_back(0.1f + 0.5f * static_cast<float>(i) / static_cast<float>(frames));
    return c;
}

TEST(Mixer, ClipsAreMadeLaterAShareAtATimeWhatIsWantedFirst) {
    Mixer m(kOut);
    Recipe hit, fanfare, music, crowd;
    m.Register(Counted("hit", hit, 2, Constant("", 0.2f, 400), false));
    m.Register(Counted("fanfare", fanfare, 3, Constant("", 0.3f, 400), false));
    m.Register(Counted("music", music, 3, Ramp(20000), true));
    m.Register(Counted("crowd", crowd, 1, Constant("", 0.3f, 400), true));
    EXPECT_EQ(hit.starts + fanfare.starts + music.starts, 0);  // nothing while registering
    EXPECT_TRUE(m.Has("music"));

    ASSERT_TRUE(m.MakeStep());  // the first made ahead, its first share
    EXPECT_EQ(hit.steps, 1);
    // The recipe for "hit" needs two shares, so after one it is started but not playable.
    EXPECT_FALSE(m.Ready("hit"));

    // A loop asked for before its clip is made: silent until then, made before the rest.
    m.SetLoop("music", true, 1.f);
    EXPECT_TRUE(m.LoopPlaying("music"));
    EXPECT_EQ(AudibleFrames(MixLeft(m, 256)), 0);
    ASSERT_TRUE(m.MakeStep());
    ASSERT_TRUE(m.MakeStep());
    EXPECT_FALSE(m.Ready("music"));
    ASSERT_TRUE(m.MakeStep());
    EXPECT_TRUE(m.Ready("music"));
    EXPECT_EQ(music.steps, 3);
    EXPECT_EQ(fanfare.steps, 0);
    const std::vector<float> s = MixLeft(m, 3000);  // from the loop's beginning
    // The 256 silent frames mixed earlier did not move the loop on: frame 2000 of this block is
    // frame 2000 of the ramp, 0.15, not frame 2256.
    EXPECT_NEAR(s[2000], Ramp(20000).samples[2000], 1e-4f);

    // A one-shot asked for part-way through its making is finished there and then.
    m.PlayOneShot("hit", 1.f, 1.f);
    EXPECT_TRUE(m.Ready("hit"));
    EXPECT_EQ(m.ActiveVoices(), 2);

    MakeAll(m);
    EXPECT_TRUE(m.Ready("fanfare"));
    EXPECT_FALSE(m.Ready("crowd"));  // lazy, and nobody asked
    EXPECT_EQ(crowd.starts, 0);

    // Each made once, however often played.
    m.SetLoop("music", false, 1.f);
    m.SetLoop("music", true, 1.f);
    m.PlayOneShot("fanfare", 1.f, 1.f);
    EXPECT_TRUE(m.Prepare("hit"));
    // One start for each of the three. Stopping and restarting "music" did not make it again,
    // since no other loop was started in between.
    EXPECT_EQ(hit.starts + fanfare.starts + music.starts, 3);
    EXPECT_EQ(hit.steps + fanfare.steps + music.steps, 2 + 3 + 3);
    ASSERT_NE(m.Clip("music"), nullptr);
    EXPECT_EQ(m.Clip("music")->frames, 20000u);
    EXPECT_EQ(m.Clip("music")->Bytes(), 2u * 20000u);  // 16-bit

    // A recipe that gives nothing playable: the loop waiting for it goes.
    m.Register(SoundDef{"broken", [] { return PcmClip{}; }, true, nullptr});
    m.SetLoop("broken", true, 1.f);
    EXPECT_FALSE(m.Prepare("broken"));
    EXPECT_FALSE(m.LoopPlaying("broken"));
}

// Music is one loop at a time: starting one lets go of the stopped ones,
// and a loop let go is made again, the same, when it starts again.
TEST(Mixer, StartingALoopLetsGoOfStoppedMusic) {
    Mixer m(kOut);
    Recipe home, battle;
    m.Register(Counted("home", home, 2, Ramp(20000), true));
    m.Register(Counted("battle", battle, 2, Constant("", 0.3f, 4000), true));
    m.SetLoop("home", true, 1.f);
    MakeAll(m);
    // Holding this pointer keeps the first making alive after the mixer has let go of it, so that
    // the second making can be compared with it.
    const std::shared_ptr<const Mixer::KeptClip> first = m.Clip("home");
    ASSERT_NE(first, nullptr);
    m.SetLoop("home", false, 1.f);
    EXPECT_TRUE(m.Ready("home")) << "nothing else started: kept";
    m.SetLoop("battle", true, 1.f);
    // Starting "battle" is what drops "home", even before "battle" itself has been made.
    EXPECT_FALSE(m.Ready("home"));
    MakeAll(m);
    EXPECT_TRUE(m.Ready("battle"));
    EXPECT_EQ(home.starts, 1);

    m.SetLoop("battle", false, 1.f);
    MixLeft(m, 3000);  // its fade ends
    m.SetLoop("home", true, 1.f);
    // The roles are now swapped: starting "home" drops the stopped "battle", and "home", dropped
    // earlier, has to be made again before it can sound.
    EXPECT_FALSE(m.Ready("battle"));
    EXPECT_EQ(AudibleFrames(MixLeft(m, 256)), 0) << "silent until made again";
    MakeAll(m);
    EXPECT_EQ(home.starts, 2);
    ASSERT_NE(m.Clip("home"), nullptr);
    EXPECT_EQ(m.Clip("home")->pcm16.samples, first->pcm16.samples);
    const std::vector<float> s = MixLeft(m, 3000);  // from its beginning
    EXPECT_NEAR(s[2000], Ramp(20000).samples[2000], 1e-4f);
}

// A loop stopped while another plays on (the battle music at the game clear,
// under the crowd) is let go at once; the last one stopped is kept.
TEST(Mixer, StoppingALoopWhileAnotherPlaysLetsGoOfIt) {
    Mixer m(kOut);
    Recipe battle, crowd;
    m.Register(Counted("battle", battle, 2, Ramp(20000), true));
    m.Register(Counted("crowd", crowd, 2, Constant("", 0.2f, 4000), true));
    m.SetLoop("battle", true, 1.f);
    m.SetLoop("crowd", true, 1.f);
    MakeAll(m);
    ASSERT_TRUE(m.Ready("battle") && m.Ready("crowd"));
    // A weak pointer watches the clip without keeping it alive; a shared one would hold it and the
    // expiry check below could not succeed.
    std::weak_ptr<const Mixer::KeptClip> battleClip = m.Clip("battle");

    // Unlike a stop with nothing else playing, this one happens while "crowd" goes on, so "battle"
    // is dropped from the kept clips at once. The fading voice still holds its samples, and they
    // are freed when the fade is over.
    m.SetLoop("battle", false, 1.f);
    EXPECT_FALSE(m.Ready("battle"));
    EXPECT_TRUE(m.Ready("crowd"));
    EXPECT_FALSE(battleClip.expired()) << "held while it fades out";
    MixLeft(m, 3000);
    EXPECT_TRUE(battleClip.expired()) << "gone once faded out";
    EXPECT_TRUE(m.LoopPlaying("crowd"));

    m.SetLoop("crowd", false, 1.f);
    EXPECT_TRUE(m.Ready("crowd")) << "the last one stopped: kept";
    m.SetLoop("battle", true, 1.f);
    EXPECT_FALSE(m.Ready("crowd"));
    MakeAll(m);
    EXPECT_EQ(battle.starts, 2);
    // "crowd" was dropped when "battle" started, but nobody has asked for it since, so MakeAll
    // leaves it alone.
    EXPECT_EQ(crowd.starts, 1);
    const std::vector<float> s = MixLeft(m, 3000);  // from its beginning
    EXPECT_NEAR(s[2000], Ramp(20000).samples[2000], 1e-4f);
}

// Three threads use one mixer: one makes clips, one mixes, and this one plays and stops sounds.
// The checks on shared results come after both other threads are joined, and each recipe must
// still have been started only once.
TEST(Mixer, AudioThreadGameThreadAndMakerCanRunTogether) {
    Mixer m(kOut, 8);
    m.Register(Constant("hit", 0.3f, 300));
    Recipe music, swing;
    m.Register(Counted("music", music, 50, Constant("", 0.2f, 5000), true));
    m.Register(Counted("swing", swing, 50, Constant("", 0.2f, 300), false));
    // WaitForWork blocks until there is something to make and returns false after StopWork, which
    // ends the loop. StopWork therefore has to come before the join, or the join would wait for
    // ever.
    std::thread maker([&] {
        while (m.WaitForWork()) m.MakeStep();
    });
    std::atomic<bool> stop{false};
    std::atomic<bool> inRange{true};
    std::thread audio([&] {
        std::vector<float> out(2 * 256);
        while (!stop) {
            m.Mix(out.data(), 256);
            // Written as a negated range test so that NaN, for which both comparisons are false,
            // also counts as out of range.
            for (float v : out)
                if (!(v >= -1.f && v <= 1.f)) inRange = false;
        }
    });
    for (int i = 0; i < 3000; ++i) {
        // "swing" is asked for from the very first round, when the maker may be in the middle of
        // its 50 shares. The game thread must then neither start a second making nor play half a
        // clip. Pitches run from 1.0 to 1.4.
        m.PlayOneShot(i % 3 ? "hit" : "swing", 1.f, 1.f + static_cast<float>(i % 5) * 0.1f);
        m.SetLoop("music", i % 7 != 0, 0.5f);
        m.SetListenerVolume(static_cast<float>(i % 10) / 10.f);
    }
    // Done before StopWork, because the maker may not have finished the music; without it the
    // count of 50 steps below would depend on timing.
    EXPECT_TRUE(m.Prepare("music"));  // waits for the maker if it is on it
    m.StopWork();
    maker.join();
    stop = true;
    audio.join();
    EXPECT_TRUE(inRange);
    // Up to 8 one-shots, as set by the cap, and one more voice for the loop.
    EXPECT_LE(m.ActiveVoices(), 8 + 1);
    EXPECT_EQ(music.starts, 1);
    EXPECT_EQ(swing.starts, 1);
    EXPECT_EQ(music.steps, 50);
}

// ------------------------------------------------------------ synthesis

namespace synth = topple::synth;

TEST(Synth, OwnMathMatchesTheLibrary) {
    struct Pitch {
        int midi;
        double hz;
    };
    for (const Pitch& p : {Pitch{69, 440.0}, Pitch{60, 261.6255653}, Pitch{21, 27.5}, Pitch{108, 4186.009045},
                           Pitch{36, 65.40639133}, Pitch{70, 466.1637615}, Pitch{0, 8.175798916}}) {
        // The tolerance is relative, since the pitches range from about 8 Hz to over 4000 Hz.
        EXPECT_NEAR(synth::MidiHz(p.midi), p.hz, p.hz * 1e-9) << p.midi;
    }
    for (double x = -60.0; x <= 60.0; x += 0.37) EXPECT_NEAR(synth::Exp(x), std::exp(x), std::exp(x) * 1e-14) << x;
    // The true value is far below the smallest double, so the result has to be exactly 0 and not
    // whatever an overflowing exponent would produce.
    EXPECT_EQ(synth::Exp(-1000.0), 0.0);
    double worst = 0, worstPhase = 0;
    for (int i = -40000; i <= 40000; ++i) {
        const float phase = static_cast<float>(i) / 10000.f;  // several cycles either side of 0
        worst = std::max(worst, std::fabs(synth::Sin01(phase) - std::sin(2 * M_PI * phase)));
        // A full turn is 2^32, so the phase wraps by unsigned overflow. 40000 * 53687 is just
        // under 2^31, so i sweeps almost exactly half a turn either way, with negative values
        // landing in the upper half of the range.
        const std::uint32_t ph = static_cast<std::uint32_t>(i) * 53687u;
        worstPhase = std::max(worstPhase, std::fabs(synth::SinPhase(ph) - std::sin(2 * M_PI * ph / 4294967296.0)));
    }
    EXPECT_LT(worst, 2e-6);
    EXPECT_LT(worstPhase, 1e-6);
}

TEST(Synth, NoiseIsUniformAndRepeatsFromItsSeed) {
    // The first two share a seed and must agree draw for draw; the third has another and must go
    // its own way.
    synth::Noise a(1234), b(1234), c(4321);
    double sum = 0, sumSq = 0;
    int differ = 0;
    for (int i = 0; i < 100000; ++i) {
        const float v = a.Bipolar();
        ASSERT_TRUE(v >= -1.f && v < 1.f);
        ASSERT_EQ(v, b.Bipolar());
        if (v != c.Bipolar()) ++differ;
        sum += v;
        sumSq += static_cast<double>(v) * v;
    }
    EXPECT_NEAR(sum / 100000, 0.0, 0.01);
    EXPECT_NEAR(sumSq / 100000, 1.0 / 3.0, 0.01);  // variance of uniform [-1, 1)
    // Two different sequences may agree now and then by chance, so a few equal draws are allowed.
    EXPECT_GT(differ, 99000);
}

TEST(Synth, NotesSoundAtTheirPitchWithoutOffset) {
    using Wave = synth::Patch::Wave;
    const int rate = 22050;
    for (Wave w : {Wave::Sine, Wave::Triangle, Wave::Saw, Wave::Pulse}) {
        for (double hz : {110.0, 440.0, 1760.0}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(w)) + " at " + std::to_string(hz));
            synth::Patch p;
            p.wave = w;
            p.pulseWidth = 0.3f;
            p.sustain = 1.f;
            std::vector<float> buf(static_cast<std::size_t>(rate));
            // The note starts at 0 and is held for one full second at full sustain, so the number
            // of cycles in the buffer equals the frequency in hertz.
            synth::RenderNote(p, hz, 0, rate, 1.f, buf, rate, false);
            int up = 0;
            double mean = 0;
            for (std::size_t i = 1; i < buf.size(); ++i) {
                if (buf[i - 1] < 0.f && buf[i] >= 0.f) ++up;
                mean += buf[i];
            }
            EXPECT_NEAR(up, hz, 2.0);  // one rising zero crossing per cycle
            // A plain pulse between 1 and -1 that is up for 0.3 of its cycle averages 0.3 - 0.7 =
            // -0.4, so the pulse wave passes only if that offset is taken out.
            EXPECT_LT(std::fabs(mean / static_cast<double>(buf.size())), 0.01);
        }
    }
}

TEST(Synth, LoopRenderingCarriesTailsAndEchoesRoundToTheStart) {
    const int rate = 22050;
    synth::Patch p;
    p.release = 0.05f;
    // The note starts 300 samples before the end and is held for 1000, so at least 700 samples
    // have to land at the beginning of the loop.
    const long size = rate, start = rate - 300, gate = 1000;
    // The flat buffer is twice as long, so the same note fits without wrapping and serves as the
    // reference.
    std::vector<float> loop(static_cast<std::size_t>(size)), flat(static_cast<std::size_t>(size * 2));
    synth::RenderNote(p, 440.0, start, gate, 1.f, loop, rate, true);
    synth::RenderNote(p, 440.0, start, gate, 1.f, flat, rate, false);
    const long length = synth::NoteLength(p, gate, rate);
    ASSERT_GT(start + length, size);  // the note crosses the wrap
    for (long i = 0; i < length; ++i) {
        // Folds a position in the flat buffer onto the loop: with size 22050 and start 21750, i =
        // 300 gives 0. Exact equality holds because the note is shorter than the loop and does not
        // overlap itself.
        const long at = (start + i) % size;
        ASSERT_EQ(loop[static_cast<std::size_t>(at)], flat[static_cast<std::size_t>(start + i)]) << i;
    }

    std::vector<float> echo(static_cast<std::size_t>(size), 0.f);
    // A single impulse 10 samples before the end; 100 samples on is index 90 after the wrap,
    // inside the window summed below.
    echo[static_cast<std::size_t>(size - 10)] = 1.f;
    synth::LoopEcho(echo, 100, 0.5f, 1.f, 10000.f, rate);
    float before = 0.f, around = 0.f;
    for (long i = 0; i < 85; ++i) before = std::max(before, std::fabs(echo[static_cast<std::size_t>(i)]));
    // The repeat is summed over a few samples because filtering in the echo can spread the
    // impulse, which lowers its peak but roughly keeps its sum.
    for (long i = 88; i < 100; ++i) around += echo[static_cast<std::size_t>(i)];
    EXPECT_EQ(before, 0.f);
    EXPECT_NEAR(around, 0.5f, 0.05f);  // the first repeat, 100 samples on, past the wrap
}

TEST(Synth, LoopPassesInSharesGiveTheWholePassExactly) {
    synth::Noise noise(99);
    std::vector<float> input(5003);
    for (float& v : input) v = noise.Bipolar();
    std::vector<float> echoWhole = input, lowWhole = input;
    synth::LoopEcho(echoWhole, 701, 0.4f, 0.3f, 3000.f, 22050);
    synth::LoopLowPass(lowWhole, 900.f, 22050);
    // The shares cover the awkward sizes: a single sample, one below and exactly at the echo delay
    // of 701, nearly the whole buffer, and more than both laps together.
    for (long share : {1L, 700L, 701L, 4999L, 20000L}) {
        SCOPED_TRACE(share);
        std::vector<float> echo = input, low = input;
        synth::LoopEchoPass echoPass(701, 0.4f, 0.3f, 3000.f, 22050);
        synth::LoopLowPassPass lowPass(900.f, 22050);
        // The counts begin at 1 because the call that returns true, and so ends the loop, does not
        // reach the increment.
        int echoShares = 1, lowShares = 1;
        while (!echoPass.Run(echo, share)) ++echoShares;
        while (!lowPass.Run(low, share)) ++lowShares;
        // Rounded up: a share of 700 needs 15 calls for the 10006 samples of two laps, the last
        // one being only partly used.
        EXPECT_EQ(echoShares, (2 * 5003 + share - 1) / share);  // both laps round the circle
        EXPECT_EQ(lowShares, (5003 + share - 1) / share);
        // Compared for exact equality, so a pass must carry its filter state and position over
        // from one share to the next without loss.
        EXPECT_TRUE(echo == echoWhole);
        EXPECT_TRUE(low == lowWhole);
    }
}

// ----------------------------------------------------------- sound bank

const std::vector<std::string> kEffects = {"kara",      "colidSE", "fall",     "roundSE",  "fightSE",
                                           "fanfareSE", "click",   "accept",   "refuse",   "coin",
                                           "hanabiSE",  "cheerSE", "timeUpSE", "unlockSE", "thud"};
// Membership in this list decides how the tests below treat a clip: as a lazy loop with the
// music's level and rate, or else as an effect made ahead.
const std::vector<std::string> kMusic = {"HomeBGM", "BattleBGM1", "BattleBGM2", "CrowdCheer"};

// Made once for all the sound bank tests (the music takes a moment).
const std::map<std::string, PcmClip>& Bank() {
    // A function-local static is built on the first call only, so a run that uses none of these
    // tests does not pay for the synthesis.
    static const std::map<std::string, PcmClip> bank = [] {
        std::map<std::string, PcmClip> b;
        for (SoundDef& d : topple::GameSounds()) b[d.name] = d.generate();
        return b;
    }();
    return bank;
}

float PeakOf(const PcmClip& c) {
    float p = 0.f;
    for (float v : c.samples) p = std::max(p, std::fabs(v));
    return p;
}

TEST(SoundBank, HasEveryClipTheGamePlaysAndNoOthers) {
    std::set<std::string> want(kEffects.begin(), kEffects.end());
    want.insert(kMusic.begin(), kMusic.end());
    std::set<std::string> got;
    for (const SoundDef& d : topple::GameSounds()) {
        got.insert(d.name);
        const bool music = std::find(kMusic.begin(), kMusic.end(), d.name) != kMusic.end();
        EXPECT_EQ(d.lazy, music) << d.name;
    }
    EXPECT_EQ(got, want);
}

TEST(SoundBank, EveryClipIsAudibleInRangeAndAtItsLevel) {
    for (const auto& [name, clip] : Bank()) {
        SCOPED_TRACE(name);
        ASSERT_GT(clip.Frames(), 0u);
        ASSERT_EQ(clip.channels, 1);
        double energy = 0;
        for (float v : clip.samples) {
            ASSERT_TRUE(v >= -1.f && v <= 1.f);
            energy += static_cast<double>(v) * v;
        }
        // The root mean square is checked as well as the peak, since a clip with one lone spike
        // would reach its peak and still be as good as silent.
        EXPECT_GT(std::sqrt(energy / static_cast<double>(clip.samples.size())), 0.01);
        const bool music = std::find(kMusic.begin(), kMusic.end(), name) != kMusic.end();
        const float want = music ? topple::sounds::kMusicPeak : topple::sounds::kEffectPeak;
        EXPECT_NEAR(PeakOf(clip), want, 0.01f);
        EXPECT_EQ(clip.sampleRate, music ? topple::sounds::kMusicRate : topple::sounds::kEffectRate);
    }
}

TEST(SoundBank, EffectsLastAsLongAsTheirMomentAndStartAndEndInSilence) {
    struct Case {
        const char* name;
        double minSeconds, maxSeconds;
    };
    const Case cases[] = {{"kara", 0.15, 0.25},      {"colidSE", 0.15, 0.3}, {"fall", 0.8, 1.2},
                          {"roundSE", 0.8, 2.0},     {"fightSE", 0.3, 1.0},  {"fanfareSE", 2.0, 3.0},
                          {"click", 0.01, 0.08},     {"accept", 0.15, 0.6},  {"refuse", 0.15, 0.5},
                          {"coin", 0.04, 0.2},       {"hanabiSE", 0.6, 1.2},  {"cheerSE", 1.0, 2.0},
                          {"timeUpSE", 0.5, 1.2},    {"unlockSE", 0.5, 1.2},
                          {"thud", 0.3, 0.8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PcmClip& clip = Bank().at(c.name);
        EXPECT_GE(clip.Seconds(), c.minSeconds);
        EXPECT_LE(clip.Seconds(), c.maxSeconds);
        EXPECT_LT(std::fabs(clip.samples.front()), 1e-3f);
        EXPECT_LT(std::fabs(clip.samples.back()), 1e-3f);
    }
}

TEST(SoundBank, MusicLoopsAreLongAndSeamless) {
    std::set<std::size_t> lengths;
    for (const std::string& name : kMusic) {
        SCOPED_TRACE(name);
        const PcmClip& clip = Bank().at(name);
        EXPECT_GE(clip.Seconds(), 20.0);
        lengths.insert(clip.Frames());
        // The wrap must look like any other step between neighbouring samples.
        std::vector<float> steps;
        for (std::size_t i = 1; i < clip.samples.size(); ++i)
            steps.push_back(std::fabs(clip.samples[i] - clip.samples[i - 1]));
        std::sort(steps.begin(), steps.end());
        // The 99.9th percentile of the steps, so a few unusually sharp attacks do not loosen the
        // limit. For 440999 steps it is the one at index 440558 in rising order.
        const float typical = steps[steps.size() * 999 / 1000];
        EXPECT_LE(std::fabs(clip.samples.front() - clip.samples.back()), typical);
        // And the level carries on over it: 50 ms either side.
        const std::size_t w = static_cast<std::size_t>(0.05 * clip.sampleRate);
        double before = 0, after = 0;
        for (std::size_t i = 0; i < w; ++i) {
            before += std::fabs(clip.samples[clip.samples.size() - 1 - i]);
            after += std::fabs(clip.samples[i]);
        }
        // A loop that faded out towards its end would leave a hole at each wrap. The factor is
        // loose because a beat at the start may rightly be much louder than the tail before it.
        EXPECT_GT(before, 0.05 * after);
    }
    EXPECT_EQ(lengths.size(), kMusic.size());  // every loop its own length
}

// Every clip as the game keeps it, pinned: the 16-bit samples (FNV-1a of
// their bytes) and step of each, as they were when the floats were copied
// into a clip of their own, before they were turned into it in place. A
// change to a recipe changes its row.
TEST(SoundBank, KeptClipsAreTheSamplesPinned) {
    struct Row {
        const char* name;
        std::size_t frames;
        std::uint32_t unitBits;
        std::uint64_t hash;
    };
    const Row rows[] = {
        {"kara", 9702u, 0x37b53d59u, 0x51dd5db3a4bf23a5ull},
        {"colidSE", 9702u, 0x37b53d59u, 0x945e1ba0228c254aull},
        {"fall", 46304u, 0x37b53d59u, 0x6342e66a9e46fa31ull},
        {"roundSE", 74970u, 0x37b53d59u, 0x32bc1521d3d73aadull},
        {"fightSE", 35280u, 0x37b53d59u, 0x9c7256a28e2bdfa1ull},
        {"fanfareSE", 119070u, 0x37b53d59u, 0xe66da1b8fbd5abb8ull},
        {"click", 1543u, 0x37b53d59u, 0xf4c4d8381127ec28ull},
        {"accept", 22050u, 0x37b53d59u, 0xc4b28abaed9b7250ull},
        {"refuse", 15876u, 0x37b53d59u, 0x73cea4a920f4ef90ull},
        {"coin", 5733u, 0x37b53d59u, 0xa13f522eb8033fe2ull},
        {"hanabiSE", 48510u, 0x37b53d59u, 0xb5401dfef7ee2700ull},
        {"cheerSE", 66150u, 0x37b53d59u, 0x18cf789fe67cd4b2ull},
        {"timeUpSE", 41895u, 0x37b53d59u, 0x51f47b09e28f0d56ull},
        {"unlockSE", 44100u, 0x37b53d59u, 0x701b55847328493bull},
        {"thud", 26460u, 0x37b53d59u, 0xdbda304820430943ull},
        {"HomeBGM", 755968u, 0x37009ccdu, 0xad759404ddfb605dull},
        {"BattleBGM1", 604928u, 0x37009ccdu, 0x2cde4642e7b2b977ull},
        {"BattleBGM2", 529152u, 0x37009ccdu, 0x43100bdc5c29d12cull},
        {"CrowdCheer", 441000u, 0x37009ccdu, 0x7b3d2bc522cbd223ull},
    };
    Mixer m(kOut);
    for (SoundDef& d : topple::GameSounds()) m.Register(std::move(d));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::shared_ptr<const Mixer::KeptClip> c = m.Clip(r.name);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->frames, r.frames);
        EXPECT_EQ(c->pcm16.samples.size(), r.frames);
        std::uint32_t unitBits = 0;
        std::memcpy(&unitBits, &c->pcm16.unit, sizeof unitBits);
        EXPECT_EQ(unitBits, r.unitBits);
        std::uint64_t h = 1469598103934665603ull;
        const auto* bytes = reinterpret_cast<const unsigned char*>(c->pcm16.samples.data());
        for (std::size_t i = 0; i < c->pcm16.samples.size() * sizeof(std::int16_t); ++i) {
            h ^= bytes[i];
            h *= 1099511628211ull;
        }
        EXPECT_EQ(h, r.hash);
    }
    EXPECT_EQ(std::size(rows), kEffects.size() + kMusic.size());
}

TEST(SoundBank, IsTheSameEveryTime) {
    for (const auto& [name, clip] : Bank()) {
        SCOPED_TRACE(name);
        // The clip is made by calling the recipe by name, while Bank went through the SoundDef's
        // generator, so both ways must give identical samples.
        const PcmClip again = std::find(kMusic.begin(), kMusic.end(), name) != kMusic.end()
                                  ? topple::sounds::MakeMusic(name)
                                  : topple::sounds::MakeEffect(name);
        EXPECT_TRUE(again.samples == clip.samples);
    }
    // An unknown name gives an empty clip, which Register would then refuse.
    EXPECT_EQ(topple::sounds::MakeEffect("no such sound").Frames(), 0u);
    EXPECT_EQ(topple::sounds::MakeMusic("no such sound").Frames(), 0u);
}

TEST(SoundBank, MusicThroughTheMixerLeavesRoomForEffects) {
    // A battle's worth of sound: music plus a burst of hits stays in range,
    // and the music alone stays well below full scale.
    Mixer m(kOut);
    for (SoundDef& d : topple::GameSounds()) m.Register(std::move(d));
    m.SetLoop("BattleBGM1", true, 1.f);
    std::vector<float> music(2 * kOut);
    m.Mix(music.data(), kOut);
    float peak = 0.f;
    for (float v : music) peak = std::max(peak, std::fabs(v));
    EXPECT_LT(peak, 0.3f);
    for (const char* hit : {"colidSE", "kara", "colidSE", "fightSE", "coin", "coin"}) m.PlayOneShot(hit, 1.f, 1.f);
    m.Mix(music.data(), kOut);
    for (float v : music) ASSERT_TRUE(v >= -1.f && v <= 1.f);
}

// The game's clips (kept as 16-bit, the music made a share at a time on one
// bus) through the mixer against the float clips as the game first made and
// kept them: sample for sample within one 16-bit step (1/32768). A clip is
// kept to within half a step of its own peak (at most -3 dBFS), the mixer's
// interpolation and volumes of at most 1 do not grow that, and the music's
// sums taken in another order differ by far less.
TEST(SoundBank, SixteenBitClipsSoundAsTheFloatOnes) {
    struct Case {
        std::string name;
        float pitch;
        int outRate;
    };
    std::vector<Case> cases;
    for (const std::string& n : kEffects) cases.push_back({n, 1.f, kOut});
    for (const std::string& n : kMusic) cases.push_back({n, 1.f, kOut});
    cases.push_back({"kara", 1.15f, 48000});  // pitched, resampled
    cases.push_back({"BattleBGM1", 1.f, 48000});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " at " + std::to_string(c.outRate));
        const bool music = std::find(kMusic.begin(), kMusic.end(), c.name) != kMusic.end();
        PcmClip reference = music ? topple::sounds::MakeMusic(c.name, topple::sounds::Layout::Reference)
                                  : topple::sounds::MakeEffect(c.name);
        reference.name = c.name;
        // A higher pitch shortens the clip, hence the division. The extra second takes the music
        // over its wrap, and the extra 0.05 s covers the end of an effect.
        const double seconds = reference.Seconds() / c.pitch + (music ? 1.0 : 0.05);  // music: over the wrap
        // This mixer keeps the floats as they are and is the reference; the other one uses the
        // default and converts to 16-bit.
        Mixer before(c.outRate, 16, Mixer::Keep::Float);
        ASSERT_TRUE(before.Register(std::move(reference)));
        Mixer after(c.outRate);
        for (SoundDef& d : topple::GameSounds())
            if (d.name == c.name) after.Register(std::move(d));
        // A loop stays silent until its clip is made, so it is made first; otherwise the two
        // mixers would not start on the same frame and the comparison would mean nothing.
        ASSERT_TRUE(after.Prepare(c.name));
        EXPECT_EQ(after.Clip(c.name)->Bytes(), 2 * after.Clip(c.name)->frames);
        for (Mixer* m : {&before, &after}) {
            if (music)
                m->SetLoop(c.name, true, 1.f);
            else
                m->PlayOneShot(c.name, 1.f, c.pitch);
        }
        // The division is cut to a whole number, so one block is added: a second at 48000 is 93.75
        // blocks and becomes 94.
        const int blocks = static_cast<int>(seconds * c.outRate / 512) + 1;
        std::vector<float> a(2 * 512), b(2 * 512);
        double worst = 0, peak = 0;
        for (int k = 0; k < blocks; ++k) {
            before.Mix(a.data(), 512);
            after.Mix(b.data(), 512);
            for (std::size_t i = 0; i < a.size(); ++i) {
                worst = std::max(worst, static_cast<double>(std::fabs(a[i] - b[i])));
                peak = std::max(peak, static_cast<double>(std::fabs(a[i])));
            }
        }
        // Two silent mixers would agree perfectly, so the reference must be shown to have sounded.
        EXPECT_GT(peak, 0.2);
        EXPECT_LE(worst, 1.0 / 32768);
    }
}

// Writes every clip, and a short mixed battle, as WAV files into the folder
// named by TOPPLE_WAV_DIR, to listen to or analyse; skipped without it.
TEST(SoundBank, WritesWavFilesToTOPPLE_WAV_DIR) {
    const char* dir = std::getenv("TOPPLE_WAV_DIR");
    // An empty value is treated like an unset one; otherwise the files would be written to the
    // root folder.
    if (!dir || !*dir) GTEST_SKIP() << "set TOPPLE_WAV_DIR to write the sounds as WAV files";
    for (const auto& [name, clip] : Bank()) EXPECT_TRUE(topple::WriteWav(std::string(dir) + "/" + name + ".wav", clip));

    Mixer m(kOut);
    for (SoundDef& d : topple::GameSounds()) m.Register(std::move(d));
    PcmClip scene;
    scene.name = "mix_battle";
    scene.channels = 2;
    scene.sampleRate = kOut;
    std::vector<float> block(2 * 1024);
    m.SetLoop("BattleBGM1", true, 1.f);
    // 8 * 44100 / 1024 gives 344 whole blocks, just under eight seconds.
    for (int b = 0; b < 8 * kOut / 1024; ++b) {
        // The pair recurs every 40 blocks, about 0.93 s, with "colidSE" 4 blocks or some 93 ms
        // after "kara". The single sounds at blocks 200 and 260 fall at about 4.6 s and 6 s.
        if (b % 40 == 10) m.PlayOneShot("kara", 1.f, 1.f);
        if (b % 40 == 14) m.PlayOneShot("colidSE", 1.f, 1.f);
        if (b == 200) m.PlayOneShot("fall", 1.f, 1.f);
        if (b == 260) m.PlayOneShot("fanfareSE", 1.f, 1.f);
        m.Mix(block.data(), 1024);
        scene.samples.insert(scene.samples.end(), block.begin(), block.end());
    }
    EXPECT_TRUE(topple::WriteWav(std::string(dir) + "/mix_battle.wav", scene));
}

// ------------------------------------------------------------------ wav

TEST(Wav, HeaderAndSamplesAreLittleEndianPcm16) {
    PcmClip c{"t", {0.f, 1.f, -1.f, 0.5f, 2.f, -0.25f}, 2, 22050};
    const std::vector<std::uint8_t> b = topple::EncodeWav(c);
    ASSERT_EQ(b.size(), 44u + 12u);
    // Bytes are put together by hand, low one first, so the check does not depend on the byte
    // order of the machine running it.
    auto u16 = [&](std::size_t at) { return static_cast<unsigned>(b[at] | b[at + 1] << 8); };
    auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    // The RIFF size leaves out the 8 bytes of the tag and the size field itself: 56 - 8 = 48.
    EXPECT_EQ(u32(4), b.size() - 8);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(u16(20), 1u);      // PCM
    EXPECT_EQ(u16(22), 2u);      // channels
    EXPECT_EQ(u32(24), 22050u);  // rate
    // Bytes per second: two channels of two bytes make 4 bytes per frame, the same 4 as in the
    // field after it.
    EXPECT_EQ(u32(28), 22050u * 4);
    EXPECT_EQ(u16(32), 4u);
    EXPECT_EQ(u16(34), 16u);
    EXPECT_EQ(u32(40), 12u);
    // Full scale is 32767 on both sides. 0.5 gives 16383.5 and rounds to 16384, -0.25 gives
    // -8191.75 and rounds to -8192, and the 2.0 is clamped instead of wrapping to a negative
    // value.
    const int want[] = {0, 32767, -32767, 16384, 32767, -8192};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(static_cast<std::int16_t>(u16(44 + 2 * static_cast<std::size_t>(i))), want[i]) << i;
}

// ------------------------------------------------------------------ SDL

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            had_ = true;
            // Copied into a string, because the pointer from getenv may no longer be good once
            // setenv changes the variable.
            old_ = old;
        }
        setenv(name, value, 1);
    }
    // A variable that was not set before is removed again rather than left empty, since programs
    // can tell the two apart.
    ~ScopedEnv() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    bool had_ = false;
    std::string old_;
};

TEST(SdlAudio, WithoutADeviceItSaysSoOnceAndStaysSilent) {
    // SDL picks its driver when the audio subsystem starts, so with audio already running the
    // variable set below would have no effect.
    if (SDL_WasInit(SDL_INIT_AUDIO)) GTEST_SKIP() << "SDL audio already running in this process";
    ScopedEnv driver("SDL_AUDIODRIVER", "topple-no-such-driver");
    int made = 0;
    std::vector<SoundDef> sounds = {{"hit", [&] { ++made; return Constant("", 0.5f, 100); }, false}};
    // The capture starts before the backend is created and ends after it is destroyed, so messages
    // from opening and from shutting down are both counted.
    testing::internal::CaptureStderr();
    {
        topple::SdlAudioBackend audio(std::move(sounds));
        EXPECT_FALSE(audio.open());
        EXPECT_EQ(audio.mixer(), nullptr);
        // With no mixer behind them these calls have nothing to act on; they must neither crash
        // nor print another line.
        audio.PlayOneShot("hit", 1.f, 1.f);
        audio.SetLoop("HomeBGM", true, 1.f);
        audio.SetLoop("HomeBGM", false, 1.f);
        audio.SetListenerVolume(0.5f);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    // rfind with position 0 can only match at the very start, so this asks whether the text begins
    // with the message.
    EXPECT_EQ(err.rfind("topple: no sound device (", 0), 0u) << err;
    EXPECT_NE(err.find("); playing silently"), std::string::npos) << err;
    EXPECT_EQ(made, 0);  // nothing is synthesised for nobody to hear
    // The failed attempt must not leave SDL's audio subsystem running, which would also make the
    // next test skip itself.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST(SdlAudio, FeedsTheDeviceFromTheMixer) {
    if (SDL_WasInit(SDL_INIT_AUDIO)) GTEST_SKIP() << "SDL audio already running in this process";
    // SDL's disk driver writes what the callback produced to a file.
    const std::string path = testing::TempDir() + "topple_audio_disk.raw";
    // A file left from an earlier run could already be large enough to end the wait below before
    // this run has written anything.
    std::remove(path.c_str());
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", path.c_str());
    {
        topple::SdlAudioBackend audio(
            {SoundDef{"hum", [] { return Constant("", 0.5f, 4410); }, true}});
        ASSERT_TRUE(audio.open());
        EXPECT_GT(audio.outputRate(), 0);
        audio.SetLoop("hum", true, 1.f);
        // Wait (up to a generous bound) for a few buffers to be written.
        for (int i = 0; i < 500; ++i) {
            std::ifstream f(path, std::ios::binary | std::ios::ate);
            // Opened at its end, the file gives its size through tellg. 64 KiB is 8192 frames of
            // stereo float at 8 bytes each. With 500 rounds of 10 ms the wait gives up after about
            // five seconds.
            if (f && f.tellg() > 64 * 1024) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // Read only after the backend's scope has ended, so the device is closed and no longer writing
    // to the file.
    std::ifstream f(path, std::ios::binary);
    std::vector<char> raw((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    ASSERT_GE(raw.size(), 64u * 1024u);
    std::vector<float> samples(raw.size() / sizeof(float));
    // Copied with memcpy because a char buffer need not be aligned for floats. The division above
    // drops a partial float at the end of the file.
    std::memcpy(samples.data(), raw.data(), samples.size() * sizeof(float));
    // Taking the largest sample makes the result independent of silence before the loop starts and
    // of its fade-in.
    const float peak = *std::max_element(samples.begin(), samples.end());
    EXPECT_NEAR(peak, 0.5f, 1e-4f);  // float stereo, the loop at full volume
}

}  // namespace
