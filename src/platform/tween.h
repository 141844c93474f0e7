// Tweens: timed interpolations of an object's rotation, position or scale.
//
// Rules the game relies on:
// - rotate-to takes an absolute angle about the screen axis, in scene space,
//   and goes the shortest way round;
// - without an easing argument the default, easeOutExpo, applies;
// - starting a tween of the same kind on an object while one is running
//   replaces the running one, unless every argument is identical, in which
//   case the new one is dropped;
// - tweens run on scaled time and start advancing in the frame after the one
//   that started them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <string_view>
#include <vector>

#include "platform/easing.h"
#include "platform/math.h"

namespace topple {

class GameObject;
struct Time;

// The easing is named where the tween is written ("easeInSine") and looked
// up once, here: an unknown name is reported and gives the default.
struct TweenArgs {
    TweenArgs() {}
    TweenArgs(float time) : time(time) {}
    TweenArgs(float time, std::string_view easing, float delay = 0)
        : time(time), ease(ResolveEasing(easing)), delay(delay) {}

    float time = 1;
    EaseFn ease = DefaultEasing();  // "easetype" / "EaseType"
    float delay = 0;
};

class TweenSystem {
public:
    enum class Kind { Rotate, Move, Scale };

    void RotateTo(GameObject& o, float angle, const TweenArgs& args);
    void MoveTo(GameObject& o, Vec3 position, const TweenArgs& args);
    // Only the given axes change.
    void ScaleTo(GameObject& o, std::optional<float> x, std::optional<float> y,
                 std::optional<float> z, const TweenArgs& args);

    void Advance(const Time& time);
    // Stops every tween of the object (it is being destroyed).
    void Forget(const GameObject& o);
    void Clear() {
        tweens_.clear();
        index_.clear();
        alive_ = 0;
    }
    bool IsRunning(const GameObject& o, Kind k) const;
    size_t Count() const { return alive_; }

    void SetFrame(uint64_t frame) { frame_ = frame; }

private:
    struct Tween {
        GameObject* object;
        Kind kind;
        float target[3];
        bool axes[3];
        TweenArgs args;
        double elapsed = 0;
        bool begun = false;
        float from[3] = {0, 0, 0};
        uint64_t createdFrame;
        bool alive = true;
    };
    void Start(Tween t);
    static bool SameArgs(const Tween& a, const Tween& b);
    void Apply(Tween& t, float k);
    void Kill(size_t i);
    void Compact();

    // Tweens in the order they were started (the order they are applied
    // in), and per object the running tween of each kind.
    std::vector<Tween> tweens_;
    std::unordered_map<const GameObject*, std::array<int, 3>> index_;
    size_t alive_ = 0;
    uint64_t frame_ = 0;
};

}  // namespace topple
