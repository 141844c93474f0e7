// The scene fader: darkens the screen, loads the next scene and brightens
// it again. It lives on an object that survives scene loads, so its
// sequence carries on through the load.
#pragma once

#include <string>

#include "platform/behaviour.h"

namespace topple {

class SceneFader final : public Behaviour {
public:
    const char* ClassName() const override { return "SceneFader"; }
    SceneFader() { RegisterSequence("TransScene", &SceneFader::Fade); }
    // The one fader of the engine, made on first use.
    static SceneFader& Get(Engine& engine);

    // Fade to the cover colour over `interval` scaled seconds, load `scene`,
    // fade back over the same interval.
    void TransScene(const std::string& scene, float interval);
    void LoadLevel(const std::string& scene, float interval) { TransScene(scene, interval); }
    bool fading() const { return fading_; }
    float opacity() const;

    Color fadeColor{0.05f, 0.05f, 0.08f, 1};

private:
    Seq Fade(std::string scene, float interval);
    void SetOpacity(float a);
    GameObject* cover_ = nullptr;
    bool fading_ = false;
};

}  // namespace topple
