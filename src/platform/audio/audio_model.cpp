/*
 * Turns each frame's list of music sources into loop starts and stops by comparing it with the set
 * left from the frame before, and hands one-shots and listener volume on to the backend.
 */
#include "platform/audio/audio_model.h"

#include "platform/object.h"

namespace topple {

void AudioModel::PlayOneShot(GameObject& source, const std::string& clip) {
    if (clip.empty()) return;
    played_.push_back(clip);
    if (played_.size() > kPlayedKept) played_.pop_front();
    const float volume = source.audio ? source.audio->volume : 1.f;
    const float pitch = source.audio ? source.audio->pitch : 1.f;
    backend_->PlayOneShot(clip, volume, pitch);
}

void AudioModel::SetListenerVolume(float v) {
    listenerVolume_ = v < 0 ? 0 : (v > 1 ? 1 : v);
    backend_->SetListenerVolume(listenerVolume_);
}

void AudioModel::SyncMusic(const std::vector<GameObject*>& sources) {
    std::set<std::string> now;
    std::map<std::string, float> volume;
    for (GameObject* o : sources) {
        const AudioSource& s = *o->audio;
        if (s.loop && s.enabled && !s.clip.empty() && o->ActiveInHierarchy()) {
            now.insert(s.clip);
            // Sources sharing a clip make one loop, at the volume of the last one in the list.
            volume[s.clip] = s.volume;
        }
    }
    for (const auto& c : playing_)
        if (!now.count(c)) backend_->SetLoop(c, false, 0);
    for (const auto& c : now)
        if (!playing_.count(c)) backend_->SetLoop(c, true, volume[c]);
    playing_ = std::move(now);
    // Comes after the starts and stops, so the backend's share of work already goes to what this
    // frame wants.
    backend_->Pump();
}

std::vector<std::string> AudioModel::TakePlayed() {
    std::vector<std::string> out(played_.begin(), played_.end());
    played_.clear();
    return out;
}

}  // namespace topple
