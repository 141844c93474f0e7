/*
 * Finds easing curves by name. Each curve maps progress t from 0 to 1 onto eased progress with the
 * same end points, though the back and elastic ones leave that range on the way. The curves are
 * stateless functions listed in one table, which both the lookup and the list of names read.
 */
#include "platform/easing.h"

#include <cmath>
#include <cstring>
#include <string>

#include "platform/errors.h"
#include "platform/math.h"

namespace topple {
namespace {

float Linear(float t) { return t; }
float InQuad(float t) { return t * t; }
float OutQuad(float t) { return -t * (t - 2); }
float InOutQuad(float t) { return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t; }
float InCubic(float t) { return t * t * t; }
// Out curves shift t to run from -1 to 0, so the power flattens out at the end.
float OutCubic(float t) { t -= 1; return t * t * t + 1; }
float InOutCubic(float t) { return t < 0.5f ? 4 * t * t * t : (t - 1) * (2 * t - 2) * (2 * t - 2) + 1; }
float InQuart(float t) { return t * t * t * t; }
float OutQuart(float t) { t -= 1; return 1 - t * t * t * t; }
float InOutQuart(float t) { if (t < 0.5f) return 8 * t * t * t * t; t -= 1; return 1 - 8 * t * t * t * t; }
float InQuint(float t) { return t * t * t * t * t; }
float OutQuint(float t) { t -= 1; return t * t * t * t * t + 1; }
float InOutQuint(float t) { if (t < 0.5f) return 16 * t * t * t * t * t; t -= 1; return 16 * t * t * t * t * t + 1; }
float InSine(float t) { return 1 - std::cos(t * kPi / 2); }
float OutSine(float t) { return std::sin(t * kPi / 2); }
float InOutSine(float t) { return -0.5f * (std::cos(kPi * t) - 1); }
// The power alone would start at 2^-10, about 0.001; the test makes the start exactly 0.
float InExpo(float t) { return t <= 0 ? 0 : std::pow(2.f, 10 * (t - 1)); }
float OutExpo(float t) { return t >= 1 ? 1 : 1 - std::pow(2.f, -10 * t); }
float InOutExpo(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return t < 0.5f ? 0.5f * std::pow(2.f, 20 * t - 10) : 1 - 0.5f * std::pow(2.f, -20 * t + 10);
}
// fmax keeps the root real when t strays outside the range, where 1 - t * t is negative.
float InCirc(float t) { return 1 - std::sqrt(std::fmax(0.f, 1 - t * t)); }
float OutCirc(float t) { t -= 1; return std::sqrt(std::fmax(0.f, 1 - t * t)); }
float InOutCirc(float t) {
    t *= 2;
    if (t < 1) return -0.5f * (std::sqrt(std::fmax(0.f, 1 - t * t)) - 1);
    t -= 2;
    return 0.5f * (std::sqrt(std::fmax(0.f, 1 - t * t)) + 1);
}
// Four arcs of one parabola, each shifted to its own lowest point. The first reaches 1 at t =
// 1/2.75; the later ones dip to 0.75, 0.9375 and 0.984375, and the last ends at 0.015625 +
// 0.984375 = 1.
float OutBounce(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) { t -= 1.5f / 2.75f; return 7.5625f * t * t + .75f; }
    if (t < 2.5f / 2.75f) { t -= 2.25f / 2.75f; return 7.5625f * t * t + .9375f; }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + .984375f;
}
float InBounce(float t) { return 1 - OutBounce(1 - t); }
float InOutBounce(float t) { return t < 0.5f ? InBounce(t * 2) * 0.5f : OutBounce(t * 2 - 1) * 0.5f + 0.5f; }
// Sets how far the back curves overshoot: InBack dips to about -0.1 near t = 0.42.
constexpr float kBack = 1.70158f;
float InBack(float t) { return t * t * ((kBack + 1) * t - kBack); }
float OutBack(float t) { t -= 1; return t * t * ((kBack + 1) * t + kBack) + 1; }
float InOutBack(float t) {
    // Each half is scaled by 0.5, so a larger constant is needed to keep the dip at about 0.1.
    const float s = kBack * 1.525f;
    t *= 2;
    if (t < 1) return 0.5f * (t * t * ((s + 1) * t - s));
    t -= 2;
    return 0.5f * (t * t * ((s + 1) * t + s) + 2);
}
float InElastic(float t) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    // s is a quarter period, so at t = 1 the sine is -1 and the negated result meets 1.
    const float p = 0.3f, s = p / 4;
    t -= 1;
    return -(std::pow(2.f, 10 * t) * std::sin((t - s) * (2 * kPi) / p));
}
float OutElastic(float t) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    const float p = 0.3f, s = p / 4;
    return std::pow(2.f, -10 * t) * std::sin((t - s) * (2 * kPi) / p) + 1;
}
float InOutElastic(float t) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    const float p = 0.45f, s = p / 4;
    // t now runs from -1 to 1; both branches give 0.5 at the middle, where the sine is -1.
    t = t * 2 - 1;
    if (t < 0) return -0.5f * std::pow(2.f, 10 * t) * std::sin((t - s) * (2 * kPi) / p);
    return std::pow(2.f, -10 * t) * std::sin((t - s) * (2 * kPi) / p) * 0.5f + 1;
}
// The wobble is scaled by a power of 1 - t and so dies out at t = 1, leaving exactly 1. t must not
// exceed 1: a negative base with a fractional exponent gives NaN.
float Spring(float t) {
    return (std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * std::pow(1.f - t, 2.2f) + t) * (1.f + (1.2f * (1.f - t)));
}

struct Entry {
    const char* name;
    EaseFn fn;
};
// A curve added here can be found by name and is listed by EasingNames without further changes.
constexpr Entry kTable[] = {
    {"linear", Linear},           {"spring", Spring},
    {"easeInQuad", InQuad},       {"easeOutQuad", OutQuad},       {"easeInOutQuad", InOutQuad},
    {"easeInCubic", InCubic},     {"easeOutCubic", OutCubic},     {"easeInOutCubic", InOutCubic},
    {"easeInQuart", InQuart},     {"easeOutQuart", OutQuart},     {"easeInOutQuart", InOutQuart},
    {"easeInQuint", InQuint},     {"easeOutQuint", OutQuint},     {"easeInOutQuint", InOutQuint},
    {"easeInSine", InSine},       {"easeOutSine", OutSine},       {"easeInOutSine", InOutSine},
    {"easeInExpo", InExpo},       {"easeOutExpo", OutExpo},       {"easeInOutExpo", InOutExpo},
    {"easeInCirc", InCirc},       {"easeOutCirc", OutCirc},       {"easeInOutCirc", InOutCirc},
    {"easeInBounce", InBounce},   {"easeOutBounce", OutBounce},   {"easeInOutBounce", InOutBounce},
    {"easeInBack", InBack},       {"easeOutBack", OutBack},       {"easeInOutBack", InOutBack},
    {"easeInElastic", InElastic}, {"easeOutElastic", OutElastic}, {"easeInOutElastic", InOutElastic},
};

}  // namespace

// Matches the exact spelling, case included; an unknown name gives null without a report.
EaseFn FindEasing(std::string_view name) {
    for (const Entry& e : kTable)
        if (name == e.name) return e.fn;
    return nullptr;
}

EaseFn DefaultEasing() { return OutExpo; }

// Never returns null. The message takes its name from kDefaultEasing but the curve comes from
// DefaultEasing, so change the two together.
EaseFn ResolveEasing(std::string_view name) {
    if (EaseFn f = FindEasing(name)) return f;
    ReportProgrammerError("unknown easing \"" + std::string(name) + "\", using " + kDefaultEasing);
    return DefaultEasing();
}

const char* const* EasingNames() {
    // The extra slot stays null and marks the end of the list for callers; a null first slot means
    // the array is not filled yet.
    static const char* names[std::size(kTable) + 1] = {};
    if (!names[0])
        for (size_t i = 0; i < std::size(kTable); ++i) names[i] = kTable[i].name;
    return names;
}

}  // namespace topple
