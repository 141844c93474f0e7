// The learner's hand in the tutorial ("Phand"): the left fighter on the
// Attack and Dodge buttons, taking presses only while the step is on
// (`Tutorial.StartFlag`). It never recovers from a tilt and never topples,
// so no step can be lost. Each press turns its button's tap hint into
// "Tap again!" and sets the scripted opponent going: a dodge makes it
// attack into the dodge, an attack at the counter step lowers its guard.
#pragma once

#include <string>

#include "combat/hand_core.h"

namespace topple {

class TutoEnemyHand;

class TutoPlayerHand final : public HandCore {
public:
    TutoPlayerHand();
    const char* ClassName() const override { return "TutoPlayerHand"; }

    TutoEnemyHand* enemyhand = nullptr;  // the scripted opponent
    GameObject* AtkTapIcon = nullptr;    // the tap hints next to the buttons
    GameObject* DogTapIcon = nullptr;
    std::string tapAgainText;            // a hint after a press, given by the scene

    // The learner's fixed values: no table, no character.
    static FighterParams Params();

protected:
    void Pressed(HandAction action) override;
};

}  // namespace topple
