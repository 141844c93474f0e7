#include "platform/audio/audio_model.h"

#include "platform/object.h"

namespace topple {

namespace {
float Unit(float v) { return v > 0 ? (v < 1 ? v : 1) : 0; }  // NaN too
}  // namespace

void AudioModel::PlayOneShot(GameObject& source, const std::string& clip) {
    if (clip.empty()) return;
    played_.push_back(clip);
    if (played_.size() > kPlayedKept) played_.pop_front();
    if (effectsVolume_ <= 0) return;
    const float volume = source.audio ? source.audio->volume : 1.f;
    const float pitch = source.audio ? source.audio->pitch : 1.f;
    backend_->PlayOneShot(clip, volume * effectsVolume_, pitch);
}

void AudioModel::SetListenerVolume(float v) {
    listenerVolume_ = v < 0 ? 0 : (v > 1 ? 1 : v);
    backend_->SetListenerVolume(listenerVolume_);
}

void AudioModel::SetMusicVolume(float v) {
    const float gate = Unit(v);
    if (gate == musicVolume_) return;
    musicVolume_ = gate;
    // At once: a loop sounding keeps its place at its new volume, or stops.
    if (gate > 0)
        for (const auto& c : sounding_) backend_->SetLoop(c, true, loopVolume_[c] * gate);
    SoundLoops();
}

void AudioModel::SetEffectsVolume(float v) { effectsVolume_ = Unit(v); }

void AudioModel::SoundLoops() {
    std::set<std::string> now;
    if (musicVolume_ > 0) now = playing_;
    for (const auto& c : sounding_)
        if (!now.count(c)) backend_->SetLoop(c, false, 0);
    for (const auto& c : now)
        if (!sounding_.count(c)) backend_->SetLoop(c, true, loopVolume_[c] * musicVolume_);
    sounding_ = std::move(now);
}

void AudioModel::SyncMusic(const std::vector<GameObject*>& sources) {
    std::set<std::string> now;
    std::map<std::string, float> volume;
    for (GameObject* o : sources) {
        const AudioSource& s = *o->audio;
        if (s.loop && s.enabled && !s.clip.empty() && o->ActiveInHierarchy()) {
            now.insert(s.clip);
            volume[s.clip] = s.volume;
        }
    }
    playing_ = std::move(now);
    loopVolume_ = std::move(volume);
    SoundLoops();
    backend_->Pump();
}

std::vector<std::string> AudioModel::TakePlayed() {
    std::vector<std::string> out(played_.begin(), played_.end());
    played_.clear();
    return out;
}

}  // namespace topple
