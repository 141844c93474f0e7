// The engine's audio model: one-shot clips played on sources, looping music
// that plays while its source is enabled (and its object active), and the
// listener volume. It forwards to a backend and remembers, for inspection,
// what was played.
#pragma once

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/audio_backend.h"

namespace topple {

class GameObject;

class AudioModel {
public:
    explicit AudioModel(AudioBackend* backend) : backend_(backend ? backend : &null_) {}

    void PlayOneShot(GameObject& source, const std::string& clip);
    float listenerVolume() const { return listenerVolume_; }
    void SetListenerVolume(float v);

    // Called once per frame with every object carrying an audio source; then
    // lets the backend do its share of making sounds (AudioBackend::Pump).
    void SyncMusic(const std::vector<GameObject*>& sources);
    const std::set<std::string>& playingMusic() const { return playing_; }

    // Clips played once since the last call, oldest first: the most recent
    // kPlayedKept of them, so that a long session nobody asks stays small.
    static constexpr size_t kPlayedKept = 1024;
    std::vector<std::string> TakePlayed();
    void SetBackend(AudioBackend* b) { backend_ = b ? b : &null_; }

private:
    NullAudioBackend null_;
    AudioBackend* backend_;
    float listenerVolume_ = 1;
    std::set<std::string> playing_;
    std::deque<std::string> played_;
};

}  // namespace topple
