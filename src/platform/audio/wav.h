// Writing clips as 16-bit PCM WAV files, to listen to or inspect the
// game's synthesised sounds outside the game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/pcm.h"

namespace topple {

// The whole file: RIFF header, fmt chunk and data (samples clamped to [-1, 1]).
std::vector<std::uint8_t> EncodeWav(const PcmClip& clip);
bool WriteWav(const std::string& path, const PcmClip& clip);

}  // namespace topple
