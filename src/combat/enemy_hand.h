// The story computer's hand ("Ehand"): the right fighter, the mirror image
// of the human's, pressing its own Attack and Dodge through the decision
// step of the computer opponent, with its balance and strength scaled by
// the story difficulty.
#pragma once

#include "combat/computer_opponent.h"
#include "combat/hand_core.h"

namespace topple {

class EnemyHand final : public HandCore {
public:
    EnemyHand();
    const char* ClassName() const override { return "EnemyHand"; }

    // The computer's decisions: its timer and threshold live there.
    ComputerInput computer;
    // The computer's character this round.
    int player2Num = 0;

protected:
    void SceneStart() override { player2Num = character(); }
};

}  // namespace topple
