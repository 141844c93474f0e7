#include "platform/fader.h"

#include "platform/engine.h"

namespace topple {

SceneFader& SceneFader::Get(Engine& engine) {
    if (GameObject* o = engine.FindIncludingInactive("SceneFader"))
        if (auto* f = o->GetBehaviour<SceneFader>()) return *f;
    GameObject& root = engine.CreateUIObject("SceneFader");
    root.canvasOrder = 1000;
    GameObject& cover = engine.CreateUIObject("SceneFaderCover", &root);
    cover.rectWidth = kCanvasWidth * 3;  // covers the letterbox bars too
    cover.rectHeight = kCanvasHeight * 3;
    cover.image.emplace();
    cover.image->raw = true;
    engine.DontDestroyOnLoad(root);
    SceneFader& f = root.AddBehaviour<SceneFader>();
    f.cover_ = &cover;
    f.SetOpacity(0);
    return f;
}

float SceneFader::opacity() const { return cover_ && cover_->image ? cover_->image->color.a : 0.f; }

void SceneFader::SetOpacity(float a) {
    if (!cover_) return;
    cover_->image->color = {fadeColor.r, fadeColor.g, fadeColor.b, a < 0 ? 0 : (a > 1 ? 1 : a)};
}

void SceneFader::TransScene(const std::string& scene, float interval) {
    StartSequence(&SceneFader::Fade, scene, interval);
}

// The scene name is taken by value because the sequence outlives the caller's string. With a time
// scale of 0 the fade stands still.
Seq SceneFader::Fade(std::string scene, float interval) {
    fading_ = true;
    // Opacity follows the scaled time gathered so far, one step per frame.
    constexpr double kEpsilon = 1e-6;
    double elapsed = 0;
    while (interval > 0) {
        elapsed += engine().time.deltaTime;
        SetOpacity(static_cast<float>(elapsed / interval));
        // The epsilon keeps rounding from costing an extra frame when the sum lands just short of
        // the interval.
        if (elapsed + kEpsilon >= interval) break;
        co_await NextFrame();
    }
    // Without an interval both loops are skipped and the cover stays clear.
    SetOpacity(interval > 0 ? 1 : 0);
    engine().LoadScene(scene);
    // The load runs at the start of the next frame, so brightening begins with the new scene in
    // place.
    co_await NextFrame();
    elapsed = 0;
    while (interval > 0) {
        elapsed += engine().time.deltaTime;
        SetOpacity(1.f - static_cast<float>(elapsed / interval));
        if (elapsed + kEpsilon >= interval) break;
        co_await NextFrame();
    }
    SetOpacity(0);
    fading_ = false;
}

}  // namespace topple
