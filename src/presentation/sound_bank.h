// Every sound of the game, synthesised: hits, swings, falls, announcements,
// menu feedback and the three music loops. Pure computation, no device.
//
// A front end hands GameSounds() to its audio backend, e.g.
//     topple::SdlAudioBackend audio(topple::GameSounds());
// Effects are made when registered (a few milliseconds in all); music is
// marked lazy and made the first time its loop starts.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/pcm.h"

namespace topple {

namespace sounds {
constexpr int kEffectRate = 44100;
constexpr int kMusicRate = 22050;
constexpr float kEffectPeak = 0.70794578f;  // -3 dBFS
constexpr float kMusicPeak = 0.25118864f;   // -12 dBFS: music sits under the effects

// Clip names the game plays.
const std::vector<std::string>& EffectNames();
const std::vector<std::string>& MusicNames();  // looping, seamless at the wrap

PcmClip MakeEffect(const std::string& name);  // no frames for an unknown name
PcmClip MakeMusic(const std::string& name);   // no frames for an unknown name

// One music loop each; used by MakeMusic.
PcmClip HomeBgm();
PcmClip BattleBgm1();
PcmClip BattleBgm2();
PcmClip CrowdCheer();  // the final stage's crowd
}  // namespace sounds

// All clips, effects first; music is lazy.
std::vector<SoundDef> GameSounds();

}  // namespace topple
