/*
 * Runs timed changes of an object's angle, position and scale. Starting a tween appends it to a
 * list and notes its position in an index by object and kind; Advance then moves each live tween
 * along and marks finished ones dead. Dead entries stay in place until the end of Advance, so the
 * positions held in the index remain valid during the pass. The frame number stamped on a new
 * tween is the last one given by SetFrame or Advance.
 */
#include "platform/tween.h"

#include <algorithm>

#include "platform/object.h"
#include "platform/time.h"

namespace topple {

void TweenSystem::RotateTo(GameObject& o, float angle, const TweenArgs& args) {
    Tween t{&o, Kind::Rotate, {angle, 0, 0}, {true, false, false}, args, 0, false, {}, frame_};
    Start(std::move(t));
}

void TweenSystem::MoveTo(GameObject& o, Vec3 p, const TweenArgs& args) {
    Tween t{&o, Kind::Move, {p.x, p.y, p.z}, {true, true, true}, args, 0, false, {}, frame_};
    Start(std::move(t));
}

void TweenSystem::ScaleTo(GameObject& o, std::optional<float> x, std::optional<float> y,
                          std::optional<float> z, const TweenArgs& args) {
    // An axis without a value gets 0 as a filler; its false flag keeps that 0 from being compared
    // or applied.
    Tween t{&o, Kind::Scale, {x.value_or(0), y.value_or(0), z.value_or(0)},
            {x.has_value(), y.has_value(), z.has_value()}, args, 0, false, {}, frame_};
    Start(std::move(t));
}

bool TweenSystem::SameArgs(const Tween& a, const Tween& b) {
    for (int i = 0; i < 3; ++i)
        if (a.axes[i] != b.axes[i] || (a.axes[i] && a.target[i] != b.target[i])) return false;
    return a.args.time == b.args.time && a.args.delay == b.args.delay && a.args.ease == b.args.ease;
}

void TweenSystem::Kill(size_t i) {
    Tween& t = tweens_[i];
    if (!t.alive) return;
    t.alive = false;
    --alive_;
    auto it = index_.find(t.object);
    // The slot is cleared only if it still points at this tween, so a newer one of the same kind
    // would not be lost.
    if (it != index_.end() && it->second[static_cast<int>(t.kind)] == static_cast<int>(i))
        it->second[static_cast<int>(t.kind)] = -1;
}

void TweenSystem::Start(Tween t) {
    // try_emplace leaves an existing entry alone. -1 means that no tween of that kind is running.
    auto [it, fresh] = index_.try_emplace(t.object, std::array<int, 3>{-1, -1, -1});
    int& slot = it->second[static_cast<int>(t.kind)];
    if (slot >= 0) {
        if (SameArgs(tweens_[static_cast<size_t>(slot)], t)) return;  // identical: the new one is dropped
        Kill(static_cast<size_t>(slot));                                // otherwise the new one replaces it
    }
    slot = static_cast<int>(tweens_.size());
    tweens_.push_back(std::move(t));
    ++alive_;
}

// Closes the gaps without changing the order of the live tweens. Their positions shift, so the
// index is rebuilt from nothing.
void TweenSystem::Compact() {
    size_t out = 0;
    for (size_t i = 0; i < tweens_.size(); ++i)
        if (tweens_[i].alive) {
            if (out != i) tweens_[out] = std::move(tweens_[i]);
            ++out;
        }
    tweens_.resize(out);
    index_.clear();
    for (size_t i = 0; i < tweens_.size(); ++i) {
        auto [it, fresh] = index_.try_emplace(tweens_[i].object, std::array<int, 3>{-1, -1, -1});
        it->second[static_cast<int>(tweens_[i].kind)] = static_cast<int>(i);
    }
}

void TweenSystem::Apply(Tween& t, float k) {
    GameObject& o = *t.object;
    switch (t.kind) {
        case Kind::Rotate: {
            const float d = ShortestDelta(t.from[0], t.target[0]);
            // Worked out from the stored start angle, not the current one, so rounding does not
            // add up over the frames.
            o.SetAngle(t.from[0] + d * k);
            break;
        }
        case Kind::Move:
            o.SetPosition({t.from[0] + (t.target[0] - t.from[0]) * k, t.from[1] + (t.target[1] - t.from[1]) * k,
                           t.from[2] + (t.target[2] - t.from[2]) * k});
            break;
        case Kind::Scale: {
            float* s[3] = {&o.localScale.x, &o.localScale.y, &o.localScale.z};
            for (int i = 0; i < 3; ++i)
                if (t.axes[i]) *s[i] = t.from[i] + (t.target[i] - t.from[i]) * k;
            break;
        }
    }
}

void TweenSystem::Advance(const Time& time) {
    frame_ = time.frameCount;
    constexpr double kEpsilon = 1e-6;  // 30 frames of 1/60 s make 0.5 s
    const size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
        Tween& t = tweens_[i];
        if (!t.alive || t.createdFrame >= time.frameCount) continue;  // started this frame
        t.elapsed += time.deltaTime;
        if (t.elapsed + kEpsilon < t.args.delay) continue;
        // The start values are read when the delay has passed, not when the tween was requested,
        // so it sets off from wherever the object is by then.
        if (!t.begun) {
            t.begun = true;
            GameObject& o = *t.object;
            if (t.kind == Kind::Rotate) {
                t.from[0] = o.Angle();
            } else if (t.kind == Kind::Move) {
                const Vec3 p = o.Position();
                t.from[0] = p.x, t.from[1] = p.y, t.from[2] = p.z;
            } else {
                t.from[0] = o.localScale.x, t.from[1] = o.localScale.y, t.from[2] = o.localScale.z;
            }
        }
        // Time beyond the delay counts towards the run. The tolerance can let a tween begin
        // slightly early, with 0.4999995 against a delay of 0.5, and max keeps that from going
        // negative.
        const double run = std::max(0.0, t.elapsed - t.args.delay);
        const bool done = t.args.time <= 0 || run + kEpsilon >= t.args.time;
        // The last step uses 1 whatever the easing curve would give there. A duration of 0 or less
        // also ends here, before the division.
        Apply(t, done ? 1.f : t.args.ease(static_cast<float>(run / t.args.time)));
        if (done) Kill(i);
    }
    if (alive_ < tweens_.size()) Compact();
}

// Killed entries keep their object pointer until the next Compact, but Advance skips dead tweens
// before it uses that pointer.
void TweenSystem::Forget(const GameObject& o) {
    auto it = index_.find(&o);
    if (it == index_.end()) return;
    for (int slot : it->second)
        if (slot >= 0) Kill(static_cast<size_t>(slot));
    index_.erase(&o);
}

bool TweenSystem::IsRunning(const GameObject& o, Kind k) const {
    auto it = index_.find(&o);
    return it != index_.end() && it->second[static_cast<int>(k)] >= 0;
}

}  // namespace topple
