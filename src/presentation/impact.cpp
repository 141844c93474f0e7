#include "presentation/impact.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"

namespace topple {

namespace {

constexpr float kDegToRad = kPi / 180.f;

// Draw orders: sparks over both fighters (a falling fighter's parts are
// 5 to 9), dust over the pedestal top and the feet, the ring of a topple's
// impact on the pedestal's face, behind the fighter.
constexpr int kSparkOrder = 30;
constexpr int kDustOrder = 12;
constexpr int kRingOrder = -5;

// Tints of the spark's bits (the bit is drawn white to be tinted).
constexpr Color kBitTint{1.f, 0.95f, 0.62f, 1};
constexpr Color kCounterBitTints[2] = {{1.f, 0.55f, 0.16f, 1}, {1.f, 0.82f, 0.24f, 1}};
constexpr Color kDustTint{1.f, 1.f, 1.f, 1};

// A shake smaller than this (canvas units) is over.
constexpr float kShakeLeast = 0.5f;

Vec2 Turned(Vec2 v, float deg) {
    const float c = std::cos(deg * kDegToRad), s = std::sin(deg * kDegToRad);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

Vec2 Unit(Vec2 v, Vec2 otherwise) {
    const float n = std::sqrt(v.x * v.x + v.y * v.y);
    return n > 1e-6f ? Vec2{v.x / n, v.y / n} : otherwise;
}

float EaseOut(float u) { return 1 - (1 - u) * (1 - u); }

// A piece's size in quarter-octave steps: a few sizes of each sprite, the
// same for every hit, so a renderer that draws sprites from textures of
// their size on screen makes a handful once instead of new ones every
// frame of every piece.
float InSteps(float scale) {
    if (!(scale > 0)) return scale;
    return std::exp2(std::round(std::log2(scale) * 4) / 4);
}

// How many of `n` pieces fly, and how fast, with reduce motion or without.
struct Motion {
    bool reduced;
    int Count(int n, int reducedCount) const { return reduced ? std::min(n, reducedCount) : n; }
    float Speed() const { return reduced ? 0.3f : 1.f; }
    float Life() const { return reduced ? 1.5f : 1.f; }
};

}  // namespace

void ImpactEffects::Watch(HandCore& hand) {
    hand.AddListener(*this);
    flashes_[static_cast<size_t>(SeatIndex(hand.seat()))].hand = &hand;
}

// --- What the fight reports ------------------------------------------------------

void ImpactEffects::Struck(const HandCore& hand, const HandHit& hit) {
    if (enabled) hits_.push_back({&hand, hit});
}

void ImpactEffects::LeftPedestal(const HandCore& hand, const HandFall& fall) {
    if (enabled) falls_.push_back({&hand, fall});
}

// The contacts of this frame were reported before any behaviour's Update; a
// fall, by its sequence, after the last one's.
void ImpactEffects::Update() {
    if (engine().reduceMotion) StopMotion();
    if (!hits_.empty()) {
        Spark(hits_);
        hits_.clear();
    }
    for (const Fall& f : falls_) Dust(f.fall);
    falls_.clear();
    StepPieces(engine().time.deltaTime);
    StepShake();
    StepFlashes();
}

// --- A hit ---------------------------------------------------------------------------

void ImpactEffects::Spark(const std::vector<Hit>& hits) {
    // One contact reaches both hands: one spark, hot if either hand was
    // countered, and the shake of the bigger push.
    bool counter = false;
    float push = 0;
    for (const Hit& h : hits) {
        counter = counter || h.hit.counter;
        push = std::max(push, h.hit.push);
    }
    const HandCore& first = *hits.front().hand;
    const Vec3 at = hits.front().hit.contact;
    const Motion m{engine().reduceMotion};
    Random& r = engine().effectsRandom;
    const Vec2 down = Turned({0, -1}, first.player ? first.player->Angle() : 0.f);
    ++sparks_;

    Piece& flare = Add(counter ? "impact_spark_counter" : "impact_spark", at, kSparkOrder, {1, 1, 1, 1});
    flare.object->SetLocalAngle(r.Range(0.f, 360.f));
    // It pops out to its full size in the first third of its life, then
    // shrinks away and fades at the last.
    flare.life = (counter ? 0.24f : 0.17f) * m.Life();
    flare.scaleFrom = m.reduced ? 0.8f : 0.5f;
    flare.scaleTo = m.reduced ? 1.f : (counter ? 1.5f : 1.1f);
    flare.scaleEnd = 0.35f * flare.scaleTo;
    flare.popAt = m.reduced ? 0.5f : 0.3f;
    flare.fadeFrom = 0.7f;

    const int bits = m.Count(counter ? 10 : 6, counter ? 3 : 2);
    for (int i = 0; i < bits; ++i) {
        const Color tint = counter ? kCounterBitTints[i % 2] : kBitTint;
        Piece& bit = Add("impact_bit", at, kSparkOrder - 1, tint);
        // Spread all round, each in a slice of its own.
        const float slice = 360.f / static_cast<float>(bits);
        const float angle = slice * static_cast<float>(i) + r.Range(0.f, slice);
        const float speed = (counter ? r.Range(3.5f, 6.5f) : r.Range(2.5f, 4.5f)) * m.Speed();
        bit.velocity = Turned({speed, 0}, angle);
        bit.object->SetLocalAngle(angle);
        bit.down = down;
        bit.gravity = 5.f * m.Speed();
        bit.drag = 3.f;
        bit.spin = r.Range(360.f, 720.f) * (r.Range(0, 2) == 0 ? -1.f : 1.f) * m.Speed();
        bit.life = r.Range(0.2f, 0.3f) * m.Life();
        bit.scaleFrom = bit.scaleTo = counter ? 1.2f : 1.f;
        bit.scaleEnd = 0.35f;
        bit.popAt = 0.3f;
    }

    for (const Hit& h : hits) Flash(*h.hand);

    // Along the line between the fighters: the push's own direction.
    const HandCore* other = first.opponent;
    Vec2 axis{1, 0};
    if (first.player && other && other->player) {
        const Vec3 a = first.player->Position(), b = other->player->Position();
        axis = Unit({a.x - b.x, a.y - b.y}, axis);
    }
    // A few canvas units: 3 for an ordinary hit of 10 degrees, 7.5 for a
    // counter of 25, at most 9; a quarter to a third of a second.
    const float amplitude = std::clamp(0.3f * push, 2.f, 9.f);
    const int frames = static_cast<int>(std::lround((0.18f + 0.006f * push) * 60.f));
    Shake(axis, amplitude, frames);
}

void ImpactEffects::Flash(const HandCore& hand) {
    if (engine().reduceMotion) return;
    BodyFlash& f = flashes_[static_cast<size_t>(SeatIndex(hand.seat()))];
    f.hand = &hand;
    const uint64_t now = engine().time.frameCount;
    if (f.started && now - f.startedAt < static_cast<uint64_t>(kFlashGapFrames)) return;
    f.started = true;
    f.startedAt = now;
    f.frame = 0;
}

// --- A topple ------------------------------------------------------------------------

void ImpactEffects::Dust(const HandFall& fall) {
    const Motion m{engine().reduceMotion};
    Random& r = engine().effectsRandom;
    // In the fighter's own frame: x along the pedestal top, y up from it.
    const float up = fall.upright;
    const float side = fall.dir == 0 ? -1.f : 1.f;  // where the body goes over
    auto at = [&](float x, float y) {
        const Vec2 d = Turned({x, y}, up);
        return Vec3{fall.at.x + d.x, fall.at.y + d.y, 0};
    };

    Piece& ring = Add("impact_ring", at(0.12f * side, 0.02f), kRingOrder, {1, 1, 1, 1});
    ring.object->SetLocalAngle(up);
    ring.life = 0.34f * m.Life();
    ring.scaleFrom = m.reduced ? 0.8f : 0.35f;
    ring.scaleTo = ring.scaleEnd = m.reduced ? 1.f : 1.3f;
    ring.fadeFrom = 0.25f;

    const int puffs = m.Count(10, 3);
    for (int i = 0; i < puffs; ++i) {
        // Alternately to either side, more of them where the body goes.
        const float dir = (i % 3 == 2) ? -side : side * (i % 2 == 0 ? 1.f : -1.f);
        Piece& puff = Add("impact_dust", at(dir * r.Range(0.f, 0.3f), 0.06f), kDustOrder, kDustTint);
        puff.velocity = Turned({dir * r.Range(0.8f, 2.2f) * m.Speed(), r.Range(0.25f, 0.9f) * m.Speed()}, up);
        puff.object->SetLocalAngle(up + r.Range(0.f, 360.f));
        puff.down = Turned({0, -1}, up);
        puff.gravity = -0.4f * m.Speed();  // dust drifts up as it thins
        puff.drag = 2.5f;
        puff.spin = r.Range(-90.f, 90.f) * m.Speed();
        puff.life = r.Range(0.55f, 0.85f) * m.Life();
        puff.scaleFrom = r.Range(0.5f, 0.7f);
        puff.scaleTo = puff.scaleEnd = r.Range(1.3f, 1.7f);
        puff.fadeFrom = 0.35f;
    }

    engine().audio.PlayOneShot(gameObject(), "thud");
    Shake(Turned({0, 1}, up), 6.f, 18);
}

// --- Pieces --------------------------------------------------------------------------

ImpactEffects::Piece& ImpactEffects::Add(const std::string& sprite, Vec3 at, int order, Color tint) {
    GameObject& o = engine().CreateObject("ImpactPiece", &gameObject());
    o.localPosition = {at.x, at.y, 0};
    o.sprite.emplace();
    o.sprite->sprite = sprite;
    o.sprite->order = order;
    o.sprite->color = tint;
    Piece p;
    p.object = &o;
    pieces_.push_back(p);
    return pieces_.back();
}

void ImpactEffects::StepPieces(float dt) {
    for (Piece& p : pieces_) {
        p.age += dt;
        const float u = std::min(p.age / p.life, 1.f);
        const float keep = std::max(0.f, 1.f - p.drag * dt);
        p.velocity = {p.velocity.x * keep + p.down.x * p.gravity * dt, p.velocity.y * keep + p.down.y * p.gravity * dt};
        GameObject& o = *p.object;
        o.localPosition.x += p.velocity.x * dt;
        o.localPosition.y += p.velocity.y * dt;
        o.Rotate(p.spin * dt);
        const float s = u < p.popAt ? p.scaleFrom + (p.scaleTo - p.scaleFrom) * EaseOut(u / p.popAt)
                                    : p.scaleTo + (p.scaleEnd - p.scaleTo) * (u - p.popAt) / (1 - p.popAt);
        const float drawn = InSteps(s);
        o.localScale = {drawn, drawn, 1};
        p.alpha = u <= p.fadeFrom ? 1.f : std::max(0.f, 1.f - (u - p.fadeFrom) / (1.f - p.fadeFrom));
        o.sprite->color.a = p.alpha;
    }
    auto done = [this](const Piece& p) {
        if (p.age < p.life) return false;
        engine().Destroy(p.object);
        return true;
    };
    pieces_.erase(std::remove_if(pieces_.begin(), pieces_.end(), done), pieces_.end());
}

// --- The shake -----------------------------------------------------------------------

void ImpactEffects::Shake(Vec2 axis, float amplitude, int frames) {
    if (engine().reduceMotion || frames <= 0) return;
    // A smaller knock does not cut short a bigger one still under way.
    if (shakeFrame_ >= 0) {
        const float left = 1 - static_cast<float>(shakeFrame_) / static_cast<float>(shakeFrames_);
        if (shakeAmplitude_ * left * left > amplitude) return;
    }
    shakeAxis_ = axis;
    shakeAmplitude_ = amplitude;
    shakeFrames_ = frames;
    shakeFrame_ = 0;
}

void ImpactEffects::StepShake() {
    if (shakeFrame_ < 0) return;
    Engine& e = engine();
    // A knock along the axis first, then a quick decaying rattle, with a
    // little across it; over once it has died down to a fraction of a pixel.
    const float i = static_cast<float>(shakeFrame_);
    const float left = 1 - i / static_cast<float>(shakeFrames_);
    const float a = shakeAmplitude_ * left * left;
    if (shakeFrame_ >= shakeFrames_ || a < kShakeLeast) {
        shakeFrame_ = -1;
        e.cameraOffset = {};  // exactly where the camera stands without a shake
        return;
    }
    const float along = a * std::cos(0.45f * kPi * i);
    const float across = 0.3f * a * std::sin(0.7f * kPi * i);
    e.cameraOffset = {shakeAxis_.x * along - shakeAxis_.y * across, shakeAxis_.y * along + shakeAxis_.x * across};
    ++shakeFrame_;
}

// --- The flash -----------------------------------------------------------------------

void ImpactEffects::Whiten(const HandCore& hand, float share) {
    for (GameObject* part : {hand.body, hand.zyouwan, hand.zenwan, &hand.gameObject()})
        if (part && part->sprite) part->sprite->whiten = share;
}

void ImpactEffects::StepFlashes() {
    for (BodyFlash& f : flashes_) {
        if (f.frame < 0 || !f.hand) continue;
        if (f.frame >= kFlashFrames) {
            f.frame = -1;
            Whiten(*f.hand, 0.f);
            continue;
        }
        Whiten(*f.hand, kFlashWhiten[static_cast<size_t>(f.frame)]);
        ++f.frame;
    }
}

bool ImpactEffects::FlashOn() const {
    return std::any_of(flashes_.begin(), flashes_.end(), [](const BodyFlash& f) { return f.frame >= 0; });
}

// Reduce motion turned on while a shake or a flash is under way: both end now.
void ImpactEffects::StopMotion() {
    if (shakeFrame_ >= 0) {
        shakeFrame_ = -1;
        engine().cameraOffset = {};
    }
    for (BodyFlash& f : flashes_)
        if (f.frame >= 0 && f.hand) {
            f.frame = -1;
            Whiten(*f.hand, 0.f);
        }
}

ImpactEffects& AddImpactEffects(Engine& engine, HandCore& left, HandCore& right) {
    GameObject& o = engine.CreateObject("Impact");
    o.audio.emplace();
    ImpactEffects& effects = o.AddBehaviour<ImpactEffects>();
    effects.Watch(left);
    effects.Watch(right);
    return effects;
}

}  // namespace topple
