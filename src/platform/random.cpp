/*
 * Makes a repeatable stream of numbers from one seed. Seed spreads it over the two state words,
 * NextU32 advances them, and both Range forms draw from NextU32. An extra or missing draw
 * therefore changes all results after it.
 */
#include "platform/random.h"

namespace topple {

namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

void Random::Seed(uint64_t seed) {
    s_[0] = SplitMix(seed);
    s_[1] = SplitMix(seed);
    // From an all-zero state the shifts and XORs would give zero for ever.
    if (s_[0] == 0 && s_[1] == 0) s_[1] = 1;
}

// xorshift128+: small, fast and fully specified.
uint32_t Random::NextU32() {
    uint64_t s1 = s_[0];
    const uint64_t s0 = s_[1];
    s_[0] = s0;
    s1 ^= s1 << 23;
    s_[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
    return static_cast<uint32_t>((s_[1] + s0) >> 32);
}

int Random::Range(int low, int high) {
    if (high <= low) return low;
    // Widened first, as high - low can exceed an int. For a span of 10 the limit below is
    // 4294967290, a multiple of 10.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(high) - low);
    // Rejection sampling removes the modulo bias.
    const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    uint64_t r;
    do {
        r = NextU32();
    } while (r >= limit);
    return static_cast<int>(low + static_cast<int64_t>(r % span));
}

float Random::Range(float low, float high) {
    // 24 random bits over 2^24 - 1 steps: both ends can come up.
    const float u = static_cast<float>(NextU32() >> 8) / 16777215.f;
    return low + (high - low) * u;
}

}  // namespace topple
