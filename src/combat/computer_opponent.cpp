/*
 * Runs a timer while the computer's hand is idle and, once it passes the attack span, draws a roll
 * that becomes an attack, a dodge or a wait. ComputerInput::Step gathers the angles and presses
 * the buttons, DecisionStep keeps the timer and ComputerChoice judges the roll. Separately, the
 * difficulty functions scale a fighter's limits, power and push.
 */
#include "combat/computer_opponent.h"

#include "platform/engine.h"
#include "platform/math.h"
#include "platform/random.h"
#include "state/play_testing.h"

namespace topple {

// With a forward limit of 35 and an atkBody of 20, roll 0 attacks at an own angle up to 15 or
// above 180, and declines in between unless the opponent's angle is 12 or more.
ComputerMove ComputerChoice(int roll, float opponentAngle, float ownAngle, float forwardLimit, float atkBody) {
    switch (roll) {
        case 1:
            return ComputerMove::Dodge;
        case 0:
            // The opponent tilted back by 12 degrees or more, or leaning in
            // after its own attack: strike whatever the own lean.
            if (opponentAngle >= 12) return ComputerMove::Attack;
            // Otherwise only when the lean cannot carry it past its forward
            // limit, or when it is tilted back itself.
            if (ownAngle <= forwardLimit - atkBody || ownAngle > 180) return ComputerMove::Attack;
            return ComputerMove::Declined;
        default:
            return ComputerMove::Wait;
    }
}

ComputerMove DecisionStep(float& delta, float attackSpan, float frameTime, const DecisionView& v, Random& random) {
    if (!v.doing) delta += frameTime;
    if (!(delta > attackSpan && v.live && !v.doing && !v.damaging)) return ComputerMove::NotDue;
    // Drawn only when a decision is due: a draw on other frames would change the order of random
    // draws that recordings depend on.
    const int roll = random.Range(0, 6);
    delta = 0;
    const ComputerMove move = ComputerChoice(roll, v.opponentAngle, v.ownAngle, v.forwardLimit, v.atkBody);
    // A wait asks again after just over 0.1 seconds; a declined attack leaves the timer at 0 and
    // sits out the whole span.
    if (move == ComputerMove::Wait) delta = attackSpan - 0.1f;
    return move;
}

const DifficultyFactors* DifficultyRow(int difficulty) {
    // Each column steps evenly from difficulty 1 to 5.
    static const DifficultyFactors rows[] = {
        {1.015f, 0.83f, 0.7f, 1.5f, 1.3f},
        {1.00375f, 0.935f, 0.8375f, 1.3f, 1.175f},
        {0.9925f, 1.04f, 0.975f, 1.1f, 1.05f},
        {0.98125f, 1.145f, 1.1125f, 0.9f, 0.925f},
        {0.97f, 1.25f, 1.25f, 0.7f, 0.8f},
    };
    if (difficulty < 1 || difficulty > 5) return nullptr;
    return &rows[difficulty - 1];
}

// Works on a copy, so the shared table keeps its values; a difficulty outside 1 to 5 returns it
// unscaled.
FighterParams ScaledByDifficulty(FighterParams p, int difficulty) {
    const DifficultyFactors* f = DifficultyRow(difficulty);
    if (!f) return p;
    p.rightRotate *= f->rightRotate;
    p.leftRotate *= f->leftRotate;
    p.atkPower *= f->atkPower;
    p.normalCollider *= f->normalCollider;
    p.weakCollider *= f->weakCollider;
    return p;
}

void ComputerInput::Step(HandCore& hand) {
    if (PlayTest().computerHeld) return;
    // A mirrored fighter's angles are negated so one set of rules serves both sides: 350 is seen
    // as 10, and a right limit of 325 becomes 35.
    const bool mirrored = hand.side().leanSign < 0;
    const auto seen = [mirrored](float angle) { return mirrored ? NormalizeAngle(-angle) : angle; };
    const DecisionView view{hand.Live(),
                            hand.doing(),
                            hand.damaging(),
                            hand.opponent ? seen(hand.opponent->BodyAngle()) : 0.f,
                            seen(hand.BodyAngle()),
                            mirrored ? 360.f - hand.tuning().rightRotate : hand.tuning().leftRotate,
                            hand.tuning().atkBody};
    Engine& e = hand.engine();
    switch (DecisionStep(delta, attackSpan, e.time.deltaTime, view, e.random)) {
        case ComputerMove::Attack:
            hand.PushAtkBtn();
            break;
        case ComputerMove::Dodge:
            hand.PushAvoidBtn();
            break;
        default:
            break;
    }
}

}  // namespace topple
