/*
 * Synthesises notes and drum hits as float samples and finishes looped buffers with echo,
 * low-pass, fades and level changes. RenderNote adds a note straight into a caller's buffer,
 * passing each 64-sample block through envelope, pitch, oscillator, filter and mixing stages. The
 * drum functions return a fresh mono buffer instead, which AddAt can mix in at a position,
 * wrapping round the end for loops. The two loop passes keep their position and filter state
 * between Run calls, so a long buffer can be processed in slices until Run returns true.
 * Exponentials go through the local Exp, which needs only floor and ldexp from the math library.
 */
#include "presentation/sound_synth.h"

#include <algorithm>
#include <cmath>

namespace topple::synth {

// Splits x into k*ln2 + r, sums the Taylor series of e^r, then scales by 2^k. For x = 1, k is 1
// and r is 0.30685; the series gives 1.35914 and doubling it gives 2.71828.
double Exp(double x) {
    if (x < -700.0) return 0.0;
    // Capping here keeps the result finite, at about 1e304, where a larger x would soon overflow a
    // double.
    if (x > 700.0) x = 700.0;
    // ln2 is held as a coarse part and a small remainder, so that subtracting k*ln2 loses almost
    // no precision when x is large.
    constexpr double ln2Hi = 6.93147180369123816490e-01;
    constexpr double ln2Lo = 1.90821492927058770002e-10;
    constexpr double invLn2 = 1.44269504088896338700e+00;
    const double k = std::floor(x * invLn2 + 0.5);
    const double r = (x - k * ln2Hi) - k * ln2Lo;  // |r| <= ln2 / 2
    double sum = 1.0, term = 1.0;
    // With |r| at most 0.347, the first term left out, r^15/15!, is about 1e-19, below what a
    // double near 1 can resolve.
    for (int n = 1; n <= 14; ++n) {
        term *= r / n;
        sum += term;
    }
    return std::ldexp(sum, static_cast<int>(k));
}

// Gives the per-sample multiplier that brings a level down to 1/e after the given time. For 0.01 s
// at 48000 Hz that is e^(-1/480), about 0.99792.
float DecayFactor(float seconds, int rate) {
    // The negated test also catches NaN. A factor of zero makes the curve vanish after its first
    // sample.
    if (!(seconds > 0.f)) return 0.f;
    return static_cast<float>(Exp(-1.0 / (static_cast<double>(seconds) * rate)));
}

// Each semitone adds ln2/12 to the exponent, so 12 gives a ratio of 2 and -12 gives 0.5.
double SemitoneRatio(double semitones) { return Exp(semitones * (0.69314718055994530942 / 12.0)); }

double MidiHz(int midi) {
    // 2^(k/12) written out, so pitches don't depend on a math library.
    static constexpr double kSemis[12] = {
        1.0,
        1.0594630943592953,
        1.122462048309373,
        1.189207115002721,
        1.2599210498948732,
        1.3348398541700344,
        1.4142135623730951,
        1.4983070768766815,
        1.5874010519681994,
        1.681792830507429,
        1.7817974362806785,
        1.8877486253633868,
    };
    const int rel = midi - 69;
    // Rounds towards minus infinity, because plain integer division would round negative values up
    // and make semi negative. Note 60 has rel = -9, so octave is -1 and semi is 3: 440 * 1.1892 /
    // 2 = 261.63 Hz.
    int octave = rel >= 0 ? rel / 12 : -((-rel + 11) / 12);
    const int semi = rel - octave * 12;
    return std::ldexp(440.0 * kSemis[semi], octave);
}

void OnePoleLowPass::SetCutoff(float hz, int rate) {
    // The coefficient approaches 1 as the cutoff rises: 1000 Hz at 48000 Hz gives 1 - e^(-0.1309),
    // about 0.123.
    a = static_cast<float>(1.0 - Exp(-2.0 * 3.14159265358979323846 * hz / rate));
}

void Svf::Set(float hz, float q, int rate) {
    const float limit = 0.45f * static_cast<float>(rate);
    // The tangent below grows without bound towards half the sample rate, so the cutoff stops at
    // 0.45 of the rate. std::clamp needs its bounds in order, which holds for rates of 23 Hz and
    // up.
    hz = std::clamp(hz, 10.f, limit);
    const float ph = hz / (2.f * static_cast<float>(rate));  // tan(pi*f/fs) = sin/cos of this phase
    // A quarter turn added to the phase turns the sine into a cosine, so the quotient is the
    // tangent.
    g = Sin01(ph) / Sin01(ph + 0.25f);
    // The floor on q prevents a division by zero and holds k to at most 10.
    k = 1.f / std::max(q, 0.1f);
    a1 = 1.f / (1.f + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
}

namespace {

// RenderNote works in blocks, one stage at a time, and keeps long chains of
// dependent arithmetic out of its loops (integer phases, envelopes from
// tables of powers): most of the start-up cost of the music is here.
constexpr int kBlock = 64;
constexpr int kFilterStep = 16;  // samples between filter-envelope updates
constexpr float kPhaseToUnit = 1.f / 4294967296.f;

// k^0 .. k^kBlock, for exponential curves without a multiply chain.
struct Powers {
    // One entry more than a block, since Advance may move a full kBlock samples and then needs
    // k^kBlock.
    float v[kBlock + 1];
    explicit Powers(float k) {
        v[0] = 1.f;
        for (int j = 1; j <= kBlock; ++j) v[j] = v[j - 1] * k;
    }
};

// An exponential k^e sampled at e = first, first+1, ... within a block.
struct Curve {
    Powers pw;
    float base = 1.f;  // k^first
    long first = 0;
    explicit Curve(float k) : pw(k) {}
    // Valid only for e from first to first + kBlock; anything else reads outside the table.
    float At(long e) const { return base * pw.v[e - first]; }
    // Moves `first` on to `to` (at most kBlock further).
    void Advance(long to) {
        // Makes repeated calls with the same position harmless, as happens while a curve waits at
        // 0 for its stage to begin.
        if (to <= first) return;
        base *= pw.v[to - first];
        // Cuts the tail to exact zero long before it reaches the subnormal range, where arithmetic
        // can be very slow. The curve stays at zero from then on.
        if (base < 1e-15f) base = 0.f;
        first = to;
    }
};

// Trapezoidal state-variable low-pass written as a 2x2 state update, which
// keeps the loop-carried chain short.
struct LowPass2 {
    // These defaults ignore the input and give silence, so Set has to run before the first sample.
    float m11 = 1, m12 = 0, m21 = 0, m22 = 1, b1 = 0, b2 = 0, c1 = 0, c2 = 1, d = 0;
    float ic1 = 0, ic2 = 0;
    // Replaces the coefficients but leaves ic1 and ic2 alone, so the cutoff can move during a note
    // without restarting the filter.
    void Set(float hz, float q, int rate) {
        Svf s;
        s.Set(hz, q, rate);
        // These come from substituting v1 = a1*ic1 + a2*(x - ic2) and v2 = ic2 + a2*ic1 + a3*(x -
        // ic2) into the updates ic1' = 2*v1 - ic1 and ic2' = 2*v2 - ic2. The output is v2.
        m11 = 2.f * s.a1 - 1.f;
        m12 = -2.f * s.a2;
        b1 = 2.f * s.a2;
        m21 = 2.f * s.a2;
        m22 = 1.f - 2.f * s.a3;
        b2 = 2.f * s.a3;
        c1 = s.a2;
        c2 = 1.f - s.a3;
        d = s.a3;
    }
    float operator()(float x) {
        const float low = c1 * ic1 + c2 * ic2 + d * x;
        // Both new states are worked out from the old pair before either is stored; writing ic1
        // early would corrupt n2.
        const float n1 = m11 * ic1 + m12 * ic2 + b1 * x;
        const float n2 = m21 * ic1 + m22 * ic2 + b2 * x;
        ic1 = n1;
        ic2 = n2;
        return low;
    }
};

// One oscillator over a block: writes out[0..count) and advances the phase.
void Oscillate(const Patch& p, std::uint32_t& ph, std::uint32_t& modPh, const std::uint32_t* inc,
               const float* dt, int count, float* out, const float* fmIndex) {
    // Only the Fm case reads fmIndex and modPh, which is why RenderNote fills the index table for
    // that wave alone. Phases are 32-bit fractions of a turn and wrap by unsigned overflow.
    switch (p.wave) {
        case Patch::Wave::Sine:
            for (int j = 0; j < count; ++j) {
                out[j] = SinPhase(ph);
                ph += inc[j];
            }
            break;
        case Patch::Wave::Triangle:
            for (int j = 0; j < count; ++j) {
                out[j] = Triangle(static_cast<float>(ph) * kPhaseToUnit);
                ph += inc[j];
            }
            break;
        case Patch::Wave::Saw:
            for (int j = 0; j < count; ++j) {
                // Dropping the low 8 bits leaves 24, which a float holds exactly, so the phase
                // stays below 1. Converting all 32 bits could round up to 1.
                out[j] = Saw(static_cast<float>(ph >> 8) * (1.f / 16777216.f), dt[j]);
                ph += inc[j];
            }
            break;
        case Patch::Wave::Pulse:
            for (int j = 0; j < count; ++j) {
                out[j] = Pulse(static_cast<float>(ph >> 8) * (1.f / 16777216.f), dt[j], p.pulseWidth);
                ph += inc[j];
            }
            break;
        case Patch::Wave::Fm:
            // The modulator runs on its own phase at fmRatio times the
            // carrier's; its output shifts the carrier's phase.
            for (int j = 0; j < count; ++j) {
                const float shift = fmIndex[j] * SinPhase(modPh) * kPhaseScale;
                // The shift may be negative, and converting a negative float directly to unsigned
                // is undefined. Going through int64 makes it wrap modulo 2^32, which moves the
                // phase backwards.
                out[j] = SinPhase(ph + static_cast<std::uint32_t>(static_cast<std::int64_t>(shift)));
                ph += inc[j];
                // Derived from this sample's dt, so the modulator follows bend and vibrato along
                // with the carrier.
                modPh += PhaseInc(dt[j] * p.fmRatio);
            }
            break;
    }
}

}  // namespace

// Length in samples, with the gate raised to at least 1 and five release time constants added. A
// gate of 48000 with a 0.1 s release at 48000 Hz gives about 72000. RenderNote takes its own
// length from here, and its 2 ms release floor must match this one.
long NoteLength(const Patch& p, long gate, int rate) {
    // Released notes fall by e^-5 (-43 dB), the last stretch faded linearly.
    const float relTau = std::max(p.release, 0.002f);
    return std::max(gate, 1L) + static_cast<long>(relTau * 5.f * static_cast<float>(rate));
}

// Adds the note to what buf already holds. Phases, curves and filter state carry over from block
// to block, so the block size does not show in the envelope or pitch.
void RenderNote(const Patch& patch, double hz, long start, long gate, float velocity,
                std::span<float> buf, int rate, bool wrap) {
    const Patch p = patch;  // a local copy: stores into buf cannot alias it
    const long size = static_cast<long>(buf.size());
    if (size == 0 || hz <= 0.0 || velocity <= 0.f) return;
    const float fr = static_cast<float>(rate);
    // At least one sample, because the attack ramp divides by this.
    const long attackS = std::max(1L, static_cast<long>(p.attack * fr));
    gate = std::max(gate, 1L);
    const float relTau = std::max(p.release, 0.002f);
    // One release time constant, so the linear fade covers the last fifth of the release.
    const long fadeS = std::max(1L, static_cast<long>(relTau * fr));
    const long total = NoteLength(p, gate, rate);
    // cutPart is stepped once per kFilterStep samples, so its time is divided by that number: one
    // step then decays as much as 16 single-sample steps.
    const float cutStepK = DecayFactor(std::max(p.cutoffDecay, 0.001f) / kFilterStep, rate);
    const float bendK = DecayFactor(std::max(p.bendTime, 0.001f), rate);
    const float vibDelayS = p.vibratoDelay * fr;
    const std::uint32_t vibInc = PhaseInc(p.vibratoRate / fr);
    // Vibrato depth grows from nothing to full over 0.3 s once its delay has passed.
    const float vibRamp = 1.f / (0.3f * fr);
    // dt is in cycles per sample; 0.5 is half the sample rate, the highest pitch the samples can
    // carry.
    const float baseDt = std::min(static_cast<float>(hz / rate), 0.5f);
    // Zero doubles as the mark for no second oscillator. A detune of 10 cents gives a ratio of
    // about 1.0058.
    const float detune = p.detuneCents != 0.f ? static_cast<float>(SemitoneRatio(p.detuneCents / 100.0)) : 0.f;
    const bool pitchMoves = p.bendSemitones != 0.f || p.vibratoDepth > 0.f;
    const bool filtered = p.cutoff > 0.f;
    const bool fm = p.wave == Patch::Wave::Fm;
    const float amp = p.gain * velocity;

    Curve decay(DecayFactor(std::max(p.decay, 0.001f), rate));
    Curve release(DecayFactor(relTau, rate));
    Curve fmCurve(DecayFactor(std::max(p.fmIndexDecay, 0.001f), rate));
    float relLevel = 0.f;  // level when the gate closed
    float cutPart = 1.f, bend = p.bendSemitones;
    // ph2 starts a quarter turn ahead, so the two detuned oscillators do not begin in step.
    std::uint32_t ph = 0, ph2 = 0x40000000u, phSub = 0, vib = 0, modPh = 0, modPh2 = 0;
    LowPass2 filter;
    // Without a cutoff envelope this is the only time the coefficients are set.
    if (filtered) filter.Set(p.cutoff + p.cutoffEnv, p.resonance, rate);

    float envB[kBlock], dtB[kBlock], dt2B[kBlock], fmB[kBlock], s[kBlock], s2[kBlock];
    std::uint32_t incB[kBlock], inc2B[kBlock];
    long idx = start;
    if (wrap) {
        // The remainder keeps the sign of start, hence the correction: with size 100, a start of
        // -30 lands on 70.
        idx %= size;
        if (idx < 0) idx += size;
    }
    for (long n0 = 0; n0 < total; n0 += kBlock) {
        const int count = static_cast<int>(std::min<long>(kBlock, total - n0));
        const long n1 = n0 + count;
        // Each curve must be moved on before At is used in this block. The clamp holds it at
        // exponent 0 until its stage starts, and later steps never exceed kBlock.
        decay.Advance(std::max(0L, n0 - attackS));
        release.Advance(std::max(0L, n0 - gate));

        // Envelope: linear attack, exponential decay to sustain, exponential release.
        for (int j = 0; j < count; ++j) {
            const long n = n0 + j;
            float env;
            if (n < gate) {
                env = n < attackS ? static_cast<float>(n) / static_cast<float>(attackS)
                                  : p.sustain + (1.f - p.sustain) * decay.At(n - attackS);
            } else {
                // Captures the level at the moment of release so that the fall continues from
                // there without a jump. A gate of 100 inside a 400-sample attack releases from
                // 0.25.
                if (n == gate) {
                    relLevel = gate <= attackS ? static_cast<float>(gate) / static_cast<float>(attackS)
                                               : p.sustain + (1.f - p.sustain) * decay.At(gate - attackS);
                }
                env = relLevel * release.At(n - gate);
                const long left = total - n;
                if (left < fadeS) env *= static_cast<float>(left) / static_cast<float>(fadeS);
            }
            envB[j] = env * amp;
        }
        (void)n1;

        // Pitch: a scoop or drop at the start, vibrato later.
        if (pitchMoves) {
            for (int j = 0; j < count; ++j) {
                float dt = baseDt;
                if (bend != 0.f) {
                    dt *= 1.f + bend * 0.0577623f;  // 2^(s/12) ~ 1 + s*ln2/12 for small s
                    Decay(bend, bendK);
                }
                const float n = static_cast<float>(n0 + j);
                // The vibrato phase stands still until the delay is over, so the wobble starts
                // from phase 0 with depth near 0 and the pitch does not jump.
                if (p.vibratoDepth > 0.f && n > vibDelayS) {
                    const float depth = std::min(1.f, (n - vibDelayS) * vibRamp);
                    dt *= 1.f + p.vibratoDepth * 0.0577623f * depth * SinPhase(vib);
                    vib += vibInc;
                }
                // Bend and vibrato can push the pitch above the earlier cap, so it is applied
                // again.
                dtB[j] = std::min(dt, 0.5f);
                incB[j] = PhaseInc(dtB[j]);
            }
        } else {
            const std::uint32_t inc = PhaseInc(baseDt);
            for (int j = 0; j < count; ++j) {
                dtB[j] = baseDt;
                incB[j] = inc;
            }
        }
        if (fm) {
            fmCurve.Advance(n0);
            for (int j = 0; j < count; ++j)
                fmB[j] = p.fmIndexFloor + (p.fmIndex - p.fmIndexFloor) * fmCurve.At(n0 + j);
        }

        Oscillate(p, ph, modPh, incB, dtB, count, s, fmB);
        if (detune != 0.f) {
            for (int j = 0; j < count; ++j) {
                dt2B[j] = std::min(dtB[j] * detune, 0.5f);
                inc2B[j] = PhaseInc(dt2B[j]);
            }
            Oscillate(p, ph2, modPh2, inc2B, dt2B, count, s2, fmB);
            // Averaging the two keeps the level within the range of a single oscillator.
            for (int j = 0; j < count; ++j) s[j] = 0.5f * (s[j] + s2[j]);
        }
        if (p.subLevel > 0.f) {
            for (int j = 0; j < count; ++j) {
                s[j] += p.subLevel * SinPhase(phSub);
                // Half of the main increment puts the sub an octave lower, and it follows bend and
                // vibrato too.
                phSub += incB[j] >> 1;
            }
        }

        if (filtered) {
            // kBlock is a multiple of kFilterStep, so only the note's last step can be short and
            // the cutoff envelope keeps even time across blocks.
            for (int j0 = 0; j0 < count; j0 += kFilterStep) {
                if (p.cutoffEnv != 0.f) {
                    filter.Set(p.cutoff + p.cutoffEnv * cutPart, p.resonance, rate);
                    Decay(cutPart, cutStepK);
                }
                const int j1 = std::min(count, j0 + kFilterStep);
                for (int j = j0; j < j1; ++j) s[j] = filter(s[j]);
            }
        }

        // Into the buffer, in at most two runs when the note crosses the wrap.
        int j = 0;
        while (j < count) {
            if (idx >= size) {
                // Without wrapping, the rest of a note that passes the end of the buffer is
                // dropped.
                if (!wrap) return;
                idx = 0;
            }
            // With 1000 samples, idx 980 and a full block, the first run adds 20 samples and the
            // second adds 44 from the start.
            const int run = static_cast<int>(std::min<long>(count - j, size - idx));
            float* out = buf.data() + idx;
            for (int k = 0; k < run; ++k) out[k] += s[j + k] * envB[j + k];
            j += run;
            idx += run;
        }
    }
}

// A sine whose pitch falls from startHz towards endHz with a 35 ms time constant, plus a 4 ms
// click. The body decays over 0.35 of the length, which leaves about 6% at the end for the closing
// fade to remove.
std::vector<float> Kick(int rate, float startHz, float endHz, float length) {
    const long n = static_cast<long>(length * rate);
    std::vector<float> out(static_cast<std::size_t>(n));
    const float pitchK = DecayFactor(0.035f, rate);
    const float ampK = DecayFactor(length * 0.35f, rate);
    const float clickK = DecayFactor(0.004f, rate);
    float ph = 0.f, sweep = 1.f, amp = 1.f, click = 1.f;
    for (long i = 0; i < n; ++i) {
        const float hz = endHz + (startHz - endHz) * sweep;
        Decay(sweep, pitchK);
        // The click runs at exactly three times the phase, so it stays continuous when ph wraps
        // from 1 to 0.
        float s = Sin01(ph) * amp + 0.35f * click * Sin01(ph * 3.f);
        ph = Wrap01(ph + hz / static_cast<float>(rate));
        Decay(amp, ampK);
        Decay(click, clickK);
        const float attack = std::min(1.f, static_cast<float>(i) / (0.0015f * rate));
        const float end = std::min(1.f, static_cast<float>(n - i) / (0.01f * rate));
        out[static_cast<std::size_t>(i)] = Saturate(1.4f * s) * attack * end;
    }
    return out;
}

// Mixes filtered noise, which lasts in proportion to length, with a sine at tone Hz that has a
// fixed 45 ms decay. Short ramps at both ends avoid clicks.
std::vector<float> Snare(int rate, std::uint32_t seed, float tone, float length) {
    const long n = static_cast<long>(length * rate);
    std::vector<float> out(static_cast<std::size_t>(n));
    Noise noise(seed);
    Svf bp;
    // The cap keeps the centre below half the rate when the rate is low: at 8000 Hz it becomes
    // 3200.
    bp.Set(std::min(3800.f, 0.4f * rate), 0.8f, rate);
    const float noiseK = DecayFactor(length * 0.3f, rate);
    const float toneK = DecayFactor(0.045f, rate);
    float ph = 0.f, na = 1.f, ta = 1.f;
    for (long i = 0; i < n; ++i) {
        // The return value is not needed; the call updates the band and high outputs read on the
        // next line.
        bp(noise.Bipolar());
        float s = 0.9f * (bp.band + 0.5f * bp.high) * na + 0.6f * Sin01(ph) * ta;
        ph = Wrap01(ph + tone / static_cast<float>(rate));
        Decay(na, noiseK);
        Decay(ta, toneK);
        const float attack = std::min(1.f, static_cast<float>(i) / (0.001f * rate));
        const float end = std::min(1.f, static_cast<float>(n - i) / (0.01f * rate));
        out[static_cast<std::size_t>(i)] = s * attack * end;
    }
    return out;
}

std::vector<float> Clap(int rate, std::uint32_t seed) {
    const long n = static_cast<long>(0.22f * rate);
    std::vector<float> out(static_cast<std::size_t>(n));
    Noise noise(seed);
    Svf bp;
    bp.Set(std::min(1500.f, 0.4f * rate), 1.2f, rate);
    const float burstK = DecayFactor(0.006f, rate);
    const float tailK = DecayFactor(0.05f, rate);
    const long gap = static_cast<long>(0.009f * rate);
    float tail = 1.f, burst = 1.f;
    for (long i = 0; i < n; ++i) {
        // Three quick bursts and a tail: hands meeting a little apart.
        float env;
        if (i < 3 * gap) {
            // Restarts the burst every 9 ms, by which time it has fallen to about 22%. If gap is 0
            // the enclosing branch is never entered, so the remainder cannot divide by zero.
            if (i % gap == 0) burst = 1.f;
            env = burst;
            Decay(burst, burstK);
        } else {
            // The tail does not decay during the bursts, so it begins at full level when they end.
            env = tail;
            Decay(tail, tailK);
        }
        bp(noise.Bipolar());
        const float end = std::min(1.f, static_cast<float>(n - i) / (0.01f * rate));
        out[static_cast<std::size_t>(i)] = 1.6f * bp.band * env * end;
    }
    return out;
}

// High-passed noise with a resonant band mixed in on top. There is no attack ramp, so the hit
// starts at full strength.
std::vector<float> HiHat(int rate, std::uint32_t seed, float length) {
    const long n = static_cast<long>(length * rate);
    std::vector<float> out(static_cast<std::size_t>(n));
    Noise noise(seed);
    OnePoleHighPass hp;
    hp.SetCutoff(std::min(7000.f, 0.3f * rate), rate);
    Svf peak;
    peak.Set(std::min(9000.f, 0.42f * rate), 1.5f, rate);
    const float k = DecayFactor(length * 0.3f, rate);
    float a = 1.f;
    for (long i = 0; i < n; ++i) {
        const float h = hp(noise.Bipolar());
        // Fed with the high-passed signal rather than raw noise; only its band output is used
        // below.
        peak(h);
        const float end = std::min(1.f, static_cast<float>(n - i) / (0.005f * rate));
        out[static_cast<std::size_t>(i)] = (0.6f * h + 0.5f * peak.band) * a * end;
        Decay(a, k);
    }
    return out;
}

// High-passed noise with a decay time of a quarter of the length, so under 2% remains at the end,
// and a 50 ms closing fade takes that down.
std::vector<float> Crash(int rate, std::uint32_t seed, float length) {
    const long n = static_cast<long>(length * rate);
    std::vector<float> out(static_cast<std::size_t>(n));
    Noise noise(seed);
    OnePoleHighPass hp;
    hp.SetCutoff(std::min(3000.f, 0.3f * rate), rate);
    const float k = DecayFactor(length * 0.25f, rate);
    float a = 1.f;
    for (long i = 0; i < n; ++i) {
        const float attack = std::min(1.f, static_cast<float>(i) / (0.002f * rate));
        const float end = std::min(1.f, static_cast<float>(n - i) / (0.05f * rate));
        out[static_cast<std::size_t>(i)] = hp(noise.Bipolar()) * a * attack * end;
        Decay(a, k);
    }
    return out;
}

// Adds hit to buf, scaled by gain. With wrap, a hit longer than the buffer goes round again and
// piles onto itself; without it, the parts before the start and past the end are cut.
void AddAt(std::span<float> buf, std::span<const float> hit, long start, float gain, bool wrap) {
    const long size = static_cast<long>(buf.size());
    const long len = static_cast<long>(hit.size());
    if (size == 0 || len == 0) return;
    long idx = start, from = 0;
    if (wrap) {
        idx %= size;
        if (idx < 0) idx += size;
    } else if (idx < 0) {
        // Skips the part that falls before the buffer: a start of -30 with a 100-sample hit adds
        // its last 70 samples from index 0.
        from = -idx;
        idx = 0;
    }
    // In straight runs (at most one wrap per buffer length), so the loop vectorises.
    while (from < len) {
        if (idx >= size) {
            if (!wrap) return;
            idx = 0;
        }
        const long run = std::min(len - from, size - idx);
        float* out = buf.data() + idx;
        const float* in = hit.data() + from;
        for (long k = 0; k < run; ++k) out[k] += in[k] * gain;
        from += run;
        idx += run;
    }
}

// Largest absolute sample value, or 0 for an empty buffer.
float Peak(std::span<const float> buf) {
    float m = 0.f;
    for (float s : buf) m = std::max(m, std::fabs(s));
    return m;
}

void NormalisePeak(std::span<float> buf, float peak) {
    const float m = Peak(buf);
    // Silence has no peak to scale, and dividing by it would fail, so the buffer is left as it is.
    if (m <= 0.f) return;
    const float g = peak / m;
    for (float& s : buf) s *= g;
}

// Linear ramps that bring the first and last samples to zero. Each is limited to the buffer
// length; where they overlap, both gains apply. A ramp of zero samples skips its loop, so nothing
// divides by zero.
void FadeEdges(std::span<float> buf, int rate, float inSeconds, float outSeconds) {
    const std::size_t n = buf.size();
    const std::size_t in = std::min(n, static_cast<std::size_t>(inSeconds * rate));
    const std::size_t out = std::min(n, static_cast<std::size_t>(outSeconds * rate));
    for (std::size_t i = 0; i < in; ++i) buf[i] *= static_cast<float>(i) / static_cast<float>(in);
    for (std::size_t i = 0; i < out; ++i) buf[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

// Runs the whole echo in one call; the count is twice the size because the pass makes two laps.
void LoopEcho(std::span<float> buf, long delay, float feedback, float wet, float dampHz, int rate) {
    LoopEchoPass pass(delay, feedback, wet, dampHz, rate);
    pass.Run(buf, 2 * static_cast<long>(buf.size()));
}

LoopEchoPass::LoopEchoPass(long delay, float feedback, float wet, float dampHz, int rate)
    : delay_(delay), feedback_(feedback), wet_(wet) {
    damp_.SetCutoff(dampHz, rate);
}

// Processes up to count more samples and returns true once both laps are done. Successive calls
// must pass the same buffer, since the position, damping filter and echo history all carry over.
bool LoopEchoPass::Run(std::span<float> buf, long count) {
    const long n = static_cast<long>(buf.size());
    // A delay outside 1 to n-1 leaves the buffer unchanged and counts as finished.
    if (n == 0 || delay_ <= 0 || delay_ >= n) return true;
    // e[i] = x[i] + feedback * damp(e[i - delay]), taken round the circle
    // twice so that the start hears the echoes of the end; only the second
    // lap is kept. The last `delay` values of e are all it ever reads back.
    if (recent_.empty()) recent_.assign(static_cast<std::size_t>(delay_), 0.f);
    const long total = 2 * n;
    // Each call moves on by at least one sample, so a loop that waits for true will end even with
    // a count of 0.
    const long end = std::min(total, done_ + std::max(count, 1L));
    for (long t = done_; t < end; ++t) {
        const long i = t < n ? t : t - n;
        // The slot still holds e from delay_ samples ago and must be read before it is
        // overwritten. With a delay of 3, t = 7 uses slot 1, last written at t = 4.
        float& slot = recent_[static_cast<std::size_t>(t % delay_)];
        const std::size_t k = static_cast<std::size_t>(i);
        const float e = buf[k] + feedback_ * damp_(slot);
        slot = e;
        // Blends from the dry sample (wet 0) to e (wet 1). Writing waits for the second lap
        // because the first must leave the input intact for it to read again.
        if (t >= n) buf[k] += wet_ * (e - buf[k]);
    }
    done_ = end;
    if (done_ < total) return false;
    // Assigning a new vector gives the memory back, which clear() would not do.
    recent_ = std::vector<float>();
    return true;
}

void LoopLowPass(std::span<float> buf, float hz, int rate) {
    LoopLowPassPass pass(hz, rate);
    pass.Run(buf, static_cast<long>(buf.size()));
}

LoopLowPassPass::LoopLowPassPass(float hz, int rate) : rate_(rate) { lp_.SetCutoff(hz, rate); }

// Filters in place, up to count samples per call, and returns true when the end is reached. As
// with the echo, successive calls must pass the same buffer.
bool LoopLowPassPass::Run(std::span<float> buf, long count) {
    if (buf.empty()) return true;
    if (!warm_) {
        // Settle the filter on the end of the loop first, then run it for real.
        const std::size_t warm = std::min<std::size_t>(buf.size(), static_cast<std::size_t>(rate_ / 10));
        // The outputs are discarded; only the filter state matters, so that the first sample
        // continues from the loop's end without a step at the seam. This has to come before any
        // sample is replaced, as it reads the unfiltered end.
        for (std::size_t i = buf.size() - warm; i < buf.size(); ++i) lp_(buf[i]);
        warm_ = true;
    }
    const std::size_t end = std::min(buf.size(), done_ + static_cast<std::size_t>(std::max(count, 1L)));
    for (std::size_t i = done_; i < end; ++i) buf[i] = lp_(buf[i]);
    done_ = end;
    return done_ == buf.size();
}

}  // namespace topple::synth
