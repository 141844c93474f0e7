#include "presentation/celebration.h"

#include <algorithm>
#include <cmath>

#include "platform/render/draw_list.h"

namespace topple {

// Awake draws its index with a bound of 7, so adding or removing a colour means changing that
// bound as well.
const std::array<Color, 7>& KamiColors() {
    static const std::array<Color, 7> colors = {{
        {1, 0, 0, 1},                        // red
        {0, 0, 1, 1},                        // blue
        {0, 1, 1, 1},                        // cyan
        {0, 1, 0, 1},                        // green
        {1, 0.92156863f, 0.015686275f, 1},   // yellow
        {1, 1, 1, 1},                        // white
        {1, 0, 1, 1},                        // magenta
    }};
    return colors;
}

// --- Confetti pieces ------------------------------------------------------------

void Kami::Awake() {
    Random& r = engine().effectsRandom;
    GameObject& o = gameObject();
    o.localScale = {0.7f, 0.7f, 0.7f};
    x = r.Range(-10, 10);
    y = r.Range(-10, 10);
    z = r.Range(-10, 10);
    DrawSteps();
    if (engine().reduceMotion) {
        auto calm = [](int spin) { return static_cast<int>(std::lround(static_cast<float>(spin) * kCalmPace)); };
        x = calm(x);
        y = calm(y);
        z = calm(z);
        rndX *= kCalmPace;
        rndY *= kCalmPace;
    }
    const int colour = r.Range(0, 7);
    if (o.image) o.image->color = KamiColors()[static_cast<size_t>(colour)];
    OnScreenChange();
}

// The view is the game's whole screen, which on a taller or wider screen
// than the canvas reaches past it: a piece falls on to the screen's edge.
void Kami::OnScreenChange() {
    const float ws = engine().worldScale;
    const CanvasRect screen = engine().ScreenRect();
    destroyPos = {screen.left / ws, screen.bottom / ws, 0};
}

void Kami::DrawSteps() {
    Random& r = engine().effectsRandom;
    rndX = r.Range(-0.07f, 0.f);  // drifts a little to the left
    rndY = r.Range(0.1f, 0.2f);   // and falls
}

void VSKami::DrawSteps() {
    Random& r = engine().effectsRandom;
    rndX = r.Range(0.1f, 0.15f);  // flies to the right
    rndY = r.Range(0.f, 0.1f);    // and sinks slowly
}

void Kami::Update() {
    GameObject& o = gameObject();
    // The spin: about the screen axis as an angle; about the piece's own x
    // and y axes as the piece flattening while it turns edge-on.
    turnX_ = NormalizeAngle(turnX_ + static_cast<float>(x));
    turnY_ = NormalizeAngle(turnY_ + static_cast<float>(y));
    o.Rotate(static_cast<float>(z));
    constexpr float kDegToRad = 3.14159265f / 180.f;
    // The floor of 0.12 keeps a piece visible when edge-on: at 90 degrees the cosine is 0, and the
    // scale becomes 0.7 * 0.12 = 0.084. Turning about y narrows the width and turning about x the
    // height, hence the crossed arguments below.
    auto facing = [&](float deg) { return std::max(std::fabs(std::cos(deg * kDegToRad)), 0.12f); };
    o.localScale = {0.7f * facing(turnY_), 0.7f * facing(turnX_), 0.7f};

    // The steps are per frame, in world units.
    const float ws = engine().worldScale;
    const Vec3 at = o.Position();
    const Vec3 world{at.x / ws + rndX, at.y / ws - rndY, 0};
    o.SetPosition({world.x * ws, world.y * ws, 0});
    // Tests just the left and bottom edges, the two that the steps drawn by Kami drift toward.
    if (LeavesWithTheView() && (world.y < destroyPos.y || world.x < destroyPos.x)) engine().Destroy(&o);
}

void DestroyObj::Update() {
    timer -= engine().time.deltaTime;
    if (timer <= 0) engine().Destroy(&gameObject());
}

// --- The rain ---------------------------------------------------------------------

ConfettiManager::ConfettiManager() : Kami(KamiTemplate()) { RegisterSequence("Confetti", &ConfettiManager::Confetti); }

Seq ConfettiManager::Confetti() {
    Engine& e = engine();
    const bool versus = e.sceneName() == kVersusSceneName;
    const bool calm = e.reduceMotion;
    const int pieces = calm ? kCalmPieces : kPieces;
    for (int i = 0; i < pieces; ++i) {
        if (Kami && canvas) {
            GameObject& piece = e.Instantiate(Kami, canvas);
            // World placement: from the left in the two-player scene, from
            // the top elsewhere.
            Vec3 world;
            if (versus)
                world = {-4.f, static_cast<float>(e.effectsRandom.Range(-4, 7)), 0};
            else
                world = {static_cast<float>(e.effectsRandom.Range(-3, 6)), 6.f, 0};
            piece.SetPosition({world.x * e.worldScale, world.y * e.worldScale, 0});
        }
        co_await Wait(calm ? kCalmInterval : kInterval);
    }
}

namespace {
GameObject& KamiPiece(Engine& e, GameObject* parent) {
    GameObject& o = e.CreateUIObject("Kami", parent);
    o.rectWidth = 44;
    o.rectHeight = 26;
    // The image is in place before the callers add the behaviour, because Awake tints it only if
    // it exists.
    o.image.emplace();
    o.image->sprite = "kami";
    return o;
}
}  // namespace

Engine::Prefab KamiTemplate() {
    return [](Engine& e, GameObject* parent) -> GameObject& {
        GameObject& o = KamiPiece(e, parent);
        o.AddBehaviour<Kami>();
        return o;
    };
}

Engine::Prefab VSKamiTemplate() {
    return [](Engine& e, GameObject* parent) -> GameObject& {
        GameObject& o = KamiPiece(e, parent);
        o.AddBehaviour<VSKami>();
        return o;
    };
}

// --- Fireworks --------------------------------------------------------------------

namespace {
// Fireworks kept clear of a box, world units: the gap left above it, how
// far the rocket's trail reaches below its head (0.58), and how far above
// the box's top a burst's centre must be for its widest sparks (1.55 at its
// largest scale of 1.1) to stay clear as they sag (0.35) and fade.
constexpr float kHanabiClearance = 0.1f;
constexpr float kRocketTail = 0.6f;
constexpr float kBurstReach = 1.55f * 1.1f + 0.35f + 0.05f;

float EaseOutQuad(float t) { return 1 - (1 - t) * (1 - t); }
float EaseOutCubic(float t) { return 1 - (1 - t) * (1 - t) * (1 - t); }
}  // namespace

void HanabiBurst::Start() {
    GameObject& o = gameObject();
    fromY_ = o.localPosition.y;
    // A firework on a canvas moves in the canvas's units.
    unit_ = o.ui ? engine().worldScale : 1.f;
}

void HanabiBurst::Update() {
    t_ += engine().time.deltaTime;
    GameObject& o = gameObject();
    if (t_ < riseTime) {
        o.localPosition.y = fromY_ + rise * unit_ * EaseOutQuad(t_ / riseTime);
        return;
    }
    if (!burst_) {
        burst_ = true;
        o.localPosition.y = fromY_ + rise * unit_;
        if (rocket) rocket->SetActive(false);
        if (burst) burst->SetActive(true);
        engine().audio.PlayOneShot(o, "hanabiSE");
    }
    Color* tint = !burst ? nullptr : burst->sprite ? &burst->sprite->color : burst->image ? &burst->image->color : nullptr;
    if (!tint) return;
    const float u = std::min((t_ - riseTime) / burstTime, 1.f);
    const float s = 0.2f + 0.9f * EaseOutCubic(u);
    burst->localScale = {s, s, 1};
    burst->localPosition.y = -0.35f * u * u;  // the sparks sag as they fade
    tint->a = std::clamp(1 - u * u, 0.f, 1.f);
}

std::array<Engine::Prefab, 3> HanabiTemplates() {
    std::array<Engine::Prefab, 3> out;
    static const float kRise[3] = {10.4f, 9.8f, 11.0f};  // bursts in the sky above the banner
    for (int k = 0; k < 3; ++k) {
        out[static_cast<size_t>(k)] = [k](Engine& e, GameObject* parent) -> GameObject& {
            // Made under a canvas, the firework is UI images drawn with that
            // canvas, in front of what the canvases under it hold; elsewhere
            // world sprites, behind every canvas. Its art and its steps are
            // in world units either way: on a canvas its root is scaled to
            // them, and nothing of it takes a touch.
            const bool onCanvas = parent && parent->ui;
            GameObject& o = onCanvas ? e.CreateUIObject("Hanabi", parent) : e.CreateObject("Hanabi", parent);
            if (onCanvas) o.localScale = {e.worldScale, e.worldScale, 1};
            o.audio.emplace();
            auto part = [&](const char* name, const std::string& art) -> GameObject& {
                if (onCanvas) {
                    GameObject& p = e.CreateUIObject(name, &o);
                    p.image.emplace();
                    p.image->sprite = art;
                    p.image->raycastTarget = false;
                    return p;
                }
                GameObject& p = e.CreateObject(name, &o);
                p.sprite.emplace();
                p.sprite->sprite = art;
                p.sprite->order = -50;
                return p;
            };
            GameObject& rocket = part("Rocket", "hanabi_rocket");
            GameObject& burst = part("Burst", "hanabi_burst" + std::to_string(k));
            burst.SetActive(false);
            HanabiBurst& b = o.AddBehaviour<HanabiBurst>();
            b.rise = kRise[k];
            if (e.reduceMotion) {
                b.riseTime /= kCalmPace;
                b.burstTime /= kCalmPace;
            }
            b.rocket = &rocket;
            b.burst = &burst;
            // Gone once the burst has faded.
            o.AddBehaviour<DestroyObj>().timer = b.riseTime + b.burstTime + 0.1f;
            return o;
        };
    }
    return out;
}

Seq LaunchHanabi(Engine& engine, const std::array<Engine::Prefab, 3>& hanabi, GameObject* canvas,
                 std::optional<CanvasRect> keepClear) {
    // The launch point is in world units; a canvas's are canvas units.
    const float unit = canvas ? engine.worldScale : 1.f;
    const bool calm = engine.reduceMotion;
    const int launches = calm ? kCalmHanabiLaunches : kHanabiLaunches;
    for (int i = 0; i < launches; ++i) {
        const int k = engine.effectsRandom.Range(0, 3);
        const Engine::Prefab& kind = hanabi[static_cast<size_t>(k)];
        if (kind) {
            GameObject& h = engine.Instantiate(kind, canvas);
            const float x = static_cast<float>(engine.effectsRandom.Range(-2, 3));
            float y = -6.f;
            if (keepClear) {
                // From just above the box, the rocket's tail clear of it, to
                // a burst whose widest, lowest sparks stay above it: the
                // three kinds at three heights of the sky a tall screen
                // shows above it, a burst's reach under its top.
                const float top = keepClear->top() / engine.worldScale + kHanabiClearance;
                const float lowest = top + kBurstReach;
                const float sky = engine.ScreenRect().top() / engine.worldScale - kBurstReach + 0.6f;
                const float room = std::max(0.f, sky - lowest);
                y = top + kRocketTail;
                if (auto* b = h.GetBehaviour<HanabiBurst>())
                    b->rise = lowest + (0.15f + 0.35f * static_cast<float>(k)) * room - y;
            }
            h.SetPosition({x * unit, y * unit, 0});
        }
        co_await Wait(calm ? kCalmHanabiInterval : kHanabiInterval);
    }
}

}  // namespace topple
