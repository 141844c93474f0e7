// What every scene builder makes its objects with: canvases, UI boxes,
// images, texts, buttons, banners, world sprites and dialogs, and the
// scene's texts in the player's language.
//
// Each scene keeps its own TextTable (platform/texts.h) and names its texts
// by their ids. A text the kit lays out (Label, Text, Button, Banner) is
// given by id: it is authored in English and carries its table and id on a
// LocalizeUGUIText, which shows it in the player's language before the
// first frame. T gives a text in the player's language for what the
// builder hands on to its behaviours (the texts they write later) or puts
// together itself. What is not words of a language (a number, a sign, the
// game's name) is laid out Verbatim. An id the table lacks is a programmer
// error, listed by MissingTexts() as well.
//
// The screen: a scene states its canvases (Canvas): each a root box the
// size of the canvas that fills the whole screen, whatever its shape, and
// (unless it says otherwise) holds a "SafeArea" panel fitted to the
// screen's safe area every frame, which is where what the scene puts in the
// canvas goes. Fill makes a box that covers its parent and follows it. An
// object anchored to an edge (GameObject::SetAnchor(UIAnchor::Top) ...)
// keeps its authored distance from that edge of the safe area; centred ones
// keep their place over the fighters. A dialog's cover dims the whole
// screen and holds its panel in a SafeArea of its own. Backdrop() makes the
// scene's backdrop over the whole screen.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/object.h"
#include "platform/render/draw_list.h"
#include "platform/texts.h"

namespace topple {

class Engine;

// What the kit writes on a text: a table text by its id, or with Verbatim
// a text shown as it is. An empty text is no text.
class KitText {
public:
    KitText(const char* id) : value_(id) {}
    KitText(std::string id) : value_(std::move(id)) {}
    bool verbatim() const { return verbatim_ || value_.empty(); }
    const std::string& value() const { return value_; }

private:
    friend KitText Verbatim(std::string text);
    std::string value_;
    bool verbatim_ = false;
};

// A text that is not words of a language: a number, a sign, the game's
// name, or one the builder made of table texts (T).
inline KitText Verbatim(std::string text) {
    KitText t(std::move(text));
    t.verbatim_ = true;
    return t;
}

inline constexpr Color kWhite{1, 1, 1, 1};
inline constexpr Color kGold{1.f, 0.85f, 0.24f, 1};
inline constexpr Color kDim{0, 0, 0, 0.55f};  // a dialog's cover over the scene

// A canvas of the scene: a root box the size of the canvas over the whole
// screen, drawn in `order` among the canvases.
struct CanvasLayout {
    std::string name;
    int order = 0;
    // It holds a SafeArea panel, and what the scene puts in the canvas goes
    // there; a canvas of nothing but the scene's own pieces (a backdrop,
    // the confetti) goes without.
    bool safeArea = true;
};

// How a button looks. Most are safe choices; a choice that costs the
// player what is under way (the stored run, the run or match being played)
// is destructive: its sprite's red twin (StyledSprite), set apart from
// the safe choice beside it.
enum class ButtonStyle { Safe, Destructive };

// The sprite a button of `style` shows for `sprite`: a destructive one the
// art's red twin ("btn_small" -> "btn_small_destructive").
std::string StyledSprite(const std::string& sprite, ButtonStyle style);
// The style `button` is drawn in, by its sprite.
ButtonStyle StyleOf(const GameObject& button);

// A button: its sprite with its label ("<name>Label") over it.
struct ButtonLayout {
    std::string name;
    GameObject* parent = nullptr;
    std::string sprite;
    KitText label = "";
    float x = 0, y = 0, w = 0, h = 0;  // its centre in the parent, its size
    float size = 40;                   // the label's font size
    float labelY = 0;                  // the label's centre over the sprite
    // It clicks when pressed, as every button does (UIButton::sound);
    // false for one whose handlers sound their own.
    bool click = true;
    ButtonStyle style = ButtonStyle::Safe;
};

// A text box of a dialog's panel.
struct TextLayout {
    std::string name;  // "Title" or "Message" when empty
    KitText text = "";
    float x = 0, y = 0, w = 0, h = 0;
    float size = 40;
    float lineSpacing = 0;  // 0 keeps the default
};

// A dialog: a cover of a canvas of its own that dims the scene and takes
// every touch outside the panel, and the panel "Panel" with its title and
// message. It is made hidden; its behaviour shows it.
struct DialogLayout {
    std::string name;                 // the cover's
    int order = 10;                   // its canvas's order
    std::string sprite;               // the panel's; none for a dialog that lays out panels of its own
    float y = 20, w = 560, h = 400;   // the panel's centre height and size
    std::optional<TextLayout> title, message;
};
struct DialogParts {
    GameObject& cover;
    GameObject* panel = nullptr;
    GameObject* title = nullptr;
    GameObject* message = nullptr;
};

class SceneKit {
public:
    // `texts` is the scene's own table; it must outlive the scene's
    // objects (a scene's table lasts the whole run).
    SceneKit(Engine& engine, const TextTable& texts);
    SceneKit(Engine& engine, TextTable&& texts) = delete;

    Engine& engine() const { return e_; }
    const TextTable& texts() const { return texts_; }
    // The table's column the player's language picks.
    size_t column() const { return column_; }
    // The player's language is Japanese: what the builder sets apart for
    // its kana, a full em wide.
    bool japanese() const { return texts_.languages()[column_] == "ja"; }

    // The text `id` in the player's language.
    std::string T(const std::string& id);
    // Every id asked for (by T or laid out), each once, in the order first asked.
    const std::vector<std::string>& AskedTexts() const { return asked_; }
    // The asked ids the table lacks.
    const std::vector<std::string>& MissingTexts() const { return missing_; }

    // A canvas of the scene (CanvasLayout).
    GameObject& Canvas(const CanvasLayout& canvas);
    // A UI box of a canvas, centred at (x, y) of its parent, w x h.
    GameObject& Ui(const std::string& name, GameObject* parent, float x, float y, float w, float h);
    // A box that covers its parent exactly and follows it.
    GameObject& Fill(const std::string& name, GameObject* parent);
    GameObject& Image(const std::string& name, GameObject* parent, const std::string& sprite, float x, float y,
                      float w, float h);
    // Gives `o` a text.
    void Label(GameObject& o, const KitText& text, float size, Color color = kWhite);
    GameObject& Text(const std::string& name, GameObject* parent, const KitText& text, float x, float y, float w,
                     float h, float size, Color color = kWhite);
    GameObject& Text(GameObject* parent, const TextLayout& text);
    GameObject& Button(const ButtonLayout& button);
    // A picture with lettering: `o` shows `japaneseSprite` on a Japanese
    // device (LocalizeImg).
    void Lettered(GameObject& o, const std::string& japaneseSprite);
    // The scene's backdrop over the whole screen: the world sprite
    // `sprite` in `order` (its art reaches past the canvas to the edges of
    // every screen shape), or without a sprite a plain UI cover of `edge`
    // behind every canvas. `edge` is also the scene's colour beyond the
    // game's screen (a desktop window of another shape).
    GameObject& Backdrop(const std::string& name, const std::string& sprite, Color edge, int order = kBackdropOrder);
    // A banner hidden until its moment, grown into place by a tween.
    GameObject& Banner(const std::string& name, GameObject* parent, const KitText& text, float y,
                       float startScale);
    // A world sprite at (x, y) of its parent, drawn in `order`.
    GameObject& Sprite(const std::string& name, GameObject* parent, const std::string& sprite, float x, float y,
                       int order);
    // A dialog (DialogLayout), hidden.
    DialogParts Dialog(const DialogLayout& dialog);
    // A cover of a canvas of its own (`order`) that dims the scene and takes
    // every touch outside what it holds; shown.
    GameObject& DimCover(const std::string& name, int order);

private:
    // Where the scene's children of `parent` go (a canvas's SafeArea panel).
    GameObject* Into(GameObject* parent) const;
    // The canvas or cover's SafeArea panel.
    GameObject& AddSafeArea(GameObject& root);

    // Records an id asked for; false when the table lacks it.
    bool Ask(const std::string& id);

    Engine& e_;
    const TextTable& texts_;
    size_t column_;
    std::vector<std::string> asked_, missing_;
    std::vector<std::pair<GameObject*, GameObject*>> safeAreas_;  // root, its panel
};

}  // namespace topple
