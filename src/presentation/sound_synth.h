// Building blocks for the game's synthesised sounds: noise, oscillators,
// envelopes, filters and a note renderer. Everything is computed by our own
// code from IEEE arithmetic (no <random> distributions, no libm sine), so a
// seed gives the same sound from every compiler.
//
// Hand-written because no packaged library synthesises audio into memory;
// the game ships no sample files, every sound is made from these parts.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Every multiply and add rounded on its own, also where the compiler would
// fuse them (clang's and g++'s default, at compile time or on CPUs with FMA):
// a seed then gives the same samples from every compiler and on every device.
#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

namespace topple::synth {

// xorshift32: tiny, fast and identical everywhere.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : s_(seed ? seed : 0x9E3779B9u) {}
    std::uint32_t Next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }
    // Uniform in [0, 1) and [-1, 1), from the top 24 bits.
    float Unit() { return static_cast<float>(Next() >> 8) * (1.f / 16777216.f); }
    float Bipolar() { return Unit() * 2.f - 1.f; }

private:
    std::uint32_t s_;
};

// Wraps a phase given in cycles to [0, 1).
inline float Wrap01(float p) {
    int i = static_cast<int>(p);
    if (p < static_cast<float>(i)) --i;
    return p - static_cast<float>(i);
}

namespace detail {
constexpr int kSineSize = 4096;
struct SineTable {
    float v[kSineSize + 1];
};
// sin(2*pi*x) for x in [-0.25, 0.25] by its Taylor series, in double.
constexpr double SinQuarter(double x) {
    const double t = x * 6.283185307179586476925;
    const double t2 = t * t;
    double term = t, sum = t;
    for (int k = 1; k <= 10; ++k) {
        term *= -t2 / ((2 * k) * (2 * k + 1));
        sum += term;
    }
    return sum;
}
constexpr SineTable MakeSineTable() {
    SineTable t{};
    for (int i = 0; i <= kSineSize; ++i) {
        const double p = static_cast<double>(i % kSineSize) / kSineSize;
        const double x = p < 0.25 ? p : (p < 0.75 ? 0.5 - p : p - 1.0);
        t.v[i] = static_cast<float>(SinQuarter(x));
    }
    return t;
}
// Built by the compiler, so every build holds the same numbers.
inline constexpr SineTable kSine = MakeSineTable();
}  // namespace detail

// sin(2*pi*phase) for a phase in cycles: a table with linear interpolation
// (error below 3e-7), several times faster here than a polynomial.
inline float Sin01(float phase) {
    const float x = phase * static_cast<float>(detail::kSineSize);
    int i = static_cast<int>(x);
    if (x < static_cast<float>(i)) --i;
    const float frac = x - static_cast<float>(i);
    const int k = i & (detail::kSineSize - 1);
    const float a = detail::kSine.v[k];
    return a + (detail::kSine.v[k + 1] - a) * frac;
}

// Phases as 32-bit integers (a full cycle is 2^32): they wrap by themselves,
// and stepping one is a single integer add.
constexpr float kPhaseScale = 4294967296.f;
inline std::uint32_t PhaseInc(float cyclesPerSample) {
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(cyclesPerSample * kPhaseScale));
}
inline float SinPhase(std::uint32_t ph) {
    static_assert(detail::kSineSize == 4096, "the top 12 bits index the table");
    const std::uint32_t k = ph >> 20;
    const float frac = static_cast<float>(ph & 0xFFFFFu) * (1.f / 1048576.f);
    const float a = detail::kSine.v[k];
    return a + (detail::kSine.v[k + 1] - a) * frac;
}

// Band-limited step correction (polyBLEP) for phase p in [0,1), increment dt.
inline float PolyBlep(float p, float dt) {
    if (p < dt) {
        const float x = p / dt;
        return x + x - x * x - 1.f;
    }
    if (p > 1.f - dt) {
        const float x = (p - 1.f) / dt;
        return x * x + x + x + 1.f;
    }
    return 0.f;
}
inline float Saw(float p, float dt) { return 2.f * p - 1.f - PolyBlep(p, dt); }
inline float Pulse(float p, float dt, float width) {
    float v = p < width ? 1.f : -1.f;
    v += PolyBlep(p, dt);
    v -= PolyBlep(Wrap01(p + 1.f - width), dt);
    return v - (2.f * width - 1.f);  // without its DC offset
}
inline float Triangle(float p) { return p < 0.5f ? 4.f * p - 1.f : 3.f - 4.f * p; }

// v *= k for an exponential decay, snapped to 0 once inaudible: left alone
// it would sink into denormal numbers, which are very slow to compute with.
inline void Decay(float& v, float k) {
    v *= k;
    if (v < 1e-15f && v > -1e-15f) v = 0.f;
}

// tanh-like saturation: slope 1 at 0, exactly +-1 from |x| >= 3.
inline float Saturate(float x) {
    if (x >= 3.f) return 1.f;
    if (x <= -3.f) return -1.f;
    const float x2 = x * x;
    return x * (27.f + x2) / (27.f + 9.f * x2);
}

// e^x by range reduction and a Taylor series, in double.
double Exp(double x);
// Per-sample factor that decays by e in `seconds`.
float DecayFactor(float seconds, int rate);
// Equal-tempered pitch, A4 = MIDI 69 = 440 Hz.
double MidiHz(int midi);
// Frequency ratio of a number of semitones (may be fractional).
double SemitoneRatio(double semitones);

struct OnePoleLowPass {
    float a = 1.f, z = 0.f;
    void SetCutoff(float hz, int rate);
    float operator()(float x) { return z += a * (x - z); }
};
struct OnePoleHighPass {
    OnePoleLowPass lp;
    void SetCutoff(float hz, int rate) { lp.SetCutoff(hz, rate); }
    float operator()(float x) { return x - lp(x); }
};

// State-variable filter (trapezoidal, stable at any cutoff below Nyquist).
struct Svf {
    float g = 0.f, k = 1.f, a1 = 0.f, a2 = 0.f, a3 = 0.f;
    float ic1 = 0.f, ic2 = 0.f;
    float low = 0.f, band = 0.f, high = 0.f;
    void Set(float hz, float q, int rate);
    void operator()(float x) {
        const float v3 = x - ic2;
        const float v1 = a1 * ic1 + a2 * v3;
        const float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.f * v1 - ic1;
        ic2 = 2.f * v2 - ic2;
        low = v2;
        band = v1;
        high = x - k * v1 - v2;
    }
};

// A synthesiser voice setting used for every pitched note in the game.
struct Patch {
    enum class Wave { Sine, Triangle, Saw, Pulse, Fm };
    Wave wave = Wave::Sine;
    float pulseWidth = 0.5f;
    float detuneCents = 0.f;  // a second oscillator this far up (0: none)
    float subLevel = 0.f;     // sine an octave below
    // Fm: sin(carrier + index(t) * sin(ratio * carrier)), index decaying
    // from fmIndex to fmIndexFloor with time constant fmIndexDecay.
    float fmRatio = 1.f, fmIndex = 0.f, fmIndexFloor = 0.f, fmIndexDecay = 0.1f;
    // Envelope, seconds; decay and release are time constants.
    float attack = 0.005f, decay = 0.2f, sustain = 0.7f, release = 0.1f;
    // Low-pass (0 = none): cutoff + cutoffEnv * e^(-t / cutoffDecay).
    float cutoff = 0.f, cutoffEnv = 0.f, cutoffDecay = 0.1f, resonance = 0.7f;
    // Vibrato in semitones, starting after vibratoDelay seconds.
    float vibratoDepth = 0.f, vibratoRate = 5.f, vibratoDelay = 0.2f;
    // Pitch starts this many semitones off and glides in (brass scoop, drop).
    float bendSemitones = 0.f, bendTime = 0.03f;
    float gain = 1.f;
};

// Samples a note held for `gate` samples sounds for, release included.
long NoteLength(const Patch& patch, long gate, int rate);

// Adds one note to `buf`, starting at sample `start` and held for `gate`
// samples (then released). With wrap set the buffer is a loop: a note that
// runs past the end continues at the start.
void RenderNote(const Patch& patch, double hz, long start, long gate, float velocity,
                std::span<float> buf, int rate, bool wrap);

// Drum and percussion hits, rendered once and mixed in as samples.
std::vector<float> Kick(int rate, float startHz = 150.f, float endHz = 48.f, float length = 0.32f);
std::vector<float> Snare(int rate, std::uint32_t seed, float tone = 185.f, float length = 0.2f);
std::vector<float> Clap(int rate, std::uint32_t seed);
std::vector<float> HiHat(int rate, std::uint32_t seed, float length);
std::vector<float> Crash(int rate, std::uint32_t seed, float length);

// Adds `hit` * gain into `buf` at `start`; with wrap the tail continues at the start.
void AddAt(std::span<float> buf, std::span<const float> hit, long start, float gain, bool wrap);

float Peak(std::span<const float> buf);
// Scales so that the largest magnitude is `peak`.
void NormalisePeak(std::span<float> buf, float peak);
// Fades the first and last `seconds` linearly (keeps clip edges click-free).
void FadeEdges(std::span<float> buf, int rate, float inSeconds, float outSeconds);

// Feedback echo on a loop buffer: every repeat `delay` samples later,
// `feedback` quieter and darker. The loop is processed as a circle, so the
// echoes of the end sound at the start.
void LoopEcho(std::span<float> buf, long delay, float feedback, float wet, float dampHz, int rate);
// One-pole low-pass over a loop buffer as a circle (no seam at the wrap).
void LoopLowPass(std::span<float> buf, float hz, int rate);

// The same two passes a share at a time, in place: Run(buf, count) processes
// up to `count` samples and returns true once the whole buffer is done. The
// echo keeps only its last `delay` samples besides the buffer itself.
class LoopEchoPass {
public:
    LoopEchoPass(long delay, float feedback, float wet, float dampHz, int rate);
    bool Run(std::span<float> buf, long count);

private:
    long delay_;
    float feedback_, wet_;
    OnePoleLowPass damp_;
    std::vector<float> recent_;  // the echo's last `delay` samples
    long done_ = 0;              // samples processed over both laps round the circle
};
class LoopLowPassPass {
public:
    LoopLowPassPass(float hz, int rate);
    bool Run(std::span<float> buf, long count);

private:
    OnePoleLowPass lp_;
    int rate_;
    bool warm_ = false;
    std::size_t done_ = 0;
};

}  // namespace topple::synth
