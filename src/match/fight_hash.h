// A checksum of the fight as it stands after a frame: both rigs' angles and
// positions, both hands' flags, every shared value (scores, round wins, the
// fighting flag, the hands' class-wide values) and the random source's
// state. The same seed and presses give the same checksum on every build;
// a difference shows where two runs of the game part.
#pragma once

#include <cstdint>

#include "combat/hand_core.h"
#include "platform/engine.h"

namespace topple {

uint64_t FightHash(const Engine& engine, const HandCore& left, const HandCore& right);

// The checksum a recording carries every second, on any screen: the
// current scene and frame, every fighter's hand in the scene (as in
// FightHash), every shared value, the random source's state and the time
// scale.
uint64_t SessionChecksum(const Engine& engine);

}  // namespace topple
