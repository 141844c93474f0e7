#include "platform/audio/pcm.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace topple {

Pcm16Clip Pcm16Clip::From(PcmClip&& clip) {
    Pcm16Clip out;
    out.name = clip.name;
    out.channels = clip.channels;
    out.sampleRate = clip.sampleRate;
    float peak = 0.f;
    for (float v : clip.samples)
        if (std::isfinite(v)) peak = std::max(peak, std::fabs(v));
    const std::size_t n = clip.samples.size();
    if (n == 0) return out;
    // Sample i's 16 bits go where float i/2 was, a float already read: the
    // bytes are copied, never read through the other type.
    unsigned char* bytes = static_cast<unsigned char*>(clip.samples.Release());
    const double unit = static_cast<double>(peak) / 32767.0;
    if (peak > 0.f) out.unit = static_cast<float>(unit);
    for (std::size_t i = 0; i < n; ++i) {
        float v = 0.f;
        std::memcpy(&v, bytes + i * sizeof(float), sizeof v);
        std::int16_t s = 0;
        if (peak > 0.f && std::isfinite(v)) {
            const double q = std::nearbyint(static_cast<double>(v) / unit);
            s = static_cast<std::int16_t>(std::clamp(q, -32767.0, 32767.0));
        }
        std::memcpy(bytes + i * sizeof s, &s, sizeof s);
    }
    // Shrinking keeps the memory where it is (a failed shrink keeps it all).
    if (void* shrunk = std::realloc(bytes, n * sizeof(std::int16_t))) bytes = static_cast<unsigned char*>(shrunk);
    out.samples = SampleBuffer<std::int16_t>::Adopt(bytes, n);
    return out;
}

}  // namespace topple
