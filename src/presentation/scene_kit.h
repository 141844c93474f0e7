// What every scene builder makes its objects with: UI boxes, images, texts,
// buttons, banners, world sprites and the dimming cover of a panel, and the
// scene's texts in the player's language.
//
// Each scene keeps its own table of fixed texts as (English, Japanese)
// pairs and asks the kit for a text by its English; the kit shows the
// Japanese one when the system language is Japanese. A text that is not in
// the table is shown in English, reported on stderr and listed by
// MissingTexts(), so a test that builds the scene catches it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/object.h"
#include "platform/render/draw_list.h"

namespace topple {

class Engine;

// A scene's fixed texts as (English, Japanese).
using SceneTexts = std::vector<std::pair<std::string, std::string>>;

inline constexpr Color kWhite{1, 1, 1, 1};
inline constexpr Color kGold{1.f, 0.85f, 0.24f, 1};
inline constexpr Color kDim{0, 0, 0, 0.55f};  // a panel's cover over the scene

class SceneKit {
public:
    // `texts` is the scene's own table; it must outlive the kit.
    SceneKit(Engine& engine, const SceneTexts& texts);
    SceneKit(Engine& engine, SceneTexts&& texts) = delete;

    Engine& engine() const { return e_; }
    bool japanese() const { return ja_; }

    // The fixed text `english` in the scene's language.
    std::string T(const std::string& english);
    // Every text asked for by T, each once, in the order first asked.
    const std::vector<std::string>& AskedTexts() const { return asked_; }
    // The asked texts the table lacks.
    const std::vector<std::string>& MissingTexts() const { return missing_; }

    // A UI box of the canvas, centred at (x, y) of its parent, w x h.
    GameObject& Ui(const std::string& name, GameObject* parent, float x, float y, float w, float h);
    GameObject& Image(const std::string& name, GameObject* parent, const std::string& sprite, float x, float y,
                      float w, float h);
    // Gives `o` a text.
    void Label(GameObject& o, const std::string& text, float size, Color color = kWhite);
    GameObject& Text(const std::string& name, GameObject* parent, const std::string& text, float x, float y, float w,
                     float h, float size, Color color = kWhite);
    // A button with its label ("<name>Label") drawn over the sprite (at `labelY`).
    GameObject& Button(const std::string& name, GameObject* parent, const std::string& sprite, const std::string& label,
                       float x, float y, float w, float h, float size, float labelY = 0);
    // A banner hidden until its moment, grown into place by a tween.
    GameObject& Banner(const std::string& name, GameObject* parent, const std::string& text, float y,
                       float startScale);
    // A world sprite at (x, y) of its parent, drawn in `order`.
    GameObject& Sprite(const std::string& name, GameObject* parent, const std::string& sprite, float x, float y,
                       int order);
    // A panel's cover: a canvas of its own (`order`) that dims the scene and
    // takes every touch outside the panel.
    GameObject& DimCover(const std::string& name, int order);

private:
    Engine& e_;
    const SceneTexts& texts_;
    bool ja_;
    std::vector<std::string> asked_, missing_;
};

}  // namespace topple
