#include "platform/tween.h"

#include <algorithm>
#include <cstdio>

#include "platform/object.h"
#include "platform/time.h"

namespace topple {

namespace {
EaseFn ResolveEasing(const std::string& name) {
    if (EaseFn f = FindEasing(name)) return f;
    std::fprintf(stderr, "topple: unknown easing \"%s\", using %s\n", name.c_str(), kDefaultEasing);
    return FindEasing(kDefaultEasing);
}
}  // namespace

void TweenSystem::RotateTo(GameObject& o, float angle, const TweenArgs& args) {
    Tween t{&o, Kind::Rotate, {angle, 0, 0}, {true, false, false}, args, ResolveEasing(args.easing), 0, false, {}, frame_};
    Start(std::move(t));
}

void TweenSystem::MoveTo(GameObject& o, Vec3 p, const TweenArgs& args) {
    Tween t{&o, Kind::Move, {p.x, p.y, p.z}, {true, true, true}, args, ResolveEasing(args.easing), 0, false, {}, frame_};
    Start(std::move(t));
}

void TweenSystem::ScaleTo(GameObject& o, std::optional<float> x, std::optional<float> y,
                          std::optional<float> z, const TweenArgs& args) {
    Tween t{&o, Kind::Scale, {x.value_or(0), y.value_or(0), z.value_or(0)},
            {x.has_value(), y.has_value(), z.has_value()}, args, ResolveEasing(args.easing), 0, false, {}, frame_};
    Start(std::move(t));
}

bool TweenSystem::SameArgs(const Tween& a, const Tween& b) {
    for (int i = 0; i < 3; ++i)
        if (a.axes[i] != b.axes[i] || (a.axes[i] && a.target[i] != b.target[i])) return false;
    return a.args.time == b.args.time && a.args.delay == b.args.delay && a.ease == b.ease;
}

void TweenSystem::Start(Tween t) {
    for (auto it = tweens_.begin(); it != tweens_.end(); ++it) {
        if (it->object != t.object || it->kind != t.kind) continue;
        if (SameArgs(*it, t)) return;  // identical: the new one is dropped
        tweens_.erase(it);             // otherwise the new one replaces it
        break;
    }
    tweens_.push_back(std::move(t));
}

void TweenSystem::Apply(Tween& t, float k) {
    GameObject& o = *t.object;
    switch (t.kind) {
        case Kind::Rotate: {
            const float d = ShortestDelta(t.from[0], t.target[0]);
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
    for (size_t i = 0; i < tweens_.size();) {
        Tween& t = tweens_[i];
        if (t.createdFrame >= time.frameCount) {  // started this frame
            ++i;
            continue;
        }
        t.elapsed += time.deltaTime;
        constexpr double kEpsilon = 1e-6;  // 30 frames of 1/60 s make 0.5 s
        if (t.elapsed + kEpsilon < t.args.delay) {
            ++i;
            continue;
        }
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
        const double run = std::max(0.0, t.elapsed - t.args.delay);
        const bool done = t.args.time <= 0 || run + kEpsilon >= t.args.time;
        Apply(t, done ? 1.f : t.ease(static_cast<float>(run / t.args.time)));
        if (done)
            tweens_.erase(tweens_.begin() + static_cast<long>(i));
        else
            ++i;
    }
}

void TweenSystem::StopAll(GameObject& o) {
    std::erase_if(tweens_, [&](const Tween& t) { return t.object == &o; });
}

void TweenSystem::Forget(const GameObject& o) {
    std::erase_if(tweens_, [&](const Tween& t) { return t.object == &o; });
}

bool TweenSystem::IsRunning(const GameObject& o, Kind k) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [&](const Tween& t) { return t.object == &o && t.kind == k; });
}

}  // namespace topple
