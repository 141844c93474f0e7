#include "presentation/scene_kit.h"

#include <algorithm>
#include <cstdio>

#include "platform/engine.h"

namespace topple {

SceneKit::SceneKit(Engine& engine, const SceneTexts& texts)
    : e_(engine), texts_(texts), ja_(engine.system.IsJapanese()) {}

std::string SceneKit::T(const std::string& english) {
    if (std::find(asked_.begin(), asked_.end(), english) == asked_.end()) asked_.push_back(english);
    for (const auto& [en, japanese] : texts_)
        if (en == english) return ja_ ? japanese : en;
    if (std::find(missing_.begin(), missing_.end(), english) == missing_.end()) {
        missing_.push_back(english);
        std::fprintf(stderr, "topple: the scene's text table lacks \"%s\"\n", english.c_str());
    }
    return english;
}

GameObject& SceneKit::Ui(const std::string& name, GameObject* parent, float x, float y, float w, float h) {
    GameObject& o = e_.CreateUIObject(name, parent);
    o.localPosition = {x, y, 0};
    o.rectWidth = w;
    o.rectHeight = h;
    return o;
}

GameObject& SceneKit::Image(const std::string& name, GameObject* parent, const std::string& sprite, float x, float y,
                            float w, float h) {
    GameObject& o = Ui(name, parent, x, y, w, h);
    o.image.emplace();
    o.image->sprite = sprite;
    return o;
}

void SceneKit::Label(GameObject& o, const std::string& text, float size, Color color) {
    o.text.emplace();
    o.text->text = text;
    o.text->fontSize = size;
    o.text->color = color;
}

GameObject& SceneKit::Text(const std::string& name, GameObject* parent, const std::string& text, float x, float y,
                           float w, float h, float size, Color color) {
    GameObject& o = Ui(name, parent, x, y, w, h);
    Label(o, text, size, color);
    return o;
}

GameObject& SceneKit::Button(const std::string& name, GameObject* parent, const std::string& sprite,
                             const std::string& label, float x, float y, float w, float h, float size, float labelY) {
    GameObject& o = Image(name, parent, sprite, x, y, w, h);
    o.button.emplace();
    Text(name + "Label", &o, label, 0, labelY, w, h * 0.5f, size);
    return o;
}

GameObject& SceneKit::Banner(const std::string& name, GameObject* parent, const std::string& text, float y,
                             float startScale) {
    GameObject& o = Image(name, parent, "banner", 0, y, 640, 170);
    Label(o, text, 58);
    o.localScale = {startScale, startScale, 1};
    o.SetActive(false);
    return o;
}

GameObject& SceneKit::Sprite(const std::string& name, GameObject* parent, const std::string& sprite, float x, float y,
                             int order) {
    GameObject& o = e_.CreateObject(name, parent);
    o.localPosition = {x, y, 0};
    o.sprite.emplace();
    o.sprite->sprite = sprite;
    o.sprite->order = order;
    return o;
}

GameObject& SceneKit::DimCover(const std::string& name, int order) {
    GameObject& cover = Ui(name, nullptr, 0, 0, kCanvasWidth * 2, kCanvasHeight * 2);
    cover.canvasOrder = order;
    cover.image.emplace();
    cover.image->raw = true;
    cover.image->color = kDim;
    return cover;
}

}  // namespace topple
