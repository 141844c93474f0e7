// Sampled sound as the mixer plays it, and a named recipe for making one.
#pragma once

#include <cstddef>
#include <cstdint>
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

// A clip as the mixer keeps it: 16-bit samples scaled so that the clip's
// own peak is full scale (a sample's value is samples[i] * unit). Half the
// memory of float; the rounding is at most half a step of the clip's peak,
// below a 16-bit output's own step.
struct Pcm16Clip {
    std::string name;
    std::vector<std::int16_t> samples;
    int channels = 1;
    int sampleRate = 44100;
    float unit = 0.f;

    std::size_t Frames() const {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
    // Non-finite samples are kept as silence.
    static Pcm16Clip From(const PcmClip& clip);
};

// Makes a clip a bounded share of the work at a time: each call does one
// share and returns true once `out` holds the finished clip.
using ClipSteps = std::function<bool(PcmClip& out)>;

// A clip by name and how to make it: all at once (`generate`) or in shares
// (`steps`, which gives a fresh maker; preferred when both are given). A
// lazy clip is made once it is first asked for (music: not every loop is
// needed in every session); the others are made ahead, before they are asked
// for, a share at a time (Mixer::MakeStep).
struct SoundDef {
    std::string name;
    std::function<PcmClip()> generate;
    bool lazy = false;
    std::function<ClipSteps()> steps;
};

}  // namespace topple
