// The engine's audio model: one-shot clips played on sources, looping music
// that plays while its source is enabled (and its object active), and the
// listener volume. It forwards to a backend and remembers, for inspection,
// what was played.
//
// Two gates sit under the listener volume, the player's switches for the
// music and for the effects (the one-shots): a sound is heard only while
// the listener volume and its own gate are up. A closed music gate stops
// the loops in the backend (they start again from their beginning when it
// opens); a closed effects gate keeps one-shots from the backend. What the
// game asked for is the same either way: the music playing and the clips
// played are reported as with the gates open.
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
    // The music's and the effects' gates, 0 to 1 (the player's switches
    // give 0 or 1).
    float musicVolume() const { return musicVolume_; }
    void SetMusicVolume(float v);
    float effectsVolume() const { return effectsVolume_; }
    void SetEffectsVolume(float v);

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
    // Tells the backend the loops that sound now: the music playing, at
    // its sources' volumes under the music gate.
    void SoundLoops();
    float listenerVolume_ = 1;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
    std::set<std::string> playing_;
    std::map<std::string, float> loopVolume_;  // of the music playing, by its source
    std::set<std::string> sounding_;           // the loops the backend plays
    std::deque<std::string> played_;
};

}  // namespace topple
