// Celebrations: falling confetti and fireworks.
//
// `ConfettiManager` (on the match controller's object) rains 200 pieces,
// one every 0.03 s, from copies of its template `Kami`; each piece is moved
// by its own behaviour, `Kami` in the story (it falls from the top and is
// removed once it leaves the view below or on the left) or `VSKami` in the
// two-player scene (it flies in from the left and stays until the scene
// ends). `DestroyObj` removes its object after `timer` scaled seconds.
// `LaunchHanabi` is the fireworks sequence the scene controllers share
// (their `StartHanabi`): 21 copies of a random one of three firework
// templates, 0.5 s apart; each firework rises, bursts and removes itself,
// behind the scene's canvases or, launched on one, in front of those under it.
//
// With the player's "Reduce motion" (Engine::reduceMotion) a celebration is
// a few slow pieces: a rain of kCalmPieces over the same six seconds, each
// falling and spinning at kCalmPace of the usual, and kCalmHanabiLaunches
// fireworks over the same ten seconds, rising and fading slower. They draw
// from the effects' random source like the others.
//
// Pieces are UI images on a canvas (canvas units); their placement and
// steps are given in world units (kWorldToCanvas canvas units each), as
// the world camera shows them.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/math.h"

namespace topple {

// The scene of the two-player match, whose pieces enter from the left.
inline constexpr const char* kVersusSceneName = "VSMode";

// The seven confetti colours, by the piece's colour draw (0 to 6).
const std::array<Color, 7>& KamiColors();

// One confetti piece of the story: spins and falls, and is removed below or
// left of the view, the screen's real edges.
class Kami : public Behaviour {
public:
    const char* ClassName() const override { return "Kami"; }
    void Awake() override;
    void Update() override;
    void OnScreenChange() override;

    int x = 0, y = 0, z = 0;  // spin, degrees per frame about the piece's own axes
    float rndX = 0;            // horizontal step per frame, world units
    float rndY = 0;            // downward step per frame, world units
    // World position of the view's bottom-left corner: the game's whole
    // screen (Engine::ScreenRect), kept up as the screen changes.
    Vec3 destroyPos;

protected:
    // The piece's steps; the two-player piece has its own.
    virtual void DrawSteps();
    virtual bool LeavesWithTheView() const { return true; }

private:
    // Turned so far about the piece's own x and y axes (seen as the piece
    // flattening as it turns edge-on).
    float turnX_ = 0, turnY_ = 0;
};

// One confetti piece of the two-player scene: flies to the right and sinks
// slowly; it stays until the scene ends.
class VSKami final : public Kami {
public:
    const char* ClassName() const override { return "VSKami"; }

protected:
    void DrawSteps() override;
    bool LeavesWithTheView() const override { return false; }
};

// Removes its object once `timer` scaled seconds have passed.
class DestroyObj final : public Behaviour {
public:
    const char* ClassName() const override { return "DestroyObj"; }
    void Update() override;
    float timer = 0.5f;
};

class ConfettiManager final : public Behaviour {
public:
    const char* ClassName() const override { return "ConfettiManager"; }
    ConfettiManager();

    Engine::Prefab Kami;            // one piece
    GameObject* canvas = nullptr;   // the pieces' parent

    // Starts the rain (the `Confetti` sequence); twice runs two rains.
    void StartConfetti() { StartSequence(&ConfettiManager::Confetti); }

    static constexpr int kPieces = 200;
    static constexpr float kInterval = 0.03f;
    // With "Reduce motion".
    static constexpr int kCalmPieces = 24;
    static constexpr float kCalmInterval = kPieces * kInterval / kCalmPieces;

private:
    Seq Confetti();
};

// Templates: a story piece, a two-player piece (44 x 26 canvas units,
// sprite "kami").
Engine::Prefab KamiTemplate();
Engine::Prefab VSKamiTemplate();

// A firework: rises from where it is placed, bursts, and is removed by its
// DestroyObj when the burst has faded.
class HanabiBurst final : public Behaviour {
public:
    const char* ClassName() const override { return "HanabiBurst"; }
    void Start() override;
    void Update() override;

    float rise = 7.5f;        // world units climbed before the burst
    float riseTime = 0.9f;    // seconds
    float burstTime = 1.3f;   // seconds from the burst until it has faded
    GameObject* rocket = nullptr;
    GameObject* burst = nullptr;

private:
    float t_ = 0;
    float fromY_ = 0;
    float unit_ = 1;  // its parent's units in a world unit
    bool burst_ = false;
};

// The three firework templates: gold, pink and cyan bursts at slightly
// different heights.
std::array<Engine::Prefab, 3> HanabiTemplates();

// The fireworks sequence (`StartHanabi` of the scene controllers). With
// `canvas` (a canvas of the scene's) the fireworks go up on it, in front of
// the canvases drawn before it; without, as world sprites behind them all.
// With `keepClear` (a box in canvas units: the medium rectangle ad of a
// result screen) every firework goes up from just above the box and bursts
// above it, so that nothing of it is ever behind the box.
inline constexpr int kHanabiLaunches = 21;
inline constexpr float kHanabiInterval = 0.5f;
// With "Reduce motion": fewer launches over the same time.
inline constexpr int kCalmHanabiLaunches = 5;
inline constexpr float kCalmHanabiInterval = 2.5f;
// With "Reduce motion": how fast a confetti piece falls and spins, and a
// firework rises and fades, against the usual.
inline constexpr float kCalmPace = 0.4f;
Seq LaunchHanabi(Engine& engine, const std::array<Engine::Prefab, 3>& hanabi, GameObject* canvas = nullptr,
                 std::optional<CanvasRect> keepClear = std::nullopt);

}  // namespace topple
