/*
 * Assembles a fighter's picture from five nested UI images and dresses it as a given character.
 * BuildPlayerImg creates the chain from foot to hand, poses it, attaches the behaviour to the foot
 * and finishes with ChangeImg, which can be called again later to swap the character without
 * rebuilding the parts.
 */
#include "menus/player_img.h"

#include "combat/hand_core.h"
#include "platform/engine.h"
#include "presentation/art/art.h"
#include "presentation/scene_kit.h"

namespace topple {

void PlayerImg::ChangeImg(int key) {
    if (key < 0 || key >= kCharacterCount) return;
    // This list and the one below run in the same order, foot to hand, because the loop pairs them
    // by index.
    GameObject* parts[] = {&gameObject(), body, zyouwan, zenwan, hand};
    const std::string* names[] = {&sprites.footImg[key], &sprites.bodyImg[key], &sprites.zyouwanImg[key],
                                  &sprites.zenwanImg[key], &sprites.handImg[key]};
    for (int i = 0; i < 5; ++i)
        if (parts[i] && parts[i]->image) parts[i]->image->sprite = *names[i];
}

PlayerImg& BuildPlayerImg(SceneKit& kit, const std::string& name, GameObject* parent, float x, float y, float scale,
                          int character) {
    auto part = [&](const std::string& partName, GameObject* under, float px, float py) -> GameObject& {
        GameObject& o = kit.Ui(partName, under, px, py, 0, 0);
        o.image.emplace();
        o.image->raycastTarget = false;
        return o;
    };
    GameObject& foot = part(name, parent, x, y);
    // Scaling the foot scales the whole chain, so the joint offsets below can stay in the rig's
    // own units.
    foot.localScale = {scale, scale, 1};
    GameObject& body = part(name + "Body", &foot, kBodyOnFoot.x, kBodyOnFoot.y);
    GameObject& zyouwan = part(name + "Zyouwan", &body, kShoulder.x, kShoulder.y);
    GameObject& zenwan = part(name + "Zenwan", &zyouwan, 0, -kUpperArmLength);
    GameObject& hand = part(name + "Hand", &zenwan, 0, -kForearmLength);
    hand.localScale = {kHandScale, kHandScale, 1};
    // The guard the fighters take before a round.
    const ArmPose rest = StoryLeftSide().rest;
    zyouwan.SetAngle(rest.zyouwan);
    zenwan.SetAngle(rest.zenwan);
    hand.SetAngle(rest.hand);

    PlayerImg& img = foot.AddBehaviour<PlayerImg>();
    img.body = &body;
    img.zyouwan = &zyouwan;
    img.zenwan = &zenwan;
    img.hand = &hand;
    // Must follow the four assignments above: with the part pointers still null, only the foot
    // would get its sprite.
    img.ChangeImg(character);
    return img;
}

}  // namespace topple
