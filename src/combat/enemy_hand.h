// The story computer's hand ("Ehand"): the right fighter, the mirror image
// of the human's, pressing its own Attack and Dodge through the decision
// step of the computer opponent, with its balance and strength scaled by
// the story difficulty.
#pragma once

#include "combat/hand_core.h"

namespace topple {

class EnemyHand final : public HandCore {
public:
    EnemyHand();
    const char* ClassName() const override { return "EnemyHand"; }

    // The human fighter's body; its angle is read by the decisions.
    GameObject* playerBody = nullptr;
    // Scaled seconds gathered toward the next decision (grows only while no
    // action is in progress), and the threshold it must pass.
    float delta = 0;
    float attackSpan = 0;
    // The computer's character this round.
    int player2Num = 0;

    void Update() override;

protected:
    void SceneStart() override;
    void OnRoundScored() override;

private:
    void EnemySprites();
    void EnemyParams();
    void DifficultyParams();
    void Decide();
};

}  // namespace topple
