/*
 * Mixes voices into stereo float and makes their clips when they are needed. Play and loop calls
 * look a clip up with Resolve and add a Voice; Mix advances the voices, drops finished ones, then
 * applies listener volume and the limiter. A recipe goes from Unmade through Making to Ready or
 * Failed in RunMaker, driven by MakeStep or by a caller that needs the clip at once. The registry
 * and the voice list have a mutex each, and the two are never held together; AttachWaiting carries
 * a finished clip over to the loops waiting for it.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace topple {

namespace {

float SanitiseVolume(float v) {
    if (!(v > 0.f)) return 0.f;  // also NaN
    return std::min(v, 4.f);
}

float SanitisePitch(float p) {
    if (!(p > 0.f) || !std::isfinite(p)) return 1.f;
    return std::clamp(p, 0.125f, 8.f);
}

// Transparent below the knee; above it the excess is bent by u / (1 + u),
// whose slope at 0 matches the linear part (no corner) and which only
// approaches 1, so the result stays within [-1, 1].
float SoftClip(float x) {
    const float a = std::fabs(x);
    if (a <= Mixer::kLimiterKnee) return x;
    // Huge values skip the division below, where infinity over infinity would give NaN. Only NaN
    // differs from itself, and it becomes silence.
    if (!(a < 1e30f)) return a == a ? std::copysign(1.f, x) : 0.f;  // inf, NaN
    constexpr float room = 1.f - Mixer::kLimiterKnee;
    // For example, 1.2 is 0.4 above the knee: u = 0.4 / 0.2 = 2, and y = 0.8 + 0.2 * 2 / 3, about
    // 0.933.
    const float u = (a - Mixer::kLimiterKnee) / room;
    const float y = std::min(1.f, Mixer::kLimiterKnee + room * (u / (1.f + u)));
    return std::copysign(y, x);
}

}  // namespace

// fadeRamp_ is the change per output frame of a full 0 to 1 fade: 1 / (0.010 * 44100) = 1 / 441 at
// 44100 Hz. It is computed from outputRate_, which must stay declared before it.
Mixer::Mixer(int outputRate, int maxOneShots, Keep keep)
    : outputRate_(outputRate > 0 ? outputRate : 44100),
      maxOneShots_(std::max(1, maxOneShots)),
      keep_(keep),
      fadeRamp_(1.f / (kFadeSeconds * static_cast<float>(outputRate_))) {
    voices_.reserve(static_cast<std::size_t>(maxOneShots_) * 2 + 8);
}

bool Mixer::Usable(const PcmClip& clip) {
    return clip.channels > 0 && clip.sampleRate > 0 && clip.Frames() > 0;
}

std::shared_ptr<const Mixer::KeptClip> Mixer::KeepClip(PcmClip clip) const {
    auto kept = std::make_shared<KeptClip>();
    // The layout is copied first, because both branches below move the samples away.
    kept->channels = clip.channels;
    kept->sampleRate = clip.sampleRate;
    kept->frames = clip.Frames();
    if (keep_ == Keep::Float)
        kept->floats = std::move(clip.samples);
    else
        kept->pcm16 = Pcm16Clip::From(std::move(clip));
    return kept;
}

bool Mixer::Register(PcmClip clip) {
    if (!Usable(clip)) return false;
    std::string name = clip.name;
    std::shared_ptr<const KeptClip> stored = KeepClip(std::move(clip));
    {
        std::lock_guard<std::mutex> lock(clipsMutex_);
        Entry e;
        e.clip = stored;
        // A RunMaker still busy with the entry replaced here finds that its serial no longer
        // matches and stores nothing.
        e.serial = nextEntrySerial_++;
        // Voices playing the replaced clip hold their own pointer to it and play on undisturbed.
        clips_[name] = std::move(e);
    }
    madeCv_.notify_all();
    AttachWaiting(name, stored);
    return true;
}

bool Mixer::Register(SoundDef def) {
    if (!def.generate && !def.steps) return false;
    {
        std::lock_guard<std::mutex> lock(clipsMutex_);
        Entry e;
        e.generate = std::move(def.generate);
        e.steps = std::move(def.steps);
        e.lazy = def.lazy;
        e.state = State::Unmade;
        e.serial = nextEntrySerial_++;
        // Registering a name again therefore moves it to the back of the queue of clips made
        // ahead.
        e.order = e.serial;
        clips_[def.name] = std::move(e);
    }
    // Threads waiting in Resolve for the replaced entry look the name up again and find this one.
    madeCv_.notify_all();
    workCv_.notify_all();
    return true;
}

bool Mixer::Has(const std::string& name) const {
    std::lock_guard<std::mutex> lock(clipsMutex_);
    return clips_.count(name) != 0;
}

bool Mixer::Ready(const std::string& name) const {
    std::lock_guard<std::mutex> lock(clipsMutex_);
    auto it = clips_.find(name);
    return it != clips_.end() && it->second.state == State::Ready;
}

// Looks the name up afresh on each pass, because the lock is dropped while waiting or making and
// the entry may have changed or been replaced by then. With finish it returns only for a ready
// clip, a failed one or an unknown name; without it, one pass is enough and nothing is made here.
std::shared_ptr<const Mixer::KeptClip> Mixer::Resolve(const std::string& name, bool finish, Lookup* how) {
    std::unique_lock<std::mutex> lock(clipsMutex_);
    for (;;) {
        auto it = clips_.find(name);
        if (it == clips_.end()) {
            if (how) *how = Lookup::None;
            return nullptr;
        }
        Entry& e = it->second;
        switch (e.state) {
            case State::Ready:
                if (how) *how = Lookup::Ready;
                return e.clip;
            case State::Failed:
                if (how) *how = Lookup::None;
                return nullptr;
            case State::Making:
                if (!finish) {
                    // Keeps RunMaker from giving up a lazy clip when its current share ends.
                    e.wanted = true;
                    if (how) *how = Lookup::Pending;
                    return nullptr;
                }
                madeCv_.wait(lock);  // another thread is on it
                continue;
            case State::Unmade: {
                // Needed with finish too: RunMaker throws away a lazy clip that is not wanted, and
                // this loop would then make it over and over.
                e.wanted = true;
                if (!finish) {
                    if (how) *how = Lookup::Pending;
                    lock.unlock();
                    workCv_.notify_all();
                    return nullptr;
                }
                // Claimed under the lock, so no other thread starts on the same entry. A maker
                // left from earlier shares is taken along and continued.
                e.state = State::Making;
                ClipSteps maker = std::move(e.maker);
                const std::uint64_t serial = e.serial;
                lock.unlock();
                RunMaker(name, serial, std::move(maker), true);
                lock.lock();
                continue;
            }
        }
    }
}

void Mixer::RunMaker(const std::string& name, std::uint64_t serial, ClipSteps maker, bool all) {
    // The recipe is read under the lock; the making itself runs without it.
    std::function<PcmClip()> generate;
    if (!maker) {
        std::lock_guard<std::mutex> lock(clipsMutex_);
        auto it = clips_.find(name);
        if (it != clips_.end() && it->second.serial == serial) {
            // This call happens with clipsMutex_ held, so steps must only set up the maker and not
            // call back into the mixer; generate is copied and runs unlocked.
            if (it->second.steps)
                maker = it->second.steps();
            else
                generate = it->second.generate;
        }
    }
    PcmClip clip;
    bool done = false;
    if (maker) {
        do {
            // The maker keeps its own progress between calls. When only one share is run, the clip
            // passed in is dropped unless the maker reports it done, so the result has to be
            // delivered by the last call.
            done = maker(clip);
        } while (all && !done);
    } else {
        if (generate) clip = generate();
        done = true;
    }
    std::shared_ptr<const KeptClip> stored;
    if (done) {
        maker = nullptr;  // what the recipe held while making goes before the clip is kept
        clip.name = name;
        if (Usable(clip)) stored = KeepClip(std::move(clip));
        clip = PcmClip();  // the float samples go before anything else is made
    }
    bool attach = false;
    {
        std::lock_guard<std::mutex> lock(clipsMutex_);
        auto it = clips_.find(name);
        if (it != clips_.end() && it->second.serial == serial) {
            Entry& e = it->second;
            if (e.lazy && !e.wanted) {
                // Music nobody waits for any more (its loop stopped while it
                // was being made): what was made goes, and it starts afresh
                // when next asked for.
                e.maker = nullptr;
                e.state = State::Unmade;
                // With done false, the loops waiting under this name are not released below.
                done = false;
                stored = nullptr;
            } else if (!done) {
                // The part-made clip goes back into the entry, and the next MakeStep or Resolve
                // that picks it carries on from there.
                e.maker = std::move(maker);
                e.state = State::Unmade;
            } else {
                // Made once, even if it came out unusable; a lazy clip keeps
                // its recipe, to be made again after it was let go.
                if (!e.lazy || !stored) {
                    e.generate = nullptr;
                    e.steps = nullptr;
                }
                e.maker = nullptr;
                e.clip = stored;
                // Failed is final for this registration; only registering the name again replaces
                // it.
                e.state = stored ? State::Ready : State::Failed;
                attach = stored != nullptr;
            }
        }
    }
    // Sent after an unfinished share as well, so that a Resolve waiting for this clip can take
    // over the remaining shares itself.
    madeCv_.notify_all();
    if (attach) {
        AttachWaiting(name, stored);
    } else if (done) {
        // Nothing to play after all: loops waiting for it go.
        std::lock_guard<std::mutex> lock(mixMutex_);
        // The flag is enough here: a voice with no clip has nothing to fade, and MixVoice drops it
        // at the next Mix.
        for (Voice& v : voices_)
            if (!v.clip && v.loopName == name) v.releasing = true;
    }
}

// Chooses and claims an entry under the lock, then runs one share of it without the lock. True
// means that a share was run, not that a clip is finished.
bool Mixer::MakeStep() {
    std::string name;
    std::uint64_t serial = 0;
    ClipSteps maker;
    {
        std::lock_guard<std::mutex> lock(clipsMutex_);
        Entry* best = nullptr;
        const std::string* bestName = nullptr;
        for (auto& [n, e] : clips_) {
            if (!Eligible(e)) continue;
            // Wanted entries come first, then the lowest order: a wanted clip of order 3 goes
            // before an unwanted one of order 1.
            if (!best || (e.wanted && !best->wanted) || (e.wanted == best->wanted && e.order < best->order)) {
                best = &e;
                bestName = &n;
            }
        }
        if (!best) return false;
        best->state = State::Making;
        maker = std::move(best->maker);
        serial = best->serial;
        // Copied while the lock is held, since bestName points into a map that other threads may
        // change afterwards.
        name = *bestName;
    }
    RunMaker(name, serial, std::move(maker), false);
    return true;
}

bool Mixer::WaitForWork() {
    std::unique_lock<std::mutex> lock(clipsMutex_);
    workCv_.wait(lock, [this] {
        // Tested before the clips, so a worker stops even when some are still to be made.
        if (stopWork_) return true;
        for (const auto& [n, e] : clips_)
            if (Eligible(e)) return true;
        return false;
    });
    return !stopWork_;
}

// Final for this mixer: nothing clears the flag, so later calls to WaitForWork return false at
// once. Setting it under the lock keeps a worker about to wait from missing the wake-up.
void Mixer::StopWork() {
    {
        std::lock_guard<std::mutex> lock(clipsMutex_);
        stopWork_ = true;
    }
    workCv_.notify_all();
}

void Mixer::AttachWaiting(const std::string& name, const std::shared_ptr<const KeptClip>& clip) {
    std::lock_guard<std::mutex> lock(mixMutex_);
    for (Voice& v : voices_) {
        // One-shots are added with their clip, so a voice without one is a loop that waits.
        if (v.clip || v.loopName != name) continue;
        v.clip = clip;
        // The rate is known only now: a 22050 Hz clip at 44100 Hz output moves 0.5 clip frames per
        // output frame. The position is still 0, because waiting voices are not advanced.
        v.step = static_cast<double>(clip->sampleRate) / outputRate_;
    }
}

bool Mixer::Prepare(const std::string& name) { return Resolve(name, true) != nullptr; }

std::shared_ptr<const Mixer::KeptClip> Mixer::Clip(const std::string& name) { return Resolve(name, true); }

// Call with mixMutex_ held; the pointer is good only until the voice list changes.
Mixer::Voice* Mixer::ActiveLoop(const std::string& name) {
    for (Voice& v : voices_)
        if (!v.releasing && v.loopName == name) return &v;
    return nullptr;
}

// The lowest serial is the earliest start. The voice stays in the list to fade out but no longer
// counts as playing.
void Mixer::ReleaseOldestOneShot() {
    Voice* oldest = nullptr;
    for (Voice& v : voices_)
        if (!v.releasing && v.loopName.empty() && (!oldest || v.serial < oldest->serial))
            oldest = &v;
    if (oldest) Release(*oldest);
}

void Mixer::Release(Voice& v) const {
    // Down from wherever it is in one fade time (a floor keeps very quiet
    // voices from lingering).
    v.releasing = true;
    v.target = 0.f;
    // At 44100 Hz a gain of 1 falls in 441 frames; a gain of 0.01 uses the 0.05 floor and is gone
    // in about 88.
    v.rampPerFrame = std::max(v.gain, 0.05f) * fadeRamp_;
}

void Mixer::MoveVolume(Voice& v, float volume) const {
    v.target = volume;
    // The step grows with the distance, so a move from 0.2 to 1 takes the same fade time as one
    // from 0 to 1.
    v.rampPerFrame = std::max(std::fabs(volume - v.gain), 0.05f) * fadeRamp_;
}

void Mixer::PlayOneShot(const std::string& name, float volume, float pitch) {
    volume = SanitiseVolume(volume);
    if (volume <= 0.f) return;
    pitch = SanitisePitch(pitch);
    // Done before mixMutex_ is taken: the clip may have to be made here, and Mix would have to
    // wait for it.
    std::shared_ptr<const KeptClip> clip = Resolve(name, true);
    if (!clip) return;

    Voice v;
    v.clip = std::move(clip);
    v.step = static_cast<double>(v.clip->sampleRate) / outputRate_ * pitch;
    // Starts at full gain with no ramp; the edge taper in MixFrames softens the onset instead.
    v.gain = v.target = volume;
    v.rampPerFrame = fadeRamp_;
    // About 44 output frames at 44100 Hz. MixFrames divides by a multiple of this, so it must not
    // be 0.
    v.edgeFrames = std::max(1.f, kEdgeSeconds * static_cast<float>(outputRate_));

    std::lock_guard<std::mutex> lock(mixMutex_);
    int playing = 0;
    for (const Voice& o : voices_)
        if (!o.releasing && o.loopName.empty()) ++playing;
    // With 16 playing and a limit of 16, one is released, which leaves room for the new voice.
    for (; playing >= maxOneShots_; --playing) ReleaseOldestOneShot();
    // Voices still fading out are dropped outright (oldest first) rather
    // than letting the list grow without bound under a burst of plays.
    const std::size_t hardLimit = static_cast<std::size_t>(maxOneShots_) * 2 + 4;
    while (voices_.size() >= hardLimit) {
        auto oldest = voices_.end();
        for (auto it = voices_.begin(); it != voices_.end(); ++it)
            if (it->releasing && it->loopName.empty() &&
                (oldest == voices_.end() || it->serial < oldest->serial))
                oldest = it;
        // Only loops and one-shots still playing are left; those are not dropped, so the list may
        // pass the limit.
        if (oldest == voices_.end()) break;
        voices_.erase(oldest);
    }
    v.serial = nextSerial_++;
    voices_.push_back(std::move(v));
}

void Mixer::SetLoop(const std::string& name, bool playing, float volume) {
    volume = SanitiseVolume(volume);
    if (!playing) {
        bool othersPlay = false;
        {
            std::lock_guard<std::mutex> lock(mixMutex_);
            if (Voice* v = ActiveLoop(name)) Release(*v);
            for (const Voice& v : voices_)
                if (!v.releasing && !v.loopName.empty()) othersPlay = true;
        }
        // Music goes on without it: let go of it as a start would.
        if (othersPlay) LetGoOfStoppedLoops("");
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mixMutex_);
        // Finds a loop still waiting for its clip too, so repeated starts don't add a second
        // voice.
        if (Voice* v = ActiveLoop(name)) {
            MoveVolume(*v, volume);
            return;
        }
    }
    // A clip still to make is left to MakeStep: the loop waits for it, and
    // starts from its beginning once it is there.
    Lookup how = Lookup::None;
    std::shared_ptr<const KeptClip> clip = Resolve(name, false, &how);
    if (how == Lookup::None) return;
    {
        std::lock_guard<std::mutex> lock(mixMutex_);
        if (Voice* v = ActiveLoop(name)) {  // started meanwhile by another thread
            MoveVolume(*v, volume);
            return;
        }
        Voice v;
        v.clip = clip;
        v.loopName = name;
        // The 1.0 only fills the place until AttachWaiting sets the real step.
        v.step = clip ? static_cast<double>(clip->sampleRate) / outputRate_ : 1.0;
        v.gain = 0.f;
        v.target = volume;
        v.rampPerFrame = std::max(volume, 0.05f) * fadeRamp_;  // up in one fade time
        v.serial = nextSerial_++;
        voices_.push_back(std::move(v));
    }
    // Made meanwhile: MakeStep may have finished it before the voice was there.
    if (!clip) {
        if (std::shared_ptr<const KeptClip> made = Resolve(name, false)) AttachWaiting(name, made);
    }
    // Comes after the new voice is in the list, when the loops playing now are known.
    LetGoOfStoppedLoops(name);
}

void Mixer::LetGoOfStoppedLoops(const std::string& started) {
    // Names are copied out so that mixMutex_ is released before clipsMutex_ is taken; holding both
    // could deadlock with code that took them in the other order.
    std::vector<std::string> playing;
    {
        std::lock_guard<std::mutex> lock(mixMutex_);
        for (const Voice& v : voices_)
            if (!v.releasing && !v.loopName.empty()) playing.push_back(v.loopName);
    }
    std::lock_guard<std::mutex> lock(clipsMutex_);
    for (auto& [n, e] : clips_) {
        // Only lazy entries that still have a recipe may go, as others could not be made again.
        if (n == started || !e.lazy || !(e.steps || e.generate)) continue;
        if (std::find(playing.begin(), playing.end(), n) != playing.end()) continue;
        // Nobody waits for it: one being made is given up (RunMaker), one
        // made goes (a voice still fading out holds it until it ends).
        e.wanted = false;
        // For a clip between two shares, this discards the part already made.
        e.maker = nullptr;
        if (e.state == State::Ready) {
            e.clip.reset();
            e.state = State::Unmade;
        }
    }
}

void Mixer::SetListenerVolume(float volume) {
    volume = SanitiseVolume(volume);
    std::lock_guard<std::mutex> lock(mixMutex_);
    // Clip volumes may reach 4, but the listener's stops at 1. Mix moves listener_ towards this
    // target, so the change makes no step.
    listenerTarget_ = std::min(volume, 1.f);
}

void Mixer::StopAll() {
    std::lock_guard<std::mutex> lock(mixMutex_);
    for (Voice& v : voices_) Release(v);
}

// Counts loops that still wait for their clip, but not voices fading out.
int Mixer::ActiveVoices() const {
    std::lock_guard<std::mutex> lock(mixMutex_);
    int n = 0;
    for (const Voice& v : voices_)
        if (!v.releasing) ++n;
    return n;
}

// Also true for a loop that was started but is silent because its clip is not made yet.
bool Mixer::LoopPlaying(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mixMutex_);
    for (const Voice& v : voices_)
        if (!v.releasing && v.loopName == name) return true;
    return false;
}

bool Mixer::MixVoice(Voice& v, float* out, int frames) const {
    if (!v.clip) return !v.releasing;  // a loop waiting for its clip: silent, but it may be stopped
    const KeptClip& c = *v.clip;
    // Float samples are present only in a Keep::Float mixer. For 16-bit ones, unit is peak /
    // 32767, so in a clip peaking at 0.5 the sample 32767 comes back as 0.5.
    if (!c.floats.empty()) return MixFrames(v, c.floats.data(), 1.f, out, frames);
    return MixFrames(v, c.pcm16.samples.data(), c.pcm16.unit, out, frames);
}

template <typename Sample>
bool Mixer::MixFrames(Voice& v, const Sample* s, float unit, float* out, int frames) const {
    const KeptClip& c = *v.clip;
    const std::size_t n = c.frames;
    const std::size_t ch = static_cast<std::size_t>(c.channels);
    const bool loop = !v.loopName.empty();
    const double last = static_cast<double>(n - 1);
    // Scaling by the step makes the taper last equally long at every pitch: 44.1 output frames at
    // step 0.5 are 22.05 clip frames.
    const float edgeSteps = static_cast<float>(v.step) * v.edgeFrames;  // in clip frames

    for (int f = 0; f < frames; ++f) {
        // The min and max land exactly on the target, so a released voice does reach 0 and ends at
        // the test below.
        if (v.gain < v.target)
            v.gain = std::min(v.target, v.gain + v.rampPerFrame);
        else if (v.gain > v.target)
            v.gain = std::max(v.target, v.gain - v.rampPerFrame);
        if (v.releasing && v.gain <= 0.f) return false;
        if (!loop && v.pos > last) return false;

        // Linear interpolation; a loop's last frame leads into its first.
        const std::size_t i = static_cast<std::size_t>(v.pos);
        const float frac = static_cast<float>(v.pos - static_cast<double>(i));
        // In a clip of 100 frames, frame 99 blends with frame 0 in a loop and with itself in a
        // one-shot, so no read goes past the end.
        const std::size_t j = i + 1 < n ? i + 1 : (loop ? 0 : i);
        const Sample* a = s + i * ch;
        const Sample* b = s + j * ch;
        const float a0 = static_cast<float>(a[0]), b0 = static_cast<float>(b[0]);
        const float l = a0 + (b0 - a0) * frac;
        // Mono plays equally on both sides; channels after the second are skipped.
        float r = l;
        if (ch > 1) {
            const float a1 = static_cast<float>(a[1]), b1 = static_cast<float>(b[1]);
            r = a1 + (b1 - a1) * frac;
        }

        float g = v.gain;
        if (!loop) {
            const float fromStart = static_cast<float>(v.pos) / edgeSteps;
            const float toEnd = static_cast<float>(last - v.pos) / edgeSteps;
            // Rises from 0 at the first frame and falls to 0 at the last. With an edge of 44.1
            // clip frames, position 22.05 plays at half gain; a clip shorter than two edges never
            // reaches full gain.
            g *= std::min(1.f, std::min(fromStart, toEnd));
        }
        g *= unit;
        out[2 * f] += l * g;
        out[2 * f + 1] += r * g;

        v.pos += v.step;
        if (loop && v.pos >= static_cast<double>(n)) {
            // The fraction is kept so the loop stays in time: with 100 frames, 100.25 becomes
            // 0.25. The fmod is for a step longer than the whole clip.
            v.pos -= static_cast<double>(n);
            if (v.pos >= static_cast<double>(n)) v.pos = std::fmod(v.pos, static_cast<double>(n));
        }
    }
    return true;
}

void Mixer::Mix(float* out, int frames) {
    if (!out || frames <= 0) return;
    // Voices add to the buffer, so it has to start at zero.
    std::fill(out, out + 2 * static_cast<std::size_t>(frames), 0.f);

    std::lock_guard<std::mutex> lock(mixMutex_);
    // k moves on only when the voice stays, since erasing brings the next voice to the same index.
    for (std::size_t k = 0; k < voices_.size();) {
        if (MixVoice(voices_[k], out, frames))
            ++k;
        else
            voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(k));
    }
    for (int f = 0; f < frames; ++f) {
        if (listener_ < listenerTarget_)
            listener_ = std::min(listenerTarget_, listener_ + fadeRamp_);
        else if (listener_ > listenerTarget_)
            listener_ = std::max(listenerTarget_, listener_ - fadeRamp_);
        // The limiter comes last, so the listener volume can bring a loud sum back under the knee:
        // 1.2 at volume 0.5 is 0.6 and passes unbent.
        out[2 * f] = SoftClip(out[2 * f] * listener_);
        out[2 * f + 1] = SoftClip(out[2 * f + 1] * listener_);
    }
}

}  // namespace topple
