// The story computer's opponent logic: the decision step that presses its
// Attack and Dodge in place of buttons, and the difficulty factors that
// scale its balance and strength once per round.
//
// The computer decides by chance and by two body angles, its own and the
// human's; it never looks at the human's presses.
#pragma once

#include "combat/characters.h"
#include "combat/hand_core.h"

namespace topple {

class Random;

enum class ComputerMove {
    NotDue,    // no decision this frame
    Wait,      // rolled 2..5: roll again in 0.1 s
    Dodge,     // rolled 1
    Attack,    // rolled 0 and the attack is safe or called for
    Declined,  // rolled 0 but the lean could carry it past its forward limit
};

// What a roll (0..5) means. `opponentAngle` is the opponent's body angle,
// `ownAngle` the computer's own, both as the computer's hand sees them
// (its forward lean is a small positive angle, the opponent's backward tilt
// a small positive angle too); `forwardLimit` is its `leftRotate`.
ComputerMove ComputerChoice(int roll, float opponentAngle, float ownAngle, float forwardLimit, float atkBody);

// What the decision step sees of its hand and of the fight.
struct DecisionView {
    bool live;      // the controller's fighting flag
    bool doing;     // an attack or dodge is in progress
    bool damaging;  // the hand is recoiling from a hit
    float opponentAngle;
    float ownAngle;
    float forwardLimit;
    float atkBody;
};

// One frame of the decision timer: `delta` gathers scaled seconds while no
// action is in progress; a decision is due once it is above `attackSpan`
// while the fight is live and the hand idle. Draws one integer from
// [0, 6) when due. The caller performs Attack and Dodge.
ComputerMove DecisionStep(float& delta, float attackSpan, float frameTime, const DecisionView& view, Random& random);

// Factors applied once at scene start to the computer's limits, power and
// push values, by story difficulty.
struct DifficultyFactors {
    float rightRotate, leftRotate, atkPower, normalCollider, weakCollider;
};
// nullptr for a difficulty outside 1..5: the values stay unscaled.
const DifficultyFactors* DifficultyRow(int difficulty);
// A computer fighter's column scaled by a story difficulty.
FighterParams ScaledByDifficulty(FighterParams params, int difficulty);

// The computer's hand input: one decision step per frame, pressing its
// hand's Attack and Dodge. (Held by the play-testing aid, it decides
// nothing.) On a left fighter (the story human's seat, whose lean goes
// toward lower angles) it sees the fight in the mirror: both body angles
// turned over and its right-tilt limit as its forward limit, so the rule
// plays either seat the same way.
class ComputerInput final : public HandInput {
public:
    // Scaled seconds gathered toward the next decision (grows only while no
    // action is in progress), and the threshold it must pass.
    float delta = 0;
    float attackSpan = 0;

    void Step(HandCore& hand) override;
};

}  // namespace topple
