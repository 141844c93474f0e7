#include "presentation/sound_bank.h"

#include <algorithm>
#include <cmath>

#include "presentation/sound_synth.h"

namespace topple {
namespace sounds {

namespace {

using synth::DecayFactor;
using synth::Noise;
using synth::Patch;
using synth::Saturate;
using synth::Sin01;
using synth::Svf;

constexpr int kRate = kEffectRate;
constexpr float kFr = static_cast<float>(kRate);

// An effect's samples, made where the mixer keeps them (SampleBuffer).
using Samples = SampleBuffer<float>;

Samples Silence(float seconds) { return Samples(static_cast<std::size_t>(seconds * kFr), 0.f); }
// Truncates as Silence does, so a time within a clip's length never gives an index beyond its
// size.
long At(float seconds) { return static_cast<long>(seconds * kFr); }

// Fades first and levels afterwards, so the peak is measured on what will be heard. Because the
// result is scaled to kEffectPeak, the gains inside an effect set the balance between its layers,
// not its final loudness.
PcmClip Finish(const std::string& name, Samples s, float fadeOut = 0.005f) {
    synth::FadeEdges(s, kRate, 0.0005f, fadeOut);
    synth::NormalisePeak(s, kEffectPeak);
    PcmClip c;
    c.name = name;
    c.samples = std::move(s);
    c.channels = 1;
    c.sampleRate = kRate;
    return c;
}

// A thud: a sine that drops in pitch, lightly driven.
void AddThud(Samples& s, long start, float fromHz, float toHz, float seconds,
             float gain) {
    // The tail is cut at five decay times, or earlier where the buffer ends.
    const long n = At(seconds * 5.f);
    // The pitch falls in 0.4 of the amplitude's decay time, so most of the drop happens while the
    // thud is still loud.
    const float pitchK = DecayFactor(seconds * 0.4f, kRate);
    const float ampK = DecayFactor(seconds, kRate);
    float ph = 0.f, sweep = 1.f, amp = 1.f;
    for (long i = 0; i < n && start + i < static_cast<long>(s.size()); ++i) {
        // `sweep` runs from 1 towards 0, so the pitch starts at `fromHz` and settles on `toHz`:
        // from 190 to 70, it is 130 Hz when `sweep` is 0.5.
        const float hz = toHz + (fromHz - toHz) * sweep;
        // Ramps up over 1.5 ms so that the thud does not begin with a click.
        const float attack = std::min(1.f, static_cast<float>(i) / (0.0015f * kFr));
        // The drive comes before the envelope, so the tone keeps its colour as it dies away
        // instead of turning purer.
        s[static_cast<std::size_t>(start + i)] += gain * Saturate(1.5f * Sin01(ph)) * amp * attack;
        // The phase is accumulated rather than computed from `i`, so a changing pitch causes no
        // jump in the wave.
        ph = synth::Wrap01(ph + hz / kFr);
        synth::Decay(sweep, pitchK);
        synth::Decay(amp, ampK);
    }
}

// Band-passed noise burst with an exponential decay.
void AddNoiseBurst(Samples& s, long start, float seconds, float hz, float q, float gain,
                   std::uint32_t seed, bool highPass = false) {
    // Noise and filter are local, so each burst starts afresh; layers in one effect take different
    // seeds to keep them from repeating the same noise.
    Noise noise(seed);
    Svf f;
    f.Set(hz, q, kRate);
    const long n = At(seconds * 6.f);
    const float k = DecayFactor(seconds, kRate);
    float amp = 1.f;
    // The second test cuts a burst that would run past the buffer, so callers need not fit its
    // tail.
    for (long i = 0; i < n && start + i < static_cast<long>(s.size()); ++i) {
        f(noise.Bipolar());
        const float attack = std::min(1.f, static_cast<float>(i) / (0.0008f * kFr));
        s[static_cast<std::size_t>(start + i)] += gain * (highPass ? f.high : f.band) * amp * attack;
        synth::Decay(amp, k);
    }
}

// Sum of sine partials {ratio, level, decay seconds}.
struct Partial {
    float ratio, level, decay;
};
void AddPartials(Samples& s, long start, float hz, const std::vector<Partial>& parts,
                 float gain, float attackSeconds = 0.002f) {
    for (const Partial& p : parts) {
        const float cycles = hz * p.ratio / kFr;
        // `cycles` is the frequency per sample, and 0.5 is the highest that can be represented. A
        // partial at 0.45 or above is dropped rather than folding back as a false tone. The bell's
        // top partial, 659.26 x 5.43 or about 3580 Hz, passes at any rate above roughly 7960 Hz.
        if (cycles >= 0.45f) continue;
        const std::uint32_t inc = synth::PhaseInc(cycles);
        const float k = DecayFactor(p.decay, kRate);
        // Limited by the room left after `start` as well as by seven decay times, since the loop
        // below does no bounds check.
        const long n = std::min(static_cast<long>(s.size()) - start, At(p.decay * 7.f));
        const long att = std::max(1L, At(attackSeconds));
        // An unsigned phase wraps by itself on overflow, so unlike the float phase in AddThud it
        // needs no wrapping step.
        std::uint32_t ph = 0;
        float amp = gain * p.level;
        float* out = s.data() + start;
        for (long i = 0; i < n; ++i) {
            const float a = i < att ? static_cast<float>(i) / static_cast<float>(att) : 1.f;
            out[i] += synth::SinPhase(ph) * amp * a;
            ph += inc;
            synth::Decay(amp, k);
        }
    }
}

// The swing of an arm: noise through a band that rises as the arm comes
// round and falls as it passes, loudest just before the middle.
PcmClip Kara() {
    const float len = 0.22f;
    Samples s = Silence(len);
    Noise noise(0x6B617261u);
    Svf low, high;
    const long n = static_cast<long>(s.size());
    for (long i = 0; i < n; ++i) {
        const float x = static_cast<float>(i) / static_cast<float>(n);
        // Sin01 takes its phase in cycles, so this covers half a cycle. The top is where x^0.75 =
        // 0.5, at x of about 0.4, or 0.087 s into the 0.22 s clip.
        const float shape = Sin01(0.5f * std::sqrt(x * std::sqrt(x)));  // x^0.75: 0 -> 1 -> 0, peak near 0.4
        // The filters are retuned every 16 samples to save work; i = 0 qualifies, so they are set
        // before the first sample enters.
        if ((i & 15) == 0) {
            // The lower band moves between 300 and 1800 Hz and the upper one between 800 and 3400
            // Hz, both highest when the swing is loudest.
            low.Set(300.f + 1500.f * shape * shape, 1.4f, kRate);
            high.Set(800.f + 2600.f * shape * shape, 2.0f, kRate);
        }
        // Drawn once and given to both filters, so that they shape the same noise.
        const float w = noise.Bipolar();
        low(w);
        high(w);
        // The cube makes loudness fall off faster than the bands do: at a shape of 0.5 the level
        // is 0.125, while the lower band is still at 675 Hz.
        const float amp = shape * shape * shape;
        s[static_cast<std::size_t>(i)] = amp * (low.band + 0.3f * high.band);
    }
    return Finish("kara", std::move(s), 0.02f);
}

// A landed blow: a low thud for weight, a mid knock for the body and a
// bright slap on top.
PcmClip ColidSE() {
    Samples s = Silence(0.22f);
    AddThud(s, 0, 190.f, 70.f, 0.05f, 0.45f);
    AddPartials(s, 0, 310.f, {{1.f, 0.8f, 0.03f}, {1.58f, 0.4f, 0.018f}}, 1.f, 0.0005f);
    AddNoiseBurst(s, 0, 0.035f, 520.f, 1.1f, 1.6f, 0x636F6C31u);
    AddNoiseBurst(s, 0, 0.012f, 2600.f, 0.7f, 1.8f, 0x636F6C32u, true);
    AddNoiseBurst(s, At(0.004f), 0.01f, 1400.f, 2.5f, 1.0f, 0x636F6C33u);
    // Drives the sum rather than the single layers, so they merge into one blow. It comes before
    // Finish because it changes the peak that Finish levels.
    for (float& v : s) v = Saturate(1.3f * v);
    return Finish("colidSE", std::move(s), 0.03f);
}

// A fighter toppling: a falling whistle with a few bumps as the body turns
// over, then a soft crash on landing.
PcmClip Fall() {
    Samples s = Silence(1.05f);
    // The whistle runs to 0.62 s and the landing starts at 0.60 s, so the two overlap and leave no
    // gap.
    const long whistleEnd = At(0.62f);
    float ph = 0.f, vib = 0.f;
    const float glideK = DecayFactor(0.30f, kRate);
    float glide = 1.f;
    for (long i = 0; i < whistleEnd; ++i) {
        // Glides from 900 Hz towards 260 Hz, with a wobble of 1.2 per cent seven times a second.
        const float hz = (260.f + 640.f * glide) * (1.f + 0.012f * Sin01(vib));
        synth::Decay(glide, glideK);
        vib = synth::Wrap01(vib + 7.f / kFr);
        const float t = static_cast<float>(i) / static_cast<float>(whistleEnd);
        // Rises over the first twelfth of the whistle, then falls with the square of the time
        // left: 0.25 at the halfway point and almost nothing at the end, so the loop can stop
        // without a click.
        const float amp = std::min(1.f, t * 12.f) * (1.f - t) * (1.f - t);
        s[static_cast<std::size_t>(i)] += 0.32f * amp * (Sin01(ph) + 0.25f * synth::Triangle(ph));
        ph += hz / kFr;
        // One subtraction is enough, because the pitch stays below 911 Hz and a step is far less
        // than a whole cycle.
        if (ph >= 1.f) ph -= 1.f;
    }
    // Each pair is a start in seconds and a strength that scales both the thud and its noise.
    const float bumps[][2] = {{0.10f, 0.45f}, {0.24f, 0.55f}, {0.37f, 0.5f}, {0.48f, 0.6f}};
    std::uint32_t seed = 0x66616C6Cu;
    for (const auto& b : bumps) {
        AddThud(s, At(b[0]), 190.f, 85.f, 0.035f, 0.4f * b[1]);
        AddNoiseBurst(s, At(b[0]), 0.03f, 900.f, 0.9f, 0.25f * b[1], seed++);
    }
    // Landing: weight, then a rustling crash that darkens as it settles.
    const long land = At(0.60f);
    AddThud(s, land, 130.f, 48.f, 0.08f, 0.55f);
    Noise noise(0x6C616E64u);
    Svf lp;
    // The crash fills the rest of the buffer, so `t` runs from 0 to 1 over its 0.45 s and the
    // cutoff drops from 3200 towards 500 Hz.
    const long crash = static_cast<long>(s.size()) - land;
    const float k = DecayFactor(0.12f, kRate);
    float amp = 1.f;
    for (long i = 0; i < crash; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(crash);
        if ((i & 15) == 0) lp.Set(3200.f - 2700.f * t, 0.8f, kRate);
        lp(noise.Bipolar());
        const float attack = std::min(1.f, static_cast<float>(i) / (0.003f * kFr));
        s[static_cast<std::size_t>(land + i)] += 0.8f * lp.low * amp * attack;
        synth::Decay(amp, k);
    }
    AddNoiseBurst(s, At(0.71f), 0.02f, 1800.f, 1.5f, 0.18f, 0x64656231u);
    AddNoiseBurst(s, At(0.79f), 0.02f, 1400.f, 1.5f, 0.12f, 0x64656232u);
    return Finish("fall", std::move(s), 0.08f);
}

// A fighter going over the edge of its pedestal: a heavy low drop, the
// knock of the stone under it, and a dull puff of dust that settles.
PcmClip Thud() {
    Samples s = Silence(0.6f);
    AddThud(s, 0, 150.f, 38.f, 0.11f, 0.9f);
    AddThud(s, At(0.012f), 95.f, 45.f, 0.07f, 0.35f);
    AddPartials(s, 0, 210.f, {{1.f, 0.5f, 0.025f}, {1.47f, 0.3f, 0.015f}, {2.3f, 0.12f, 0.01f}}, 1.f, 0.0008f);
    Noise noise(0x74687564u);
    Svf lp;
    lp.Set(700.f, 0.7f, kRate);
    const float k = DecayFactor(0.09f, kRate);
    float amp = 1.f;
    const long n = static_cast<long>(s.size());
    for (long i = 0; i < n; ++i) {
        lp(noise.Bipolar());
        const float attack = std::min(1.f, static_cast<float>(i) / (0.004f * kFr));
        s[static_cast<std::size_t>(i)] += 0.6f * lp.low * amp * attack;
        synth::Decay(amp, k);
    }
    for (float& v : s) v = Saturate(1.4f * v);
    return Finish("thud", std::move(s), 0.12f);
}

// The round bell: a bright struck bell, partials of a tuned bell with a
// slow shimmer (each partial doubled a fraction of a hertz apart).
PcmClip RoundSE() {
    Samples s = Silence(1.7f);
    const float hz = 659.26f;  // E5
    const std::vector<Partial> bell = {
        {0.5f, 0.35f, 1.1f},  {1.0f, 0.55f, 0.85f}, {1.2f, 0.35f, 0.6f},  {1.5f, 0.25f, 0.45f},
        {2.0f, 0.45f, 0.55f}, {2.51f, 0.2f, 0.3f},  {3.01f, 0.16f, 0.22f}, {4.07f, 0.1f, 0.14f},
        {5.43f, 0.06f, 0.08f},
    };
    AddPartials(s, 0, hz, bell, 1.f, 0.001f);
    // The offset grows with each partial's ratio, so the shimmer differs across the bell: the 0.5
    // partial beats at 0.45 Hz and the 2.0 partial at 1.8 Hz.
    AddPartials(s, 0, hz + 0.9f, bell, 0.6f, 0.001f);
    AddNoiseBurst(s, 0, 0.004f, 5000.f, 0.8f, 0.5f, 0x726F756Eu);
    // The slowest partial is still sounding when the 1.7 s buffer ends, so a long fade is needed
    // to close it.
    return Finish("roundSE", std::move(s), 0.3f);
}

// Shared by FightSE and FanfareSE, so a change here alters both. It is returned by value, which
// lets FanfareSE adjust its own copy.
Patch Brass() {
    Patch p;
    p.wave = Patch::Wave::Saw;
    p.detuneCents = 9.f;
    p.attack = 0.012f;
    p.decay = 0.18f;
    p.sustain = 0.55f;
    p.release = 0.09f;
    p.cutoff = 700.f;
    p.cutoffEnv = 4200.f;
    p.cutoffDecay = 0.12f;
    p.resonance = 0.9f;
    p.bendSemitones = -1.2f;
    p.bendTime = 0.025f;
    p.gain = 0.3f;
    return p;
}

// "Fight!": a short pickup and a loud brass stab on a bright chord, with a
// drum hit under it.
PcmClip FightSE() {
    Samples s = Silence(0.8f);
    const Patch brass = Brass();
    for (int m : {57, 61, 64, 69}) {  // A major pickup
        // Let go at 0.06 s, 50 ms before the stab, so the pickup's release leads into it.
        synth::RenderNote(brass, synth::MidiHz(m), 0, At(0.06f), 0.7f, s, kRate, false);
    }
    const long hit = At(0.11f);
    for (int m : {50, 62, 66, 69, 74}) {  // D major, with the low root
        synth::RenderNote(brass, synth::MidiHz(m), hit, At(0.34f), 1.f, s, kRate, false);
    }
    const std::vector<float> kick = synth::Kick(kRate, 160.f, 50.f, 0.3f);
    synth::AddAt(s, kick, hit, 0.55f, false);
    const std::vector<float> crash = synth::Crash(kRate, 0x66696768u, 0.6f);
    synth::AddAt(s, crash, hit, 0.18f, false);
    // As in ColidSE, the whole mix is driven before levelling, so brass and drums press together.
    for (float& v : s) v = Saturate(1.2f * v);
    return Finish("fightSE", std::move(s), 0.1f);
}

// Victory: a rising brass call that lands on a held chord with timpani and
// a cymbal.
PcmClip FanfareSE() {
    Samples s = Silence(2.7f);
    // Short call notes let go quickly; the held ones ring out.
    Patch lead = Brass();
    lead.sustain = 0.75f;
    lead.decay = 0.3f;
    lead.release = 0.06f;
    lead.vibratoDepth = 0.25f;
    lead.vibratoRate = 5.5f;
    lead.vibratoDelay = 0.25f;
    lead.gain = 0.4f;
    // Copied after `lead` is adjusted, so it inherits the vibrato and gain; moving this up would
    // lose them. The low patches are derived in the same way.
    Patch held = lead;
    held.release = 0.25f;
    Patch low = lead;
    low.gain = 0.22f;
    low.cutoff = 500.f;
    low.cutoffEnv = 2500.f;
    low.vibratoDepth = 0.f;
    Patch lowHeld = low;
    lowHeld.release = 0.25f;

    // Despite its name this is the sixteenth that the times below count in: 3 * beat is 0.375 s
    // and 8 * beat is 1 s. The last chord is let go at 2.25 s, leaving 0.45 s of the buffer for
    // its release and the cymbal.
    const float beat = 0.125f;  // a sixteenth at 120 beats a minute
    struct N {
        float at, len;
        int midi;
    };
    const N call[] = {{0, 0.11f, 67},         {beat, 0.11f, 72},     {2 * beat, 0.11f, 76},
                      {3 * beat, 0.34f, 79},  {6 * beat, 0.11f, 76}, {7 * beat, 0.11f, 79},
                      {8 * beat, 1.25f, 84}};
    for (const N& n : call) {
        // Of the call's notes, just the last, at 1.25 s, is long enough to take the ringing patch.
        synth::RenderNote(n.len > 1.f ? held : lead, synth::MidiHz(n.midi), At(n.at), At(n.len), 1.f, s, kRate,
                          false);
    }
    for (int m : {60, 64}) synth::RenderNote(low, synth::MidiHz(m), At(3 * beat), At(0.34f), 0.8f, s, kRate, false);
    for (int m : {65, 69}) synth::RenderNote(low, synth::MidiHz(m), At(6 * beat), At(0.24f), 0.8f, s, kRate, false);
    // Starts and ends with the call's last note, so the whole chord is released together.
    for (int m : {48, 60, 64, 67, 72})
        synth::RenderNote(lowHeld, synth::MidiHz(m), At(8 * beat), At(1.25f), 1.f, s, kRate, false);

    // The timpani come from the kick generator with a much narrower range, 110 to 98 against the
    // 160 to 50 of FightSE, so they keep a sense of pitch.
    const std::vector<float> timp = synth::Kick(kRate, 110.f, 98.f, 0.5f);
    const std::vector<float> timpLow = synth::Kick(kRate, 80.f, 65.f, 0.7f);
    synth::AddAt(s, timp, At(3 * beat), 0.35f, false);
    synth::AddAt(s, timp, At(6 * beat), 0.3f, false);
    synth::AddAt(s, timp, At(7 * beat), 0.35f, false);
    synth::AddAt(s, timpLow, At(8 * beat), 0.4f, false);
    const std::vector<float> crash = synth::Crash(kRate, 0x66616E66u, 1.6f);
    synth::AddAt(s, crash, At(8 * beat), 0.2f, false);
    return Finish("fanfareSE", std::move(s), 0.35f);
}

// A button press: a tiny bright tick over a short woody knock.
PcmClip Click() {
    Samples s = Silence(0.035f);
    AddPartials(s, 0, 1850.f, {{1.f, 0.6f, 0.005f}, {2.3f, 0.25f, 0.003f}}, 1.f, 0.0003f);
    // Seven decay times would be 56 ms, more than the 35 ms buffer, so the knock is cut at its end
    // and the fade in Finish smooths the cut.
    AddPartials(s, 0, 620.f, {{1.f, 0.5f, 0.008f}}, 1.f, 0.0005f);
    AddNoiseBurst(s, 0, 0.0015f, 6000.f, 0.7f, 0.4f, 0x636C6963u, true);
    return Finish("click", std::move(s), 0.008f);
}

// Yes: two bell tones a fifth apart, rising.
PcmClip Accept() {
    Samples s = Silence(0.5f);
    const std::vector<Partial> chime = {{1.f, 0.7f, 0.14f}, {2.f, 0.18f, 0.07f}, {3.f, 0.08f, 0.04f}};
    AddPartials(s, 0, 1046.5f, chime, 0.8f, 0.002f);
    // Enters while the first tone still rings; 1568 / 1046.5 is close to 3 / 2, the fifth.
    AddPartials(s, At(0.085f), 1568.f, chime, 1.f, 0.002f);
    return Finish("accept", std::move(s), 0.06f);
}

// No: two dull bonks, the second lower.
PcmClip Refuse() {
    Samples s = Silence(0.36f);
    Patch bonk;
    bonk.wave = Patch::Wave::Pulse;
    bonk.pulseWidth = 0.3f;
    bonk.attack = 0.004f;
    bonk.decay = 0.06f;
    bonk.sustain = 0.35f;
    bonk.release = 0.03f;
    bonk.cutoff = 500.f;
    bonk.cutoffEnv = 1400.f;
    bonk.cutoffDecay = 0.03f;
    bonk.bendSemitones = 1.5f;
    bonk.bendTime = 0.02f;
    bonk.subLevel = 0.5f;
    bonk.gain = 0.6f;
    synth::RenderNote(bonk, 233.08, 0, At(0.1f), 1.f, s, kRate, false);
    // The first bonk is let go at 0.1 s and this one starts at 0.14 s; with the short release the
    // two stay distinct.
    synth::RenderNote(bonk, 174.61, At(0.14f), At(0.12f), 1.f, s, kRate, false);
    return Finish("refuse", std::move(s), 0.04f);
}

// A coin: one short high ping, soft-edged so that quick repeats don't grate.
PcmClip Coin() {
    Samples s = Silence(0.13f);
    // The 0.5 partial adds a faint octave below the ping, and the 1.2 ms attack is longer than the
    // button click's, which softens the edge.
    AddPartials(s, 0, 2349.3f, {{1.f, 0.8f, 0.035f}, {2.76f, 0.12f, 0.012f}, {0.5f, 0.1f, 0.02f}}, 1.f,
                0.0012f);
    return Finish("coin", std::move(s), 0.03f);
}

// A firework bursting: a low boom, a hiss and a scatter of crackles.
PcmClip HanabiSE() {
    Samples s = Silence(1.1f);
    AddThud(s, 0, 120.f, 42.f, 0.12f, 0.7f);
    AddNoiseBurst(s, 0, 0.09f, 700.f, 0.8f, 0.8f, 0x68616E31u);
    AddNoiseBurst(s, At(0.02f), 0.2f, 3800.f, 0.7f, 0.25f, 0x68616E32u, true);
    static const float kCrackles[][2] = {{0.18f, 0.5f}, {0.24f, 0.35f}, {0.31f, 0.45f}, {0.37f, 0.3f},
                                         {0.45f, 0.35f}, {0.52f, 0.22f}, {0.6f, 0.18f}};
    std::uint32_t seed = 0x68616E40u;
    // Each crackle, given as start and gain, takes the next seed, so no two share the same noise.
    for (const auto& c : kCrackles) AddNoiseBurst(s, At(c[0]), 0.012f, 2600.f, 1.2f, c[1], seed++);
    return Finish("hanabiSE", std::move(s), 0.1f);
}

// A round's winner cheered: a crowd's roar that swells at once and dies
// away, voices shouting up over it, a scatter of claps and a whistle.
PcmClip CheerSE() {
    Samples s = Silence(1.5f);
    const long n = static_cast<long>(s.size());
    // The roar: noise through two vowel-like bands ("ah"), up in 80 ms.
    {
        Noise noise(0x63686565u);
        Svf low, high;
        low.Set(700.f, 1.3f, kRate);
        high.Set(1300.f, 1.8f, kRate);
        const float k = DecayFactor(0.45f, kRate);
        float fall = 1.f;
        for (long i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / kFr;
            const float rise = std::min(1.f, t / 0.08f);
            const float w = noise.Bipolar();
            low(w);
            high(w);
            s[static_cast<std::size_t>(i)] += 0.5f * rise * fall * (low.band + 0.6f * high.band);
            if (t > 0.25f) synth::Decay(fall, k);
        }
    }
    // Voices: "yeah!" from a few throats, each gliding up and falling off,
    // a buzzy tone through the same vowel.
    struct Voice {
        float at, len, hz;
    };
    static const Voice kVoices[] = {{0.00f, 0.55f, 330.f}, {0.03f, 0.62f, 415.f}, {0.06f, 0.5f, 262.f},
                                    {0.10f, 0.7f, 370.f},  {0.15f, 0.45f, 494.f}, {0.22f, 0.6f, 294.f}};
    for (const Voice& v : kVoices) {
        Svf vowel;
        vowel.Set(900.f, 1.1f, kRate);
        const long start = At(v.at), len = At(v.len);
        float ph = 0.f;
        for (long i = 0; i < len && start + i < n; ++i) {
            const float k = static_cast<float>(i) / static_cast<float>(len);
            const float hz = v.hz * (1.f + 0.35f * std::min(1.f, k * 3.f) - 0.2f * k * k);
            const float dt = hz / kFr;
            ph = synth::Wrap01(ph + dt);
            vowel(synth::Saw(ph, dt));
            const float env = std::min(1.f, k * 12.f) * (1.f - k) * (1.f - k);
            s[static_cast<std::size_t>(start + i)] += 0.16f * env * vowel.band;
        }
    }
    // Claps, thickest as the roar peaks.
    static const float kClaps[] = {0.12f, 0.19f, 0.24f, 0.31f, 0.36f, 0.44f, 0.5f, 0.58f, 0.67f, 0.78f, 0.9f};
    std::uint32_t seed = 0x636C6170u;
    for (float at : kClaps) {
        const std::vector<float> clap = synth::Clap(kRate, seed++);
        synth::AddAt(s, clap, At(at), 0.22f - 0.12f * at, false);
    }
    // A fingers whistle from the crowd: up, held, then a drop.
    {
        const long start = At(0.18f), len = At(0.5f);
        float ph = 0.f;
        for (long i = 0; i < len && start + i < n; ++i) {
            const float k = static_cast<float>(i) / static_cast<float>(len);
            const float hz = k < 0.2f    ? 1900.f + 1000.f * (k / 0.2f)
                             : k < 0.75f ? 2900.f
                                         : 2900.f - 900.f * (k - 0.75f) * 4.f;
            ph = synth::Wrap01(ph + hz / kFr);
            const float env = std::min(1.f, k * 20.f) * std::min(1.f, (1.f - k) * 8.f);
            s[static_cast<std::size_t>(start + i)] += 0.12f * env * Sin01(ph);
        }
    }
    return Finish("cheerSE", std::move(s), 0.25f);
}

// The referee's whistle at time-up: one long blast of a pea whistle, its
// tone warbling as the pea rattles, with the breath behind it.
PcmClip TimeUpSE() {
    Samples s = Silence(0.95f);
    const long len = At(0.85f);
    Noise breath(0x77686973u);
    Svf air;
    air.Set(3400.f, 1.4f, kRate);
    float ph = 0.f, rattle = 0.f;
    for (long i = 0; i < len; ++i) {
        const float t = static_cast<float>(i) / kFr;
        const float k = static_cast<float>(i) / static_cast<float>(len);
        rattle = synth::Wrap01(rattle + 31.f / kFr);
        const float trill = Sin01(rattle);
        const float hz = 2950.f * (1.f + 0.035f * trill) * (k < 0.06f ? 0.94f + k : 1.f);
        ph = synth::Wrap01(ph + hz / kFr);
        const float env = std::min(1.f, t / 0.015f) * std::min(1.f, (1.f - k) * 10.f);
        const float tone = Sin01(ph) + 0.22f * Sin01(synth::Wrap01(2.f * ph));
        air(breath.Bipolar());
        s[static_cast<std::size_t>(i)] = 0.45f * env * ((0.8f + 0.2f * trill) * tone + 0.25f * air.band);
    }
    // The chiff of breath as the blast starts: the loudest moment, so that
    // the held tone sits well under the other effects' level.
    AddNoiseBurst(s, 0, 0.012f, 2900.f, 1.2f, 3.2f, 0x63686966u);
    return Finish("timeUpSE", std::move(s), 0.03f);
}

// A fighter bought: the padlock's clack as it springs open, then a rising
// sparkle of chimes.
PcmClip UnlockSE() {
    Samples s = Silence(1.0f);
    // The clack: a bright metal knock and a short snap.
    AddPartials(s, 0, 1650.f, {{1.f, 0.6f, 0.012f}, {1.73f, 0.4f, 0.008f}, {2.91f, 0.25f, 0.005f}}, 1.f, 0.0003f);
    AddNoiseBurst(s, 0, 0.006f, 4200.f, 0.9f, 0.7f, 0x6C6F636Bu, true);
    AddPartials(s, At(0.045f), 2200.f, {{1.f, 0.4f, 0.01f}, {2.4f, 0.2f, 0.006f}}, 1.f, 0.0003f);
    // The sparkle: C6 E6 G6 C7 E7, 55 ms apart, each a small bell.
    const std::vector<Partial> chime = {{1.f, 0.7f, 0.22f}, {2.f, 0.2f, 0.1f}, {3.01f, 0.1f, 0.05f}};
    const float notes[] = {1046.5f, 1318.5f, 1568.f, 2093.f, 2637.f};
    for (int i = 0; i < 5; ++i) {
        const float k = static_cast<float>(i);
        AddPartials(s, At(0.12f + 0.055f * k), notes[i], chime, 0.55f + 0.1f * k, 0.002f);
    }
    return Finish("unlockSE", std::move(s), 0.15f);
}

}  // namespace

const std::vector<std::string>& EffectNames() {
    static const std::vector<std::string> names = {"kara",   "colidSE", "fall",   "roundSE", "fightSE",
                                                   "fanfareSE", "click", "accept", "refuse",  "coin",
                                                   "hanabiSE", "cheerSE", "timeUpSE", "unlockSE", "thud"};
    return names;
}

const std::vector<std::string>& MusicNames() {
    static const std::vector<std::string> names = {"HomeBGM", "BattleBGM1", "BattleBGM2", "CrowdCheer"};
    return names;
}

PcmClip MakeEffect(const std::string& name) {
    if (name == "kara") return Kara();
    if (name == "colidSE") return ColidSE();
    if (name == "fall") return Fall();
    if (name == "roundSE") return RoundSE();
    if (name == "fightSE") return FightSE();
    if (name == "fanfareSE") return FanfareSE();
    if (name == "click") return Click();
    if (name == "accept") return Accept();
    if (name == "refuse") return Refuse();
    if (name == "coin") return Coin();
    if (name == "hanabiSE") return HanabiSE();
    if (name == "cheerSE") return CheerSE();
    if (name == "timeUpSE") return TimeUpSE();
    if (name == "unlockSE") return UnlockSE();
    if (name == "thud") return Thud();
    PcmClip none;
    none.name = name;
    return none;
}

PcmClip MakeMusic(const std::string& name, Layout layout) {
    if (name == "HomeBGM") return HomeBgm(layout);
    if (name == "BattleBGM1") return BattleBgm1(layout);
    if (name == "BattleBGM2") return BattleBgm2(layout);
    // The layout applies to the three tunes; the crowd is made the same way whichever is asked
    // for.
    if (name == "CrowdCheer") return CrowdCheer();
    PcmClip none;
    none.name = name;
    none.sampleRate = kMusicRate;
    return none;
}

}  // namespace sounds

// Nothing is synthesised here: each definition holds functions that make the clip when called.
// They capture the name by value, so they do not depend on the loop variable. Effects come before
// music, and only music has a step function.
std::vector<SoundDef> GameSounds() {
    std::vector<SoundDef> defs;
    for (const std::string& n : sounds::EffectNames())
        defs.push_back(SoundDef{n, [n] { return sounds::MakeEffect(n); }, false, nullptr});
    for (const std::string& n : sounds::MusicNames())
        defs.push_back(SoundDef{n, [n] { return sounds::MakeMusic(n); }, true, [n] { return sounds::MusicSteps(n); }});
    return defs;
}

}  // namespace topple
