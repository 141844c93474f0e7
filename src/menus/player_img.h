// A fighter's picture on a menu: the five rig sprites as UI images, the
// foot on the picture's own object and the body, upper arm, forearm and
// hand as its children, placed at the joints the fighter art is drawn to.
// The character select's preview and its tiles are made of it.
#pragma once

#include <string>

#include "combat/characters.h"
#include "platform/behaviour.h"

namespace topple {

class SceneKit;

class PlayerImg final : public Behaviour {
public:
    const char* ClassName() const override { return "PlayerImg"; }

    // The part images (the foot is the behaviour's own object).
    GameObject* body = nullptr;
    GameObject* zyouwan = nullptr;
    GameObject* zenwan = nullptr;
    GameObject* hand = nullptr;
    // One sprite per character, as a hand controller holds them.
    FighterSpriteSet sprites = StandardFighterSprites();

    // Dresses the picture as character `key` (0 to 8; any other number is
    // ignored).
    void ChangeImg(int key);
};

// Builds a picture of `character` named `name` under `parent`: its foot at
// (x, y) of the parent, `scale` canvas units per world unit. The picture
// takes no touches.
PlayerImg& BuildPlayerImg(SceneKit& kit, const std::string& name, GameObject* parent, float x, float y, float scale,
                          int character);

}  // namespace topple
