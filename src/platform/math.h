// Small maths the engine and the game share: angles in degrees about the
// screen axis, counter-clockwise positive.
#pragma once

#include <cmath>

namespace topple {

struct Vec3 {
    float x = 0, y = 0, z = 0;
    bool operator==(const Vec3&) const = default;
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

}  // namespace topple
