// A fighter's rig as every fight scene builds it: the foot stands on the
// pedestal, the body on the foot's hip, the upper arm hangs from the
// shoulder, the forearm from the elbow, the hand (drawn at twice world size)
// from the wrist, all placed at the joints the fighter art is drawn to
// (presentation/art/art.h). The art faces right; a mirrored rig faces left.
//
// Object names, for the prefix 'P': <root> > "PFoot" > "PBody" > "PZyouwan"
// > "PZenwan" > "Phand". The hand carries the hit box (the standard glove)
// and an audio source; a hand controller is added to it by the scene.
#pragma once

#include <string>

#include "combat/hand_core.h"

namespace topple {

class GameObject;
class SceneKit;

// Where the two fighters stand, world units.
constexpr float kFighterX = 1.2f;        // the left fighter at -x, the right one at +x
constexpr float kFighterY = -1.7f;       // top of the pedestals
constexpr float kFighterScale = 1.2f;   // the rig is drawn to scale 1; shown a little larger

struct Rig {
    GameObject *root, *foot, *body, *zyouwan, *zenwan, *hand;
};

// Builds a rig at (x, kFighterY) dressed as `character`, its arm in the
// `rest` pose.
Rig BuildFighterRig(SceneKit& kit, const std::string& rootName, char prefix, float x, bool mirrored,
                    const ArmPose& rest, int character);

}  // namespace topple
