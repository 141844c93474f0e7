// Scene objects: a name, an active flag, a transform in a parent hierarchy,
// and the components the game uses (sprite, UI text, image, button, trigger
// box, audio source, behaviours).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/actions.h"
#include "platform/math.h"
#include "platform/picture.h"
#include "platform/render/draw_list.h"
#include "platform/screen.h"

namespace topple {

class Behaviour;
class Engine;

// The draw order of a scene's backdrop, the world sprite behind all others.
inline constexpr int kBackdropOrder = -100;

struct SpriteRenderer {
    std::string sprite;
    Color color;
    int order = 0;  // draw order: higher draws in front
    bool flipX = false;
    float whiten = 0;  // DrawItem::whiten: a struck body's flash, drawing only
};

struct UIText {
    std::string text;
    float fontSize = 40;
    Color color;
    TextAlign align = TextAlign::Center;
    bool bold = true;
    float lineSpacing = 1.25f;  // distance of baselines, in font sizes
};

// A UI image: a sprite from the art library, or (raw image, empty sprite) a
// plain rectangle of the object's rect size in `color`, or a picture that
// arrived at run time, stretched over the rect and tinted by `color`.
struct UIImage {
    std::string sprite;
    Color color;
    bool raw = false;
    std::shared_ptr<const Picture> picture;
    // false: touches pass through it to what lies beneath.
    bool raycastTarget = true;
};

struct ButtonListener {
    Behaviour* target = nullptr;
    std::string method;
    std::optional<int> arg;
};

// The click every button gives when pressed (BtnSe).
inline constexpr const char* kButtonClick = "click";

struct UIButton {
    bool interactable = true;
    // A button that does something only while a flag of the game holds (a
    // fight's buttons while the fight is live) is drawn dimmed, as one that
    // is not interactable, whenever the flag is down. It still takes
    // presses then (recordings keep them), and they do nothing.
    const bool* litWhile = nullptr;
    bool Dimmed() const { return !interactable || (litWhile && !*litWhile); }
    std::vector<ButtonListener> onClick;
    // What a press sounds, played once on the button's object before its
    // handlers act, whichever finger, key or pad pressed it: the click; another
    // clip for a button with a sound of its own; none for a button whose
    // handlers sound their own (a fighter's swing, an answer accepted or
    // refused), so that no press sounds twice.
    std::string sound = kButtonClick;
    // What keys and pads know it as (platform/actions.h), and whose it is.
    ButtonAction action = ButtonAction::None;
    Seat seat = Seat::Left;
    Color disabledTint{0.6f, 0.6f, 0.6f, 0.8f};
    // Dimmed, its tint covers what it holds as well (its label, its icons).
    bool dimsWhole = false;
};

// A 2D trigger box in the object's own units, centred at `offset`.
struct TriggerBox {
    float width = 1, height = 1;
    float offsetX = 0, offsetY = 0;
    bool enabled = true;
};

struct AudioSource {
    std::string clip;      // the looping music clip, if any
    bool loop = false;
    bool enabled = true;   // a looping source plays while enabled
    float volume = 1;
    float pitch = 1;
};

// Where a UI object sits in its parent's rect (see GameObject::SetAnchor).
enum class UIAnchor { Centre, Top, Bottom, Left, Right, TopLeft, TopRight, BottomLeft, BottomRight, Fill };

class GameObject {
public:
    GameObject(Engine& engine, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    Engine& engine() const { return engine_; }
    const std::string& name() const { return name_; }
    uint64_t id() const { return id_; }

    // Active flags: an object is shown only while it and all its parents are.
    bool activeSelf() const { return active_; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active) { active_ = active; }

    // Hierarchy.
    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    void SetParent(GameObject* parent);  // keeps the local transform
    GameObject* FindChild(const std::string& name) const;  // depth-first

    // Transform. Local values are relative to the parent; world values are
    // in the scene (world objects) or on the canvas (UI objects).
    Vec3 localPosition;
    Vec3 localScale{1, 1, 1};
    float LocalAngle() const { return localAngle_; }
    void SetLocalAngle(float deg) { localAngle_ = NormalizeAngle(deg); }
    void Rotate(float deg) { SetLocalAngle(localAngle_ + deg); }
    float Angle() const;  // world angle in [0, 360)
    void SetAngle(float worldDeg);
    Vec3 Position() const;
    void SetPosition(Vec3 world);
    Affine WorldMatrix() const;
    // A pose shown but never simulated (a winner's victory pose): drawn at
    // the local angle `angle` instead of its own and moved by `shift` (its
    // parent's units). The transform, which is all the game reads, stays as
    // it is.
    struct DrawnPose {
        float angle = 0;
        Vec2 shift;
    };
    std::optional<DrawnPose> drawnPose;
    // The world matrix as drawn: WorldMatrix with every drawn pose on the
    // way to the root applied (exactly WorldMatrix where there is none).
    Affine DrawMatrix() const;

    // UI objects live on the canvas (canvas units, drawn over the world).
    bool ui = false;
    float rectWidth = 100, rectHeight = 100;  // as authored
    // UI layout. Anchors are fractions of the parent's rect, (0, 0) its
    // lower-left corner; a root's parent is the game's whole screen
    // (Engine::ScreenRect). Along an axis whose two anchors are equal the
    // object keeps its authored size and its authored distance from that
    // anchor point, authored against the parent's authored size (the 720 x
    // 1280 canvas for a root): a Top-anchored object authored 80 units below
    // the canvas's top stays 80 units below its parent's top on any screen.
    // Along an axis whose anchors differ the object spans them, its edges
    // moved by offsetMin / offsetMax (canvas units), and localPosition moves
    // it on from there. The defaults (Centre) place it as authored.
    Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    Vec2 offsetMin, offsetMax;
    void SetAnchor(UIAnchor anchor);
    // The rect as laid out on the current screen, canvas units.
    float LayoutWidth() const;
    float LayoutHeight() const;
    // The laid-out rect on the current screen, canvas units: the box around
    // it once its own and its parents' positions, scales and angles apply.
    CanvasRect CanvasBox() const;
    int canvasOrder = 0;  // of a UI root: higher canvases draw on top
    // A dialog's root (a cover that dims the screen, a notice): while it is
    // shown, a dialog that opens by itself waits its turn (dialog_turn.h).
    bool dialog = false;

    std::optional<SpriteRenderer> sprite;
    std::optional<UIText> text;
    std::optional<UIImage> image;
    std::optional<UIButton> button;
    std::optional<TriggerBox> trigger;
    std::optional<AudioSource> audio;

    template <class T, class... Args>
    T& AddBehaviour(Args&&... args);
    template <class T>
    T* GetBehaviour() const;
    const std::vector<std::unique_ptr<Behaviour>>& behaviours() const { return behaviours_; }

    bool persistent = false;
    bool destroyed = false;

private:
    friend class Engine;
    // The laid-out size and the move of the object's origin from where it
    // was authored, in the parent's units.
    void Layout(float& w, float& h, float& shiftX, float& shiftY) const;
    Vec3 LaidOutLocalPosition() const;
    void AttachBehaviour(std::unique_ptr<Behaviour> b);

    Engine& engine_;
    std::string name_;
    uint64_t id_;
    bool active_ = true;
    float localAngle_ = 0;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Behaviour>> behaviours_;
};

}  // namespace topple
