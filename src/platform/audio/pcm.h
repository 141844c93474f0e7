// Sampled sound as the mixer plays it, and a named recipe for making one.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace topple {

// Interleaved float samples in [-1, 1].
struct PcmClip {
    std::string name;
    std::vector<float> samples;
    int channels = 1;
    int sampleRate = 44100;

    std::size_t Frames() const {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
    double Seconds() const {
        return sampleRate > 0 ? static_cast<double>(Frames()) / sampleRate : 0.0;
    }
};

// A clip by name and the function that makes it. A lazy clip is made the first
// time it is played (music: too slow to make every clip at start-up); the
// others are made when they are registered.
struct SoundDef {
    std::string name;
    std::function<PcmClip()> generate;
    bool lazy = false;
};

}  // namespace topple
