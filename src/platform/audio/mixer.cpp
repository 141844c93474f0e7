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
    if (!(a < 1e30f)) return a == a ? std::copysign(1.f, x) : 0.f;  // inf, NaN
    constexpr float room = 1.f - Mixer::kLimiterKnee;
    const float u = (a - Mixer::kLimiterKnee) / room;
    const float y = std::min(1.f, Mixer::kLimiterKnee + room * (u / (1.f + u)));
    return std::copysign(y, x);
}

}  // namespace

Mixer::Mixer(int outputRate, int maxOneShots)
    : outputRate_(outputRate > 0 ? outputRate : 44100),
      maxOneShots_(std::max(1, maxOneShots)),
      fadeRamp_(1.f / (kFadeSeconds * static_cast<float>(outputRate_))) {
    voices_.reserve(static_cast<std::size_t>(maxOneShots_) * 2 + 8);
}

bool Mixer::Usable(const PcmClip& clip) {
    return clip.channels > 0 && clip.sampleRate > 0 && clip.Frames() > 0;
}

bool Mixer::Register(PcmClip clip) {
    if (!Usable(clip)) return false;
    std::string name = clip.name;
    auto shared = std::make_shared<const PcmClip>(std::move(clip));
    std::lock_guard<std::mutex> lock(clipsMutex_);
    clips_[name] = Entry{std::move(shared), nullptr};
    return true;
}

bool Mixer::Register(SoundDef def) {
    if (!def.generate) return false;
    if (!def.lazy) {
        PcmClip clip = def.generate();
        clip.name = def.name;
        return Register(std::move(clip));
    }
    std::lock_guard<std::mutex> lock(clipsMutex_);
    clips_[def.name] = Entry{nullptr, std::move(def.generate)};
    return true;
}

bool Mixer::Has(const std::string& name) const {
    std::lock_guard<std::mutex> lock(clipsMutex_);
    return clips_.count(name) != 0;
}

std::shared_ptr<const PcmClip> Mixer::Resolve(const std::string& name) {
    std::lock_guard<std::mutex> lock(clipsMutex_);
    auto it = clips_.find(name);
    if (it == clips_.end()) return nullptr;
    Entry& e = it->second;
    if (!e.clip && e.generate) {
        PcmClip clip = e.generate();
        clip.name = name;
        e.generate = nullptr;  // made once, even if it came out unusable
        if (Usable(clip)) e.clip = std::make_shared<const PcmClip>(std::move(clip));
    }
    return e.clip;
}

bool Mixer::Prepare(const std::string& name) { return Resolve(name) != nullptr; }

std::shared_ptr<const PcmClip> Mixer::Clip(const std::string& name) { return Resolve(name); }

Mixer::Voice* Mixer::ActiveLoop(const std::string& name) {
    for (Voice& v : voices_)
        if (!v.releasing && v.loopName == name) return &v;
    return nullptr;
}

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
    v.rampPerFrame = std::max(v.gain, 0.05f) * fadeRamp_;
}

void Mixer::MoveVolume(Voice& v, float volume) const {
    v.target = volume;
    v.rampPerFrame = std::max(std::fabs(volume - v.gain), 0.05f) * fadeRamp_;
}

void Mixer::PlayOneShot(const std::string& name, float volume, float pitch) {
    volume = SanitiseVolume(volume);
    if (volume <= 0.f) return;
    pitch = SanitisePitch(pitch);
    std::shared_ptr<const PcmClip> clip = Resolve(name);
    if (!clip) return;

    Voice v;
    v.clip = std::move(clip);
    v.step = static_cast<double>(v.clip->sampleRate) / outputRate_ * pitch;
    v.gain = v.target = volume;
    v.rampPerFrame = fadeRamp_;
    v.edgeFrames = std::max(1.f, kEdgeSeconds * static_cast<float>(outputRate_));

    std::lock_guard<std::mutex> lock(mixMutex_);
    int playing = 0;
    for (const Voice& o : voices_)
        if (!o.releasing && o.loopName.empty()) ++playing;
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
        if (oldest == voices_.end()) break;
        voices_.erase(oldest);
    }
    v.serial = nextSerial_++;
    voices_.push_back(std::move(v));
}

void Mixer::SetLoop(const std::string& name, bool playing, float volume) {
    volume = SanitiseVolume(volume);
    if (!playing) {
        std::lock_guard<std::mutex> lock(mixMutex_);
        if (Voice* v = ActiveLoop(name)) Release(*v);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mixMutex_);
        if (Voice* v = ActiveLoop(name)) {
            MoveVolume(*v, volume);
            return;
        }
    }
    // Made outside the mix lock: the first start of a lazy loop may take a
    // while and the audio thread must not wait for it.
    std::shared_ptr<const PcmClip> clip = Resolve(name);
    if (!clip) return;
    std::lock_guard<std::mutex> lock(mixMutex_);
    if (Voice* v = ActiveLoop(name)) {  // started meanwhile by another thread
        MoveVolume(*v, volume);
        return;
    }
    Voice v;
    v.clip = std::move(clip);
    v.loopName = name;
    v.step = static_cast<double>(v.clip->sampleRate) / outputRate_;
    v.gain = 0.f;
    v.target = volume;
    v.rampPerFrame = std::max(volume, 0.05f) * fadeRamp_;  // up in one fade time
    v.serial = nextSerial_++;
    voices_.push_back(std::move(v));
}

void Mixer::SetListenerVolume(float volume) {
    volume = SanitiseVolume(volume);
    std::lock_guard<std::mutex> lock(mixMutex_);
    listenerTarget_ = std::min(volume, 1.f);
}

void Mixer::StopAll() {
    std::lock_guard<std::mutex> lock(mixMutex_);
    for (Voice& v : voices_) Release(v);
}

int Mixer::ActiveVoices() const {
    std::lock_guard<std::mutex> lock(mixMutex_);
    int n = 0;
    for (const Voice& v : voices_)
        if (!v.releasing) ++n;
    return n;
}

bool Mixer::LoopPlaying(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mixMutex_);
    for (const Voice& v : voices_)
        if (!v.releasing && v.loopName == name) return true;
    return false;
}

bool Mixer::MixVoice(Voice& v, float* out, int frames) const {
    const PcmClip& c = *v.clip;
    const std::size_t n = c.Frames();
    const std::size_t ch = static_cast<std::size_t>(c.channels);
    const float* s = c.samples.data();
    const bool loop = !v.loopName.empty();
    const double last = static_cast<double>(n - 1);
    const float edgeSteps = static_cast<float>(v.step) * v.edgeFrames;  // in clip frames

    for (int f = 0; f < frames; ++f) {
        if (v.gain < v.target)
            v.gain = std::min(v.target, v.gain + v.rampPerFrame);
        else if (v.gain > v.target)
            v.gain = std::max(v.target, v.gain - v.rampPerFrame);
        if (v.releasing && v.gain <= 0.f) return false;
        if (!loop && v.pos > last) return false;

        // Linear interpolation; a loop's last frame leads into its first.
        const std::size_t i = static_cast<std::size_t>(v.pos);
        const float frac = static_cast<float>(v.pos - static_cast<double>(i));
        const std::size_t j = i + 1 < n ? i + 1 : (loop ? 0 : i);
        const float* a = s + i * ch;
        const float* b = s + j * ch;
        float l = a[0] + (b[0] - a[0]) * frac;
        float r = ch > 1 ? a[1] + (b[1] - a[1]) * frac : l;

        float g = v.gain;
        if (!loop) {
            const float fromStart = static_cast<float>(v.pos) / edgeSteps;
            const float toEnd = static_cast<float>(last - v.pos) / edgeSteps;
            g *= std::min(1.f, std::min(fromStart, toEnd));
        }
        out[2 * f] += l * g;
        out[2 * f + 1] += r * g;

        v.pos += v.step;
        if (loop && v.pos >= static_cast<double>(n)) {
            v.pos -= static_cast<double>(n);
            if (v.pos >= static_cast<double>(n)) v.pos = std::fmod(v.pos, static_cast<double>(n));
        }
    }
    return true;
}

void Mixer::Mix(float* out, int frames) {
    if (!out || frames <= 0) return;
    std::fill(out, out + 2 * static_cast<std::size_t>(frames), 0.f);

    std::lock_guard<std::mutex> lock(mixMutex_);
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
        out[2 * f] = SoftClip(out[2 * f] * listener_);
        out[2 * f + 1] = SoftClip(out[2 * f + 1] * listener_);
    }
}

}  // namespace topple
