// Small maths the engine and the game share: angles in degrees about the
// screen axis, counter-clockwise positive.
#pragma once

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

namespace topple {

struct Vec3 {
    float x = 0, y = 0, z = 0;
    bool operator==(const Vec3&) const = default;
};

struct Vec2 {
    float x = 0, y = 0;
    bool operator==(const Vec2&) const = default;
};

constexpr float kPi = 3.14159265358979323846f;

// An angle read back in [0, 360).
inline float NormalizeAngle(float deg) {
    float a = std::fmod(deg, 360.f);
    if (a < 0) a += 360.f;
    if (a >= 360.f) a -= 360.f;  // fmod of a tiny negative can round up to 360
    return a;
}

// The signed change in (-180, 180] that turns `from` into `to` the short way.
inline float ShortestDelta(float from, float to) {
    float d = std::fmod(to - from, 360.f);
    if (d > 180.f) d -= 360.f;
    if (d <= -180.f) d += 360.f;
    return d;
}

// Counters and scores that tests and saves may set to any value of their
// type: sums stop at the ends of the type instead of wrapping (ints) or
// running off to infinity (floats).
constexpr int SaturatingAdd(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}
inline float SaturatingAdd(float a, float b) {
    const float sum = a + b;  // in float, as the unchecked sum was
    if (std::isnan(sum)) return 0.f;
    return std::clamp(sum, -FLT_MAX, FLT_MAX);
}

}  // namespace topple
