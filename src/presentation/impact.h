// The weight of a blow, shown: what a hit and a topple look and sound like
// besides the fight itself.
//
// A hit: a spark where the gloves meet, with bits flying off it (a counter's
// is larger and hotter, beside its "Counter!" burst); the struck fighter's
// body, arms and glove flash toward white for about 80 ms; the world camera
// shakes by a few canvas units along the line between the fighters, in
// proportion to the push, and settles within a fraction of a second. A
// topple: where the fighter leaves its pedestal, a ring of impact and puffs
// of dust along the pedestal top, a thud and a short, heavier shake; all of
// it 0.5 s after the fall starts, well before the round's banner (1.5 s).
//
// `ImpactEffects` watches both hands of a fight (HandListener) and draws it
// all in presentation alone: its pieces are world sprites of its own (their
// angles, speeds and sizes drawn from Engine::effectsRandom); the shake moves
// Engine::cameraOffset, which only the drawing reads; the flash is the
// struck parts' SpriteRenderer::whiten. The fight's objects, flags and
// random source are never touched, so the fight is the same with it or
// without. Once an effect has run its course nothing of it is left (no
// piece, the camera offset and every whiten exactly 0), so a frame without
// an effect draws exactly what it would without this behaviour.
//
// The pieces move on the fight's scaled time (a pause holds them where they
// are); the shake and the flash count frames, so neither outlasts its few
// frames under a pause panel.
//
// Reduce motion (Engine::reduceMotion): no shake, no flash, and only a few
// slow pieces. Whatever the settings, a body flashes at most three times a
// second: a flash starts only kFlashGapFrames after that body's last one
// started; a hit sooner has its spark (and shake) but no flash.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "combat/hand_core.h"
#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/render/draw_list.h"

namespace topple {

class Engine;

class ImpactEffects final : public Behaviour, public HandListener {
public:
    const char* ClassName() const override { return "ImpactEffects"; }

    // Watches `hand` from now on (one hand of each seat).
    void Watch(HandCore& hand);

    void Update() override;
    void Struck(const HandCore& hand, const HandHit& hit) override;
    void LeftPedestal(const HandCore& hand, const HandFall& fall) override;

    // The flash: frames it lasts (about 80 ms), its whiten frame by frame,
    // and the least frames from the start of one flash of a body to the next.
    static constexpr int kFlashFrames = 5;
    // Two shares only: a renderer that keeps whitened sprites as textures
    // of their own keeps two of each part.
    static constexpr std::array<float, kFlashFrames> kFlashWhiten{0.7f, 0.7f, 0.7f, 0.35f, 0.35f};
    static constexpr int kFlashGapFrames = 20;  // 1/3 s of the 60 Hz frame

    // One piece in flight: a world sprite of this behaviour's own.
    struct Piece {
        GameObject* object = nullptr;
        float age = 0, life = 1;   // seconds
        Vec2 velocity;             // world units per second
        Vec2 down{0, -1};          // where its gravity pulls (the fighter's down)
        float gravity = 0;         // world units per second per second
        float drag = 0;            // share of the speed lost per second
        float spin = 0;            // degrees per second
        // Its size: from scaleFrom to scaleTo by popAt (a share of its
        // life, easing out), then on to scaleEnd.
        float scaleFrom = 1, scaleTo = 1, scaleEnd = 1;
        float popAt = 1;
        float fadeFrom = 0.5f;     // share of its life after which it fades out
        float alpha = 1;
    };

    // What is on now (for tests; nothing of the game reads it).
    const std::vector<Piece>& pieces() const { return pieces_; }
    bool Idle() const { return pieces_.empty() && shakeFrame_ < 0 && !FlashOn(); }
    int sparks() const { return sparks_; }  // sparks made, one per contact

private:
    struct Hit {
        const HandCore* hand;
        HandHit hit;
    };
    struct Fall {
        const HandCore* hand;
        HandFall fall;
    };
    struct BodyFlash {
        const HandCore* hand = nullptr;
        int frame = -1;                 // frames into the flash; -1: none
        bool started = false;           // a flash has started this round
        uint64_t startedAt = 0;         // the frame it started
    };

    void Spark(const std::vector<Hit>& hits);
    void Dust(const HandFall& fall);
    void Flash(const HandCore& hand);
    void Shake(Vec2 axis, float amplitude, int frames);
    void StepPieces(float dt);
    void StepShake();
    void StepFlashes();
    void StopMotion();
    bool FlashOn() const;
    static void Whiten(const HandCore& hand, float share);
    Piece& Add(const std::string& sprite, Vec3 at, int order, Color tint);

    std::vector<Hit> hits_;    // this frame's, from the trigger contacts
    std::vector<Fall> falls_;  // since the last frame, from the falls
    std::vector<Piece> pieces_;
    std::array<BodyFlash, 2> flashes_{};  // by seat
    // The shake: its line, its size in canvas units, frames in and in all.
    Vec2 shakeAxis_{1, 0};
    float shakeAmplitude_ = 0;
    int shakeFrame_ = -1, shakeFrames_ = 0;
    int sparks_ = 0;
};

// The effects object of a fight scene, watching both hands: call it last in
// the scene's builder, so that every object of the fight keeps its place.
ImpactEffects& AddImpactEffects(Engine& engine, HandCore& left, HandCore& right);

}  // namespace topple
