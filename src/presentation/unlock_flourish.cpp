#include "presentation/unlock_flourish.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine.h"

namespace topple {

namespace {
// The burst of the fireworks' gold, which is 3.1 units across as drawn.
constexpr const char* kShineSprite = "hanabi_burst0";
constexpr float kShineArt = 3.1f;

float EaseOutCubic(float t) { return 1 - (1 - t) * (1 - t) * (1 - t); }

// A copy of what `o` and its children look like, under `parent` and named
// `name`: their rects, places, images and texts, taking no touch and doing
// nothing.
GameObject& DrawnCopy(Engine& e, const GameObject& o, GameObject* parent, const std::string& name) {
    GameObject& c = e.CreateUIObject(name, parent);
    c.rectWidth = o.rectWidth;
    c.rectHeight = o.rectHeight;
    c.anchorMin = o.anchorMin;
    c.anchorMax = o.anchorMax;
    c.offsetMin = o.offsetMin;
    c.offsetMax = o.offsetMax;
    c.localPosition = o.localPosition;
    c.localScale = o.localScale;
    c.SetLocalAngle(o.LocalAngle());
    if (o.image) {
        c.image = o.image;
        c.image->raycastTarget = false;
    }
    c.text = o.text;
    for (const GameObject* child : o.children())
        if (child->activeSelf()) DrawnCopy(e, *child, &c, child->name());
    return c;
}

// Sets the alpha of every image and text of `o` and its children.
void Fade(GameObject& o, float alpha) {
    if (o.image) o.image->color.a = alpha;
    if (o.text) o.text->color.a = alpha;
    for (GameObject* child : o.children()) Fade(*child, alpha);
}
}  // namespace

void UnlockFlourish::Play(GameObject& tile, const GameObject& lock) {
    Engine& e = tile.engine();
    GameObject* parent = tile.parent();
    // The shine first, so that the falling cover is drawn over it.
    GameObject& shine = e.CreateUIObject("UnlockShine", parent);
    shine.localPosition = tile.localPosition;
    shine.image.emplace();
    shine.image->sprite = kShineSprite;
    shine.image->raycastTarget = false;
    GameObject& cover = DrawnCopy(e, lock, parent, "FallingLock");
    UnlockFlourish& f = cover.AddBehaviour<UnlockFlourish>();
    f.shine_ = &shine;
    f.from_ = cover.localPosition;
    f.still_ = e.reduceMotion;
    f.Look();  // its first look, before the frame that draws it
    e.audio.PlayOneShot(tile, "unlockSE");
}

void UnlockFlourish::Update() {
    t_ += engine().time.deltaTime;
    if (t_ >= kLength) {
        engine().Destroy(&gameObject());
        if (shine_) engine().Destroy(shine_);
        shine_ = nullptr;
        enabled = false;
        return;
    }
    Look();
}

void UnlockFlourish::Look() {
    GameObject& cover = gameObject();
    const float shineU = std::min(t_ / kShineTime, 1.f);
    if (shine_) {
        // Grows from a spark to cover the tile and fades as it does; held at
        // its middle size and only fading with reduce motion.
        const float size = still_ ? 0.7f : 0.25f + 0.75f * EaseOutCubic(shineU);
        const float s = size * kShineSize / kShineArt;
        shine_->localScale = {s, s, 1};
        shine_->image->color.a = (still_ ? 0.8f : 1.f) * (1 - shineU * shineU);
    }
    if (still_) {
        Fade(cover, std::max(0.f, 1 - t_ / kStillFade));
    } else if (t_ < kPopTime) {
        // The lock springs: the cover swells a little.
        const float s = 1 + 0.08f * std::sin(kPi * t_ / kPopTime);
        cover.localScale = {s, s, 1};
    } else {
        // Then it tips away and drops off the tile, fading as it goes.
        const float u = (t_ - kPopTime) / (kLength - kPopTime);
        cover.localScale = {1, 1, 1};
        cover.localPosition = {from_.x + 30 * u, from_.y - kDrop * u * u, from_.z};
        cover.SetLocalAngle(-kTip * u);
        Fade(cover, std::clamp(1 - u * u, 0.f, 1.f));
    }
}

}  // namespace topple
