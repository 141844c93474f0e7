#include "presentation/scene_kit.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/engine.h"
#include "presentation/localize.h"
#include "presentation/safe_area.h"

namespace topple {

SceneKit::SceneKit(Engine& engine, const TextTable& texts)
    : e_(engine), texts_(texts), column_(texts.ColumnFor(engine.system)) {}

bool SceneKit::Ask(const std::string& id) {
    if (std::find(asked_.begin(), asked_.end(), id) == asked_.end()) asked_.push_back(id);
    if (texts_.Has(id)) return true;
    if (std::find(missing_.begin(), missing_.end(), id) == missing_.end()) missing_.push_back(id);
    return false;
}

std::string SceneKit::T(const std::string& id) {
    Ask(id);
    return texts_.Text(id, column_);  // reports an id the table lacks
}

// Any parent that is not a registered root, null included, comes back unchanged.
GameObject* SceneKit::Into(GameObject* parent) const {
    for (const auto& [root, panel] : safeAreas_)
        if (root == parent) return panel;
    return parent;
}

GameObject& SceneKit::AddSafeArea(GameObject& root) {
    GameObject& panel = e_.CreateUIObject("SafeArea", &root);
    // Copies the root's size because Ui compares a child with its parent's rectangle, and after
    // Into that parent is this panel.
    panel.rectWidth = root.rectWidth;
    panel.rectHeight = root.rectHeight;
    panel.SetAnchor(UIAnchor::Fill);
    panel.AddBehaviour<SafeArea>();
    safeAreas_.push_back({&root, &panel});
    return panel;
}

GameObject& SceneKit::Canvas(const CanvasLayout& canvas) {
    GameObject& o = e_.CreateUIObject(canvas.name);
    o.rectWidth = kCanvasWidth;
    o.rectHeight = kCanvasHeight;
    o.SetAnchor(UIAnchor::Fill);
    if (canvas.safeArea) AddSafeArea(o);
    o.canvasOrder = canvas.order;
    return o;
}

GameObject& SceneKit::Ui(const std::string& name, GameObject* parent, float x, float y, float w, float h) {
    GameObject& o = e_.CreateUIObject(name, Into(parent));
    o.localPosition = {x, y, 0};
    o.rectWidth = w;
    o.rectHeight = h;
    return o;
}

GameObject& SceneKit::Fill(const std::string& name, GameObject* parent) {
    parent = Into(parent);
    GameObject& o = e_.CreateUIObject(name, parent);
    o.rectWidth = parent ? parent->rectWidth : kCanvasWidth;
    o.rectHeight = parent ? parent->rectHeight : kCanvasHeight;
    o.SetAnchor(UIAnchor::Fill);
    return o;
}

GameObject& SceneKit::Image(const std::string& name, GameObject* parent, const std::string& sprite, float x, float y,
                            float w, float h) {
    GameObject& o = Ui(name, parent, x, y, w, h);
    o.image.emplace();
    o.image->sprite = sprite;
    return o;
}

void SceneKit::Label(GameObject& o, const KitText& text, float size, Color color) {
    o.text.emplace();
    o.text->fontSize = size;
    o.text->color = color;
    if (text.verbatim()) {
        o.text->text = text.value();
        return;
    }
    // Authored in English; its language from the first frame on.
    o.text->text = texts_.Text(text.value(), 0);
    // Given when it is made: outside a scene load it applies at once.
    if (Ask(text.value())) o.AddBehaviour<LocalizeUGUIText>(texts_, text.value());
}

GameObject& SceneKit::Text(const std::string& name, GameObject* parent, const KitText& text, float x, float y,
                           float w, float h, float size, Color color) {
    GameObject& o = Ui(name, parent, x, y, w, h);
    Label(o, text, size, color);
    return o;
}

GameObject& SceneKit::Text(GameObject* parent, const TextLayout& t) {
    GameObject& o = Text(t.name, parent, t.text, t.x, t.y, t.w, t.h, t.size);
    if (t.lineSpacing != 0) o.text->lineSpacing = t.lineSpacing;
    return o;
}

namespace {
constexpr std::string_view kDestructive = "_destructive";
}  // namespace

std::string StyledSprite(const std::string& sprite, ButtonStyle style) {
    return style == ButtonStyle::Destructive ? sprite + std::string(kDestructive) : sprite;
}

ButtonStyle StyleOf(const GameObject& button) {
    const std::string_view sprite = button.image ? std::string_view(button.image->sprite) : std::string_view();
    const bool red = sprite.size() > kDestructive.size() &&
                     sprite.substr(sprite.size() - kDestructive.size()) == kDestructive;
    return red ? ButtonStyle::Destructive : ButtonStyle::Safe;
}

GameObject& SceneKit::Button(const ButtonLayout& b) {
    GameObject& o = Image(b.name, b.parent, StyledSprite(b.sprite, b.style), b.x, b.y, b.w, b.h);
    o.button.emplace();
    // The label's box: the band of the button it is centred in.
    Text(b.name + "Label", &o, b.label, 0, b.labelY, b.w, std::max(b.h * 0.5f, b.h - 2 * std::fabs(b.labelY)), b.size);
    if (!b.click) o.button->sound.clear();
    return o;
}

void SceneKit::Lettered(GameObject& o, const std::string& japaneseSprite) {
    o.AddBehaviour<LocalizeImg>(japaneseSprite);
}

GameObject& SceneKit::Backdrop(const std::string& name, const std::string& sprite, Color edge, int order) {
    e_.clearColor = edge;
    if (!sprite.empty()) return Sprite(name, nullptr, sprite, 0, 0, order);
    // Made without Ui, which would give a parentless box of canvas size a safe-area panel.
    GameObject& cover = e_.CreateUIObject(name);
    cover.canvasOrder = -1000;
    cover.rectWidth = kCanvasWidth;
    cover.rectHeight = kCanvasHeight;
    cover.SetAnchor(UIAnchor::Fill);
    cover.image.emplace();
    cover.image->raw = true;
    cover.image->color = edge;
    cover.image->raycastTarget = false;
    return cover;
}

GameObject& SceneKit::Banner(const std::string& name, GameObject* parent, const KitText& text, float y,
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
    GameObject& cover = Canvas({.name = name, .order = order});
    cover.image.emplace();
    cover.image->raw = true;
    cover.image->color = kDim;
    cover.dialog = true;
    return cover;
}

DialogParts SceneKit::Dialog(const DialogLayout& d) {
    DialogParts parts{DimCover(d.name, d.order)};
    if (!d.sprite.empty()) {
        parts.panel = &Image("Panel", &parts.cover, d.sprite, 0, d.y, d.w, d.h);
        auto text = [&](const std::optional<TextLayout>& given, const char* name) -> GameObject* {
            if (!given) return nullptr;
            TextLayout t = *given;
            if (t.name.empty()) t.name = name;
            return &Text(parts.panel, t);
        };
        parts.title = text(d.title, "Title");
        parts.message = text(d.message, "Message");
    }
    parts.cover.SetActive(false);
    return parts;
}

}  // namespace topple
