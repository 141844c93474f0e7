// Every sound of the game, synthesised: hits, swings, falls, announcements,
// menu feedback and the three music loops. Pure computation, no device.
//
// A front end hands GameSounds() to its audio backend, e.g.
//     topple::SdlAudioBackend audio(topple::GameSounds());
// Nothing is made at start-up: the mixer makes the effects ahead, after the
// first frame, and each music loop once it is first asked for, a share at a
// time (a bar of one voice, a stretch of a filter pass: a millisecond or two).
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

// How a music loop's buses are laid out while it is made. Both sound the
// same: Reference sums the loop in the order it was first written, with a
// bus for the dry parts besides the one through the echo (the float samples
// are exactly the original loop's); Compact holds one loop-long bus and adds
// the dry parts onto the echoed one (another order of the same sums: far
// below a 16-bit step apart). The game uses Compact.
enum class Layout { Reference, Compact };

PcmClip MakeEffect(const std::string& name);  // no frames for an unknown name
// No frames for an unknown name.
PcmClip MakeMusic(const std::string& name, Layout layout = Layout::Compact);
// The same loop a share at a time (ClipSteps); null for an unknown name.
ClipSteps MusicSteps(const std::string& name, Layout layout = Layout::Compact);

// One music loop each; used by MakeMusic.
PcmClip HomeBgm(Layout layout = Layout::Compact);
PcmClip BattleBgm1(Layout layout = Layout::Compact);
PcmClip BattleBgm2(Layout layout = Layout::Compact);
PcmClip CrowdCheer();  // the final stage's crowd (one bus either way)
}  // namespace sounds

// All clips, effects first (made ahead); music is lazy and made in shares.
std::vector<SoundDef> GameSounds();

}  // namespace topple
