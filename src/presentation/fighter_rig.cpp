/*
 * Builds a fighter as a chain of sprites, each the child of the one before, so that turning a
 * joint carries everything further along the arm with it. Joint offsets are in the rig's own units
 * and the root's scale enlarges them together. Draw orders rise from 2 at the foot to 6 at the
 * hand, which puts the arm in front of the body.
 */
#include "presentation/fighter_rig.h"

#include "platform/engine.h"
#include "presentation/art/art.h"
#include "presentation/scene_kit.h"

namespace topple {

Rig BuildFighterRig(SceneKit& kit, const std::string& rootName, char prefix, float x, bool mirrored,
                    const ArmPose& rest, int character) {
    const std::string p(1, prefix);
    // Flipping a sprite leaves its children where they are, so the shoulder's x offset has to
    // change sign as well; elbow and wrist sit at x = 0.
    const float side = mirrored ? -1.f : 1.f;
    auto sprite = [character](FighterPart part) { return FighterSpriteName(part, character); };
    Rig r;
    r.root = &kit.engine().CreateObject(rootName);
    r.root->localPosition = {x, kFighterY, 0};
    r.root->localScale = {kFighterScale, kFighterScale, 1};
    r.foot = &kit.Sprite(p + "Foot", r.root, sprite(FighterPart::Foot), 0, 0, 2);
    r.body = &kit.Sprite(p + "Body", r.foot, sprite(FighterPart::Body), kBodyOnFoot.x, kBodyOnFoot.y, 3);
    r.zyouwan = &kit.Sprite(p + "Zyouwan", r.body, sprite(FighterPart::Zyouwan), kShoulder.x * side, kShoulder.y, 4);
    r.zenwan = &kit.Sprite(p + "Zenwan", r.zyouwan, sprite(FighterPart::Zenwan), 0, -kUpperArmLength, 5);
    r.hand = &kit.Sprite(p + "hand", r.zenwan, sprite(FighterPart::Hand), 0, -kForearmLength, 6);
    r.hand->localScale = {kHandScale, kHandScale, 1};
    r.hand->trigger.emplace();
    r.hand->trigger->width = kGloveWidth;
    r.hand->trigger->height = kGloveLength;
    // Half the glove's length below the wrist, so the box reaches from the wrist to the
    // fingertips.
    r.hand->trigger->offsetY = -kGloveLength / 2;
    r.hand->audio.emplace();
    for (GameObject* part : {r.foot, r.body, r.zyouwan, r.zenwan, r.hand}) part->sprite->flipX = mirrored;
    r.zyouwan->SetAngle(rest.zyouwan);
    r.zenwan->SetAngle(rest.zenwan);
    r.hand->SetAngle(rest.hand);
    return r;
}

}  // namespace topple
