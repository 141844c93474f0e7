#include "platform/audio/pcm.h"

#include <algorithm>
#include <cmath>

namespace topple {

Pcm16Clip Pcm16Clip::From(const PcmClip& clip) {
    Pcm16Clip out;
    out.name = clip.name;
    out.channels = clip.channels;
    out.sampleRate = clip.sampleRate;
    float peak = 0.f;
    for (float v : clip.samples)
        if (std::isfinite(v)) peak = std::max(peak, std::fabs(v));
    out.samples.resize(clip.samples.size(), 0);
    if (!(peak > 0.f)) return out;
    const double unit = static_cast<double>(peak) / 32767.0;
    out.unit = static_cast<float>(unit);
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
        const float v = clip.samples[i];
        if (!std::isfinite(v)) continue;
        const double q = std::nearbyint(static_cast<double>(v) / unit);
        out.samples[i] = static_cast<std::int16_t>(std::clamp(q, -32767.0, 32767.0));
    }
    return out;
}

}  // namespace topple
