/*
 * Builds a complete 16-bit WAV image in memory from a float clip, and saves it to disk on request.
 * EncodeWav does the conversion through the little-endian Put helpers; WriteWav only stores the
 * bytes it returns.
 */
#include "platform/audio/wav.h"

#include <algorithm>
#include <cstdio>

namespace topple {

namespace {

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

}  // namespace

std::vector<std::uint8_t> EncodeWav(const PcmClip& clip) {
    const std::uint32_t channels = static_cast<std::uint32_t>(std::max(1, clip.channels));
    const std::uint32_t rate = static_cast<std::uint32_t>(std::max(1, clip.sampleRate));
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(clip.samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The 44 header bytes less the 8 of this tag and size: two mono samples give 36 + 4 = 40.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // integer PCM
    Put16(out, channels);
    Put32(out, rate);
    Put32(out, rate * channels * 2);
    Put16(out, channels * 2);
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (float s : clip.samples) {
        // Only NaN differs from itself; it becomes silence, since clamp would let it through.
        const float c = s == s ? std::clamp(s, -1.f, 1.f) : 0.f;
        // The cast truncates, so half a step away from zero rounds to nearest: 0.5 becomes 16384,
        // -1 becomes -32767.
        const long q = static_cast<long>(c * 32767.f + (c >= 0 ? 0.5f : -0.5f));
        Put16(out, static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(q))));
    }
    return out;
}

bool WriteWav(const std::string& path, const PcmClip& clip) {
    const std::vector<std::uint8_t> bytes = EncodeWav(clip);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so the file is closed even after a short write.
    return std::fclose(f) == 0 && ok;
}

}  // namespace topple
