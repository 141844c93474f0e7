// The game's own random source. The mapping from raw bits to ranges is our
// own code (not <random>'s distributions), so one seed gives the same game
// with every compiler and standard library.
#pragma once

#include <array>
#include <cstdint>

namespace topple {

class Random {
public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    uint32_t NextU32();
    // Uniform integer in [low, high); `low` when the range is empty.
    int Range(int low, int high);
    // Uniform real in [low, high], both ends included.
    float Range(float low, float high);
    // The generator's whole state, for checksums of the game.
    std::array<uint64_t, 2> State() const { return {s_[0], s_[1]}; }

private:
    uint64_t s_[2];
};

}  // namespace topple
