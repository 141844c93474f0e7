// The three music loops. Each is written as chords, a hand-written melody
// and per-section patterns for bass, keys and drums, rendered onto a circle:
// notes, echoes and filters that run past the end continue at the start, so
// the loop point is seamless.
#include <cstdlib>
#include <functional>
#include <memory>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "presentation/sound_bank.h"
#include "platform/compat/coroutine.h"
#include "presentation/sound_synth.h"

namespace topple::sounds {

namespace {

using synth::Patch;
// A loop-long bus: in memory that becomes the 16-bit loop in place once it is kept.
using Bus = SampleBuffer<float>;

constexpr int kRate = kMusicRate;

struct Song {
    long step;  // samples per sixteenth
    int bars;
    long Length() const { return step * 16 * bars; }
    long At(int bar, float sixteenth) const {
        return static_cast<long>(bar) * 16 * step + static_cast<long>(sixteenth * static_cast<float>(step));
    }
    long Steps(float n) const { return static_cast<long>(n * static_cast<float>(step)); }
};

Song MakeSong(double bpm, int bars) {
    // A whole number of samples per sixteenth keeps every bar the same length.
    const long step = static_cast<long>(kRate * 60.0 / bpm / 4.0 + 0.5);
    return Song{step, bars};
}

// Notes repeat all through a song (the same chord, bass note or arpeggio
// step bar after bar), so each distinct one is rendered once at unit
// velocity and mixed in scaled: a note is linear in its velocity. The cache
// is emptied whenever it would grow past kBytes (a note rendered again comes
// out the same), which bounds what making a song holds besides the song.
class NoteCache {
public:
    static constexpr std::size_t kBytes = 1 << 20;

    void Play(const Patch& patch, int midi, long start, long gate, float velocity, Bus& bus) {
        const Key key{&patch, midi, gate};
        auto it = notes_.find(key);
        if (it == notes_.end()) {
            const std::size_t length = static_cast<std::size_t>(synth::NoteLength(patch, gate, kRate));
            if (bytes_ + length * sizeof(float) > kBytes) {
                notes_.clear();
                bytes_ = 0;
            }
            std::vector<float> note(length, 0.f);
            synth::RenderNote(patch, synth::MidiHz(midi), 0, gate, 1.f, note, kRate, false);
            bytes_ += length * sizeof(float);
            it = notes_.emplace(key, std::move(note)).first;
        }
        synth::AddAt(bus, it->second, start, velocity, true);
    }

    // Once the last note is placed: the song's filter passes need the room more.
    void Release() {
        notes_ = {};
        bytes_ = 0;
    }

private:
    using Key = std::tuple<const Patch*, int, long>;
    std::map<Key, std::vector<float>> notes_;
    std::size_t bytes_ = 0;
};

// "C", "F#", "Bb" ... -> pitch class; advances i past the name.
int PitchClass(const std::string& s, std::size_t& i) {
    static const int letters[7] = {9, 11, 0, 2, 4, 5, 7};  // A..G
    int pc = letters[s[i] - 'A'];
    ++i;
    if (i < s.size() && s[i] == '#') {
        ++pc;
        ++i;
    } else if (i < s.size() && s[i] == 'b') {
        --pc;
        ++i;
    }
    return (pc + 12) % 12;
}

struct Chord {
    int root = 0;  // pitch class
    std::vector<int> intervals;
};

// "Em", "C", "B7", "Gm7", "Fmaj7", "Dsus4".
Chord ParseChord(const std::string& name) {
    std::size_t i = 0;
    Chord c;
    c.root = PitchClass(name, i);
    const std::string q = name.substr(i);
    if (q == "m") c.intervals = {0, 3, 7};
    else if (q == "7") c.intervals = {0, 4, 7, 10};
    else if (q == "m7") c.intervals = {0, 3, 7, 10};
    else if (q == "maj7") c.intervals = {0, 4, 7, 11};
    else if (q == "sus4") c.intervals = {0, 5, 7};
    else c.intervals = {0, 4, 7};
    return c;
}

// The chord's tones placed in [lo, lo + 12): a fixed window keeps the voice
// leading smooth without planning it chord by chord.
std::vector<int> Voicing(const Chord& c, int lo) {
    std::vector<int> out;
    for (int iv : c.intervals) {
        const int pc = (c.root + iv) % 12;
        out.push_back(lo + ((pc - lo) % 12 + 12) % 12);
    }
    return out;
}

// Lowest MIDI note of the chord's root at or above lo.
int Root(const Chord& c, int lo) { return lo + ((c.root - lo) % 12 + 12) % 12; }

struct Tone {
    int midi;  // -1: rest
    int len;   // sixteenths
};

// One bar of melody: "A4:2 C5:2 F5:4 r:2 ..." (note or r, then sixteenths).
std::vector<Tone> ParseBar(const std::string& line) {
    std::vector<Tone> out;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        Tone t{-1, 1};
        if (line[i] == 'r') {
            ++i;
        } else {
            const int pc = PitchClass(line, i);
            int octave = 0;
            while (i < line.size() && line[i] >= '0' && line[i] <= '9') octave = octave * 10 + (line[i++] - '0');
            t.midi = (octave + 1) * 12 + pc;
        }
        if (i < line.size() && line[i] == ':') {
            ++i;
            t.len = std::atoi(line.c_str() + i);
            while (i < line.size() && line[i] != ' ') ++i;
        }
        out.push_back(t);
    }
    return out;
}

// Plays bars [from, to) of a melody on a bus. Notes on the beat are a
// little louder; legato is the share of each note's length that is held.
void PlayMelody(NoteCache& cache, const Song& song, const Patch& patch, const std::vector<std::string>& bars,
                int from, int to, Bus& bus, float velocity, int transpose = 0,
                float legato = 0.92f) {
    for (int b = from; b < to; ++b) {
        int pos = 0;
        for (const Tone& t : ParseBar(bars[static_cast<std::size_t>(b)])) {
            if (t.midi >= 0) {
                const float accent = pos % 4 == 0 ? 1.f : 0.86f;
                cache.Play(patch, t.midi + transpose, song.At(b, static_cast<float>(pos)),
                           song.Steps(static_cast<float>(t.len) * legato), velocity * accent, bus);
            }
            pos += t.len;
        }
    }
}

void PlayChord(NoteCache& cache, const Song& song, const Patch& patch, const std::vector<int>& notes, int bar,
               float at, float len, float velocity, Bus& bus) {
    for (int m : notes) cache.Play(patch, m, song.At(bar, at), song.Steps(len), velocity, bus);
}

void PlayNote(NoteCache& cache, const Song& song, const Patch& patch, int midi, int bar, float at, float len,
              float velocity, Bus& bus) {
    cache.Play(patch, midi, song.At(bar, at), song.Steps(len), velocity, bus);
}

// A bass or drum figure: {sixteenth, semitones above the root, length}.
struct Step {
    float at;
    int offset;
    float len;
};

void Hit(const Song& song, const std::vector<float>& hit, int bar, float at, float gain, Bus& bus) {
    synth::AddAt(bus, hit, song.At(bar, at), gain, true);
}

std::vector<Chord> Chords(const std::vector<std::string>& names) {
    std::vector<Chord> out;
    for (const auto& n : names) out.push_back(ParseChord(n));
    return out;
}

void AddInto(Bus& dst, const Bus& src, float gain) {
    for (std::size_t i = 0; i < dst.size(); ++i) dst[i] += src[i] * gain;
}

// Samples a pass over a whole loop takes in one share: a few milliseconds
// where clips are made between frames (the web build), so a share never
// holds up a frame for long.
constexpr long kPassShare = 1L << 15;

// A loop made a share at a time: a song is a coroutine that runs up to its
// next `co_await Share()` each time it is stepped (a bar of one voice, a
// stretch of a filter pass) and co_returns the finished loop.
class ShareTask {
public:
    struct promise_type {
        PcmClip clip;
        ShareTask get_return_object() { return ShareTask(co::coroutine_handle<promise_type>::from_promise(*this)); }
        co::suspend_always initial_suspend() noexcept { return co::suspend_always(); }
        co::suspend_always final_suspend() noexcept { return co::suspend_always(); }
        void return_value(PcmClip c) { clip = std::move(c); }
        void unhandled_exception() { std::terminate(); }
    };
    explicit ShareTask(co::coroutine_handle<promise_type> h) : h_(h) {}
    ShareTask(ShareTask&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    ShareTask(const ShareTask&) = delete;
    ShareTask& operator=(const ShareTask&) = delete;
    ShareTask& operator=(ShareTask&&) = delete;
    ~ShareTask() {
        if (h_) h_.destroy();
    }
    // One share; true once `out` holds the loop.
    bool Step(PcmClip& out) {
        if (!h_.done()) h_.resume();
        if (!h_.done()) return false;
        out = std::move(h_.promise().clip);
        return true;
    }

private:
    co::coroutine_handle<promise_type> h_;
};

struct Share {
    Share() {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(co::coroutine_handle<>) const noexcept {}
    void await_resume() const noexcept {}
};

ClipSteps StepsOf(ShareTask task) {
    auto shared = std::make_shared<ShareTask>(std::move(task));
    return [shared](PcmClip& out) { return shared->Step(out); };
}

PcmClip RunAll(const ClipSteps& steps) {
    PcmClip clip;
    while (!steps(clip)) {
    }
    return clip;
}

// The two layouts of a song's buses sound the same. Reference keeps the dry
// parts on a bus of their own and adds the echoed send to it at the end, as
// the songs were first written; Compact adds the dry parts straight onto the
// echoed send, so only one loop-long buffer is held (the sums are taken in
// another order: a difference far below a 16-bit step). Either way every
// send part comes first, then the echo, then the dry parts.
struct Buses {
    Layout layout;
    Bus send, dry;
    Buses(Layout l, std::size_t length) : layout(l), send(length) {
        if (layout == Layout::Reference) dry.assign(length, 0.f);
    }
    Bus& Dry() { return layout == Layout::Reference ? dry : send; }
    // The whole loop on one bus.
    Bus& Joined() {
        if (layout == Layout::Reference && !dry.empty()) {
            AddInto(dry, send, 1.f);
            send = std::move(dry);
            dry = Bus();
        }
        return send;
    }
};

PcmClip Finish(const std::string& name, Bus& mix) {
    synth::NormalisePeak(mix, kMusicPeak);
    PcmClip c;
    c.name = name;
    c.samples = std::move(mix);
    c.channels = 1;
    c.sampleRate = kRate;
    return c;
}

// Menu music: F major at 112 beats a minute, bright mallet tune over a
// syncopated electric piano, a bouncing bass and a light groove. The second
// half lifts to longer notes on a breathy lead over held chords.
ShareTask HomeBgmTask(Layout layout) {
    const Song song = MakeSong(112, 16);
    const std::vector<Chord> chords = Chords({"F", "Dm", "Gm7", "C7", "F", "Am", "Bb", "C",
                                              "Bb", "C", "Am", "Dm", "Gm7", "C7", "F", "C7"});
    const std::vector<std::string> tune = {
        "A4:2 C5:2 F5:4 E5:2 D5:2 C5:4",
        "D5:3 E5:1 F5:2 A4:2 D5:6 r:2",
        "Bb4:2 D5:2 F5:2 G5:2 F5:2 D5:2 Bb4:2 D5:2",
        "C5:4 E5:2 G5:2 Bb5:4 G5:2 E5:2",
        "A4:2 C5:2 F5:4 G5:2 A5:2 F5:4",
        "E5:3 F5:1 E5:2 C5:2 A4:6 r:2",
        "D5:2 F5:2 Bb5:4 A5:2 G5:2 F5:2 D5:2",
        "E5:4 G5:4 C5:6 r:2",
        "F5:6 D5:2 F5:4 G5:4",
        "E5:6 C5:2 E5:4 G5:4",
        "A5:4 G5:2 E5:2 C5:4 E5:4",
        "F5:6 E5:2 D5:8",
        "Bb5:3 A5:1 G5:2 F5:2 D5:4 F5:4",
        "E5:3 F5:1 G5:2 Bb5:2 A5:4 G5:4",
        "F5:2 A5:2 C6:4 A5:2 F5:2 C5:4",
        "E5:2 D5:2 C5:2 Bb4:2 G4:4 r:4",
    };
    const std::size_t n = static_cast<std::size_t>(song.Length());
    NoteCache cache;
    Buses buses(layout, n);
    Bus& send = buses.send;  // through the echo

    Patch mallet;
    mallet.wave = Patch::Wave::Fm;
    mallet.fmRatio = 3.5f;
    mallet.fmIndex = 1.1f;
    mallet.fmIndexFloor = 0.05f;
    mallet.fmIndexDecay = 0.07f;
    mallet.attack = 0.002f;
    mallet.decay = 0.35f;
    mallet.sustain = 0.25f;
    mallet.release = 0.14f;
    mallet.gain = 0.42f;

    Patch whistle;
    whistle.wave = Patch::Wave::Triangle;
    whistle.attack = 0.025f;
    whistle.decay = 0.3f;
    whistle.sustain = 0.8f;
    whistle.release = 0.12f;
    whistle.cutoff = 2600.f;
    whistle.vibratoDepth = 0.2f;
    whistle.vibratoRate = 5.f;
    whistle.vibratoDelay = 0.15f;
    whistle.gain = 0.36f;

    Patch piano;
    piano.wave = Patch::Wave::Fm;
    piano.fmRatio = 1.f;
    piano.fmIndex = 1.3f;
    piano.fmIndexFloor = 0.22f;
    piano.fmIndexDecay = 0.25f;
    piano.attack = 0.003f;
    piano.decay = 0.8f;
    piano.sustain = 0.35f;
    piano.release = 0.18f;
    piano.gain = 0.16f;

    Patch pluckBass;
    pluckBass.wave = Patch::Wave::Saw;
    pluckBass.attack = 0.004f;
    pluckBass.decay = 0.25f;
    pluckBass.sustain = 0.55f;
    pluckBass.release = 0.05f;
    pluckBass.cutoff = 300.f;
    pluckBass.cutoffEnv = 1000.f;
    pluckBass.cutoffDecay = 0.09f;
    pluckBass.resonance = 0.8f;
    pluckBass.subLevel = 0.35f;
    pluckBass.gain = 0.4f;

    const std::vector<float> kick = synth::Kick(kRate, 130.f, 48.f, 0.3f);
    const std::vector<float> clap = synth::Clap(kRate, 0x686F6D31u);
    const std::vector<float> snare = synth::Snare(kRate, 0x686F6D32u, 200.f, 0.15f);
    const std::vector<float> hat = synth::HiHat(kRate, 0x686F6D33u, 0.05f);
    const std::vector<float> shaker = synth::HiHat(kRate, 0x686F6D34u, 0.03f);
    const std::vector<float> openHat = synth::HiHat(kRate, 0x686F6D35u, 0.22f);

    const std::vector<Step> bounce = {{0, 0, 3.5f}, {6, 7, 1.8f}, {8, 12, 2.5f}, {12, 7, 1.8f}, {14, 0, 1.8f}};
    const std::vector<Step> walk = {{0, 0, 5.5f}, {8, 7, 3.5f}, {12, 12, 1.8f}, {14, 7, 1.8f}};

    for (int b = 0; b < song.bars; ++b) {
        const Chord& c = chords[static_cast<std::size_t>(b)];
        const bool lift = b >= 8;
        const std::vector<int> voicing = Voicing(c, 53);
        if (!lift) {
            PlayChord(cache, song, piano, voicing, b, 0, 5, 1.f, send);
            PlayChord(cache, song, piano, voicing, b, 6, 2, 0.75f, send);
            PlayChord(cache, song, piano, voicing, b, 10, 5, 0.85f, send);
        } else {
            PlayChord(cache, song, piano, voicing, b, 0, 14, 1.f, send);
            PlayChord(cache, song, piano, voicing, b, 10, 2, 0.5f, send);
        }
        co_await Share();
    }
    for (int b = 0; b < song.bars; ++b) {
        if (b < 8) PlayMelody(cache, song, mallet, tune, b, b + 1, send, 1.f);
        if (b >= 8) PlayMelody(cache, song, whistle, tune, b, b + 1, send, 1.f);
        co_await Share();
    }
    for (int b = 12; b < 16; ++b) {
        PlayMelody(cache, song, mallet, tune, b, b + 1, send, 0.35f, 12, 0.5f);  // sparkle an octave up
        co_await Share();
    }
    synth::LoopEchoPass echo(song.step * 3, 0.33f, 0.3f, 2500.f, kRate);
    while (!echo.Run(send, kPassShare)) co_await Share();

    Bus& mix = buses.Dry();
    for (int b = 0; b < song.bars; ++b) {
        const Chord& c = chords[static_cast<std::size_t>(b)];
        const bool lift = b >= 8;
        const int root = Root(c, 36);
        for (const Step& s : lift ? walk : bounce) PlayNote(cache, song, pluckBass, root + s.offset, b, s.at, s.len, 1.f, mix);

        Hit(song, kick, b, 0, 0.55f, mix);
        Hit(song, kick, b, 8, 0.45f, mix);
        if (b % 2 == 1) Hit(song, kick, b, 10, 0.35f, mix);
        Hit(song, clap, b, 4, 0.32f, mix);
        Hit(song, clap, b, 12, 0.32f, mix);
        for (int h = 0; h < 16; h += 2) Hit(song, hat, b, static_cast<float>(h), h % 4 == 0 ? 0.22f : 0.15f, mix);
        if (lift)
            for (int h = 1; h < 16; h += 2) Hit(song, shaker, b, static_cast<float>(h), 0.06f, mix);
        if (b == 7) {
            Hit(song, kick, b, 14, 0.5f, mix);
            Hit(song, openHat, b, 14, 0.12f, mix);
        }
        if (b == 15) {  // fill into the top of the loop
            for (int k = 0; k < 4; ++k) Hit(song, snare, b, 12.f + k, 0.18f + 0.07f * k, mix);
        }
        co_await Share();
    }
    cache.Release();
    Bus& loop = buses.Joined();
    synth::LoopLowPassPass lowPass(6500.f, kRate);
    while (!lowPass.Run(loop, kPassShare)) co_await Share();
    co_return Finish("HomeBGM", loop);
}

// First battle theme: E minor at 140, four on the floor, driving octave
// bass, a square-wave lead and sixteenth arpeggios from the second phrase.
ShareTask BattleBgm1Task(Layout layout) {
    const Song song = MakeSong(140, 16);
    const std::vector<Chord> chords = Chords({"Em", "C", "D", "B7", "Em", "C", "D", "B7",
                                              "Am", "Em", "C", "D", "Am", "Em", "C", "B7"});
    const std::vector<std::string> tune = {
        "E5:2 r:1 E5:1 G5:2 B5:2 A5:2 G5:2 F#5:2 G5:2",
        "E5:4 r:2 G5:2 C6:4 B5:2 G5:2",
        "F#5:2 r:1 F#5:1 A5:2 D6:2 C6:2 B5:2 A5:2 F#5:2",
        "B5:6 A5:2 G5:2 F#5:2 D#5:4",
        "E5:2 r:1 E5:1 G5:2 B5:2 E6:4 D6:2 B5:2",
        "C6:3 B5:1 G5:2 E5:2 G5:4 A5:2 B5:2",
        "A5:3 G5:1 F#5:2 D5:2 F#5:2 A5:2 D6:2 C6:2",
        "B5:4 A5:2 F#5:2 D#5:4 B4:4",
        "A5:6 B5:2 C6:4 B5:2 A5:2",
        "G5:6 A5:2 B5:4 G5:2 E5:2",
        "E5:4 G5:4 C6:4 E6:4",
        "D6:6 C6:2 B5:4 A5:4",
        "A5:2 C6:2 E6:4 D6:2 C6:2 B5:2 A5:2",
        "B5:6 G5:2 E5:8",
        "C6:4 B5:2 A5:2 G5:4 A5:2 B5:2",
        "B5:4 A5:2 G5:2 F#5:4 D#5:4",
    };
    const std::size_t n = static_cast<std::size_t>(song.Length());
    NoteCache cache;
    Buses buses(layout, n);
    Bus& send = buses.send;  // through the echo

    Patch square;
    square.wave = Patch::Wave::Pulse;
    square.pulseWidth = 0.5f;
    square.attack = 0.005f;
    square.decay = 0.2f;
    square.sustain = 0.75f;
    square.release = 0.07f;
    square.cutoff = 3000.f;
    square.cutoffEnv = 1800.f;
    square.cutoffDecay = 0.1f;
    square.vibratoDepth = 0.18f;
    square.vibratoRate = 6.f;
    square.vibratoDelay = 0.18f;
    square.gain = 0.22f;

    Patch arp;
    arp.wave = Patch::Wave::Pulse;
    arp.pulseWidth = 0.25f;
    arp.attack = 0.002f;
    arp.decay = 0.08f;
    arp.sustain = 0.2f;
    arp.release = 0.04f;
    arp.cutoff = 2400.f;
    arp.cutoffEnv = 2200.f;
    arp.cutoffDecay = 0.05f;
    arp.gain = 0.1f;

    Patch strings;
    strings.wave = Patch::Wave::Saw;
    strings.detuneCents = 12.f;
    strings.attack = 0.08f;
    strings.decay = 1.f;
    strings.sustain = 0.8f;
    strings.release = 0.22f;
    strings.cutoff = 1400.f;
    strings.gain = 0.075f;

    Patch drive;
    drive.wave = Patch::Wave::Saw;
    drive.attack = 0.003f;
    drive.decay = 0.1f;
    drive.sustain = 0.65f;
    drive.release = 0.03f;
    drive.cutoff = 260.f;
    drive.cutoffEnv = 1500.f;
    drive.cutoffDecay = 0.07f;
    drive.resonance = 1.f;
    drive.subLevel = 0.25f;
    drive.gain = 0.34f;

    const std::vector<float> kick = synth::Kick(kRate, 150.f, 45.f, 0.28f);
    const std::vector<float> snare = synth::Snare(kRate, 0x62617431u, 185.f, 0.2f);
    const std::vector<float> hat = synth::HiHat(kRate, 0x62617432u, 0.04f);
    const std::vector<float> openHat = synth::HiHat(kRate, 0x62617433u, 0.2f);
    const std::vector<float> crash = synth::Crash(kRate, 0x62617434u, 1.5f);

    for (int b = 0; b < song.bars; ++b) {
        const Chord& c = chords[static_cast<std::size_t>(b)];
        PlayChord(cache, song, strings, Voicing(c, 52), b, 0, 15.5f, 1.f, send);
        if (b >= 4) {
            std::vector<int> up = Voicing(c, 64);
            up.push_back(up.front() + 12);
            const int order[8] = {0, 1, 2, 3, 2, 1, 0, 1};
            for (int s = 0; s < 16; ++s) {
                const int idx = order[s % 8] % static_cast<int>(up.size());
                PlayNote(cache, song, arp, up[static_cast<std::size_t>(idx)], b, static_cast<float>(s), 0.7f,
                         s % 4 == 0 ? 1.f : 0.7f, send);
            }
        }
        co_await Share();
    }
    for (int b = 0; b < song.bars; ++b) {
        PlayMelody(cache, song, square, tune, b, b + 1, send, 1.f);
        co_await Share();
    }
    synth::LoopEchoPass echo(song.step * 3, 0.3f, 0.25f, 3000.f, kRate);
    while (!echo.Run(send, kPassShare)) co_await Share();

    Bus& mix = buses.Dry();
    for (int b = 0; b < song.bars; ++b) {
        const Chord& c = chords[static_cast<std::size_t>(b)];
        const bool chorus = b >= 8;
        const int root = Root(c, 40) - (Root(c, 40) > 45 ? 12 : 0);  // keep the bass low: A#1..A2
        for (int s = 0; s < 16; s += 2) {
            const int note = (s == 6 || s == 14) ? root + 12 : root;
            PlayNote(cache, song, drive, note, b, static_cast<float>(s), 1.6f, s % 4 == 0 ? 1.f : 0.85f, mix);
        }

        for (int s = 0; s < 16; s += 4) Hit(song, kick, b, static_cast<float>(s), 0.5f, mix);
        if (b % 2 == 1) Hit(song, kick, b, 14, 0.35f, mix);
        Hit(song, snare, b, 4, 0.45f, mix);
        Hit(song, snare, b, 12, 0.45f, mix);
        for (int s = 0; s < 16; ++s) {
            if (chorus && s % 4 == 2) {
                Hit(song, openHat, b, static_cast<float>(s), 0.13f, mix);
            } else {
                Hit(song, hat, b, static_cast<float>(s), s % 2 == 0 ? 0.18f : 0.11f, mix);
            }
        }
        if (b == 0 || b == 8) Hit(song, crash, b, 0, 0.2f, mix);
        if (b == 7) {
            Hit(song, snare, b, 14, 0.3f, mix);
            Hit(song, snare, b, 15, 0.38f, mix);
        }
        if (b == 15) {
            for (int k = 0; k < 8; ++k) Hit(song, snare, b, 8.f + k, 0.2f + 0.035f * k, mix);
        }
        co_await Share();
    }
    cache.Release();
    Bus& loop = buses.Joined();
    synth::LoopLowPassPass lowPass(7500.f, kRate);
    while (!lowPass.Run(loop, kPassShare)) co_await Share();
    co_return Finish("BattleBGM1", loop);
}

// Second battle theme: D minor at 160 with a broken beat, brass stabs on
// the off-beats, a pushing syncopated bass and a sawtooth lead that doubles
// itself an octave down in the second half.
ShareTask BattleBgm2Task(Layout layout) {
    const Song song = MakeSong(160, 16);
    const std::vector<Chord> chords = Chords({"Dm", "Bb", "C", "A7", "Dm", "Bb", "C", "A7",
                                              "Gm", "Dm", "Bb", "C", "Gm", "F", "Bb", "A7"});
    const std::vector<std::string> tune = {
        "D5:3 F5:3 A5:2 r:2 A5:2 G5:2 F5:2",
        "D5:3 F5:3 Bb5:2 r:2 A5:2 G5:2 F5:2",
        "E5:3 G5:3 C6:2 r:2 Bb5:2 A5:2 G5:2",
        "A5:4 C#6:4 E6:4 C#6:2 A5:2",
        "D6:3 C6:3 A5:2 r:2 F5:2 G5:2 A5:2",
        "Bb5:3 A5:3 F5:2 r:2 D5:2 F5:2 Bb5:2",
        "C6:3 Bb5:3 G5:2 r:2 E5:2 F5:2 G5:2",
        "A5:2 G5:2 F5:2 E5:2 C#5:4 E5:4",
        "G5:6 A5:2 Bb5:4 D6:4",
        "A5:6 G5:2 F5:4 D5:4",
        "F5:4 Bb5:4 D6:4 F6:4",
        "E6:6 D6:2 C6:4 G5:4",
        "Bb5:2 A5:2 G5:2 D5:2 G5:2 A5:2 Bb5:2 D6:2",
        "C6:2 A5:2 F5:2 C5:2 F5:2 A5:2 C6:2 F6:2",
        "D6:6 C6:2 Bb5:4 A5:4",
        "A5:4 E5:2 G5:2 C#6:4 A5:4",
    };
    const std::size_t n = static_cast<std::size_t>(song.Length());
    NoteCache cache;
    Buses buses(layout, n);
    Bus& send = buses.send;  // through the echo

    Patch saw;
    saw.wave = Patch::Wave::Saw;
    saw.detuneCents = 7.f;
    saw.attack = 0.01f;
    saw.decay = 0.25f;
    saw.sustain = 0.7f;
    saw.release = 0.09f;
    saw.cutoff = 2400.f;
    saw.cutoffEnv = 1600.f;
    saw.cutoffDecay = 0.15f;
    saw.vibratoDepth = 0.22f;
    saw.vibratoRate = 5.5f;
    saw.vibratoDelay = 0.2f;
    saw.bendSemitones = -0.6f;
    saw.bendTime = 0.03f;
    saw.gain = 0.34f;

    Patch brass;
    brass.wave = Patch::Wave::Saw;
    brass.detuneCents = 10.f;
    brass.attack = 0.006f;
    brass.decay = 0.08f;
    brass.sustain = 0.3f;
    brass.release = 0.05f;
    brass.cutoff = 600.f;
    brass.cutoffEnv = 3000.f;
    brass.cutoffDecay = 0.06f;
    brass.bendSemitones = -0.8f;
    brass.bendTime = 0.02f;
    brass.gain = 0.15f;

    Patch punch;
    punch.wave = Patch::Wave::Saw;
    punch.attack = 0.003f;
    punch.decay = 0.12f;
    punch.sustain = 0.5f;
    punch.release = 0.03f;
    punch.cutoff = 350.f;
    punch.cutoffEnv = 2000.f;
    punch.cutoffDecay = 0.06f;
    punch.resonance = 1.2f;
    punch.subLevel = 0.2f;
    punch.gain = 0.24f;

    const std::vector<float> kick = synth::Kick(kRate, 170.f, 52.f, 0.2f);
    const std::vector<float> snare = synth::Snare(kRate, 0x62617435u, 210.f, 0.18f);
    const std::vector<float> hat = synth::HiHat(kRate, 0x62617436u, 0.035f);
    const std::vector<float> ride = synth::HiHat(kRate, 0x62617437u, 0.3f);
    const std::vector<float> crash = synth::Crash(kRate, 0x62617438u, 1.4f);

    const std::vector<Step> push = {{0, 0, 2.5f}, {3, 0, 2.5f}, {6, 12, 1.6f}, {8, 0, 1.6f},
                                    {10, 7, 1.6f}, {12, 12, 1.6f}, {14, 7, 1.6f}};
    for (int b = 0; b < song.bars; ++b) {
        const Chord& c = chords[static_cast<std::size_t>(b)];
        const bool second = b >= 8;
        const std::vector<int> voicing = Voicing(c, 57);
        if (!second) {
            for (float s : {2.f, 6.f, 10.f, 14.f}) PlayChord(cache, song, brass, voicing, b, s, 1.f, 1.f, send);
        } else {
            PlayChord(cache, song, brass, voicing, b, 0, 2.5f, 1.f, send);
            PlayChord(cache, song, brass, voicing, b, 3, 2.5f, 0.9f, send);
            PlayChord(cache, song, brass, voicing, b, 6, 1.5f, 0.9f, send);
            PlayChord(cache, song, brass, voicing, b, 10, 1.f, 0.7f, send);
        }
        co_await Share();
    }
    for (int b = 0; b < song.bars; ++b) {
        PlayMelody(cache, song, saw, tune, b, b + 1, send, 1.f);
        co_await Share();
    }
    for (int b = 8; b < 16; ++b) {
        PlayMelody(cache, song, saw, tune, b, b + 1, send, 0.5f, -12);
        co_await Share();
    }
    synth::LoopEchoPass echo(song.step * 2, 0.25f, 0.2f, 3000.f, kRate);
    while (!echo.Run(send, kPassShare)) co_await Share();

    // The bass is driven on its own before it joins the rest.
    Bus bass(static_cast<std::size_t>(n));
    for (int b = 0; b < song.bars; ++b) {
        const Chord& c = chords[static_cast<std::size_t>(b)];
        const int root = Root(c, 36);
        for (const Step& s : push) PlayNote(cache, song, punch, root + s.offset, b, s.at, s.len, 1.f, bass);
        co_await Share();
    }
    for (float& v : bass) v = synth::Saturate(1.4f * v) / 1.4f;
    co_await Share();

    Bus& mix = buses.Dry();
    for (int b = 0; b < song.bars; ++b) {
        const bool second = b >= 8;
        Hit(song, kick, b, 0, 0.45f, mix);
        Hit(song, kick, b, 7, 0.32f, mix);
        Hit(song, kick, b, 10, 0.4f, mix);
        if (b % 4 == 3) Hit(song, kick, b, 14, 0.3f, mix);
        Hit(song, snare, b, 4, 0.5f, mix);
        Hit(song, snare, b, 12, 0.5f, mix);
        Hit(song, snare, b, 9, 0.1f, mix);
        Hit(song, snare, b, 15, 0.09f, mix);
        for (int s = 0; s < 16; s += 2) Hit(song, hat, b, static_cast<float>(s), 0.18f, mix);
        if (second) {
            for (int s = 1; s < 16; s += 2) Hit(song, hat, b, static_cast<float>(s), 0.06f, mix);
            for (int s = 0; s < 16; s += 4) Hit(song, ride, b, static_cast<float>(s), 0.07f, mix);
        }
        if (b == 0 || b == 8) Hit(song, crash, b, 0, 0.2f, mix);
        if (b == 15) {
            for (int k = 0; k < 4; ++k) Hit(song, snare, b, 12.f + k, 0.28f + 0.06f * k, mix);
        }
        co_await Share();
    }
    AddInto(mix, bass, 1.f);
    bass = Bus();
    cache.Release();
    Bus& loop = buses.Joined();
    synth::LoopLowPassPass lowPass(7500.f, kRate);
    while (!lowPass.Run(loop, kPassShare)) co_await Share();
    co_return Finish("BattleBGM2", loop);
}

// The crowd of the final stage: a bed of murmur that swells and settles,
// scattered applause and the odd cheer. Twenty seconds, seamless: every swell
// and clap wraps round the loop.
ShareTask CrowdCheerTask() {
    const long n = static_cast<long>(20.0 * kRate);
    std::uint32_t seed = 0x5eed1234u;
    auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return seed;
    };
    auto unit = [&next] { return static_cast<float>(next() >> 8) / 16777216.f; };
    Bus mix(static_cast<std::size_t>(n));  // first the bed of murmur
    for (float& v : mix) v = unit() * 2.f - 1.f;
    co_await Share();
    for (float hz : {700.f, 900.f}) {
        synth::LoopLowPassPass pass(hz, kRate);
        while (!pass.Run(mix, kPassShare)) co_await Share();
    }
    for (long i0 = 0; i0 < n; i0 += kPassShare) {
        for (long i = i0; i < std::min(n, i0 + kPassShare); ++i) {
            const double t = static_cast<double>(i) / static_cast<double>(n);  // four swells per loop
            const float swell = 0.55f + 0.3f * synth::Sin01(synth::Wrap01(static_cast<float>(t * 4))) +
                                0.15f * synth::Sin01(synth::Wrap01(static_cast<float>(t + 0.2)));
            mix[static_cast<std::size_t>(i)] = mix[static_cast<std::size_t>(i)] * swell * 3.f;
        }
        co_await Share();
    }
    // Applause: claps from many hands, denser on the swells.
    std::vector<std::vector<float>> claps;
    for (std::uint32_t k = 0; k < 6; ++k) claps.push_back(synth::Clap(kRate, 77 + k * 13));
    for (int c = 0; c < 520; ++c) {
        const long at = static_cast<long>(unit() * static_cast<float>(n - 1));
        const double t = static_cast<double>(at) / static_cast<double>(n);
        const float density = 0.5f + 0.5f * synth::Sin01(synth::Wrap01(static_cast<float>(t * 4)));
        if (unit() > 0.35f + 0.65f * density) continue;
        synth::AddAt(mix, claps[next() % claps.size()], at, 0.08f + 0.12f * unit(), true);
        if (c % 130 == 129) co_await Share();
    }
    // A few voices: short rising cheers.
    for (int v = 0; v < 9; ++v) {
        const long at = static_cast<long>(unit() * static_cast<float>(n - 1));
        const long len = static_cast<long>((0.35f + 0.3f * unit()) * kRate);
        const float f0 = 380.f + 260.f * unit();
        std::uint32_t ph = 0;
        for (long i = 0; i < len; ++i) {
            const float k = static_cast<float>(i) / static_cast<float>(len);
            const float env = synth::Sin01(k * 0.5f);
            ph += synth::PhaseInc(f0 * (1.f + 0.5f * k) / kRate);
            mix[static_cast<std::size_t>((at + i) % n)] += 0.05f * env * env * synth::SinPhase(ph);
        }
    }
    co_await Share();
    synth::LoopLowPassPass lowPass(5000.f, kRate);
    while (!lowPass.Run(mix, kPassShare)) co_await Share();
    co_return Finish("CrowdCheer", mix);
}

}  // namespace

ClipSteps MusicSteps(const std::string& name, Layout layout) {
    if (name == "HomeBGM") return StepsOf(HomeBgmTask(layout));
    if (name == "BattleBGM1") return StepsOf(BattleBgm1Task(layout));
    if (name == "BattleBGM2") return StepsOf(BattleBgm2Task(layout));
    if (name == "CrowdCheer") return StepsOf(CrowdCheerTask());
    return nullptr;
}

PcmClip HomeBgm(Layout layout) { return RunAll(MusicSteps("HomeBGM", layout)); }
PcmClip BattleBgm1(Layout layout) { return RunAll(MusicSteps("BattleBGM1", layout)); }
PcmClip BattleBgm2(Layout layout) { return RunAll(MusicSteps("BattleBGM2", layout)); }
PcmClip CrowdCheer() { return RunAll(MusicSteps("CrowdCheer", Layout::Compact)); }

}  // namespace topple::sounds
