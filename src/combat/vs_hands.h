// The two hands of the two-player match ("VSMode"): player 1's
// `VSPlayerHand` ("Phand", the story human's side) and player 2's
// `VSEnemyHand` ("Ehand", the mirror side), each driven by its own Attack
// and Dodge buttons. Both fighters stand turned a quarter turn
// counter-clockwise, both take their values from the human-fighter table
// by the fighter their player picked, and both press only while
// `VSMain.startFlag` is set. Both recover by facing: a backward tilt at
// `leftRotateSpeed`, a forward lean at `rightRotateSpeed`, so player 2
// shakes off a hit no quicker than player 1. Player 2's hand plays no hit
// sound.
#pragma once

#include "combat/hand_core.h"

namespace topple {

class VSPlayerHand final : public HandCore {
public:
    VSPlayerHand();
    const char* ClassName() const override { return "VSPlayerHand"; }

    int p1Num = 0;  // player 1's fighter this round

protected:
    void SceneStart() override { p1Num = character(); }
};

class VSEnemyHand final : public HandCore {
public:
    VSEnemyHand();
    const char* ClassName() const override { return "VSEnemyHand"; }

    int p2Num = 0;  // player 2's fighter this round

protected:
    void SceneStart() override { p2Num = character(); }
};

// The sides of the two turned fighters.
HandSide VersusLeftSide();
HandSide VersusRightSide();

}  // namespace topple
