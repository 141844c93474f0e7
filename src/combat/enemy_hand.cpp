#include "combat/enemy_hand.h"

#include "combat/computer_opponent.h"
#include "platform/engine.h"
#include "state/play_testing.h"
#include "state/shared_state.h"

namespace topple {

namespace {
HandLinks EnemyLinks() {
    SharedState& s = Shared();
    return {&s.EnemyHand.attacking, &s.EnemyHand.atkPower, &s.EnemyHand.JudgeCountE,
            &s.PlayerHand.attacking, &s.PlayerHand.atkPower, &s.Main.startFlag};
}

HandRules EnemyRules() {
    HandRules r;
    r.guardedPresses = false;  // the decision step checks first
    return r;
}

RoundRules EnemyRound() {
    RoundRules r;
    r.opponentPoints = &Shared().Main.player1Point;
    r.winsForBout = 2;
    r.opponentNumber = 1;
    r.boutResult = "GetPoint2";
    r.roundScene = "Main";
    return r;
}
}  // namespace

EnemyHand::EnemyHand() : HandCore(StoryRightSide(), EnemyLinks(), EnemyRules(), EnemyRound()) {}

void EnemyHand::SceneStart() {
    const MainState& m = Shared().Main;
    player2Num = StoryOpponent(m.stageCount, Shared().PlayerSelect.selectedPlayer);
    EnemySprites();
    EnemyParams();
    DifficultyParams();
}

void EnemyHand::EnemySprites() { ApplySprites(player2Num); }

void EnemyHand::EnemyParams() { ApplyParams(ComputerFighterParams(player2Num)); }

void EnemyHand::DifficultyParams() {
    const DifficultyFactors* f = DifficultyRow(Shared().EnemyHand.Difficulty);
    if (!f) return;
    t_.rightRotate *= f->rightRotate;
    t_.leftRotate *= f->leftRotate;
    Shared().EnemyHand.atkPower *= f->atkPower;
    t_.normalCollider *= f->normalCollider;
    t_.weakCollider *= f->weakCollider;
}

void EnemyHand::Update() {
    Decide();
    SizeHitBox();
    BalanceStep();
}

void EnemyHand::Decide() {
    if (PlayTest().computerHeld) return;
    const DecisionView view{Live(),
                            doing_,
                            damaging_,
                            playerBody ? playerBody->LocalAngle() : 0.f,
                            BodyAngle(),
                            t_.leftRotate,
                            t_.atkBody};
    switch (DecisionStep(delta, attackSpan, engine().time.deltaTime, view, engine().random)) {
        case ComputerMove::Attack:
            PushAtkBtn();
            break;
        case ComputerMove::Dodge:
            PushAvoidBtn();
            break;
        default:
            break;
    }
}

void EnemyHand::OnRoundScored() {
    // The human has won the round: its scores count, unless they have
    // fallen below zero.
    MainState& m = Shared().Main;
    if (m.timeScore >= 0) {
        m.stageTimeScore += m.timeScore;
        m.score += m.timeScore;
    }
    if (m.teqScore >= 0) {
        m.stageTeqScore += m.teqScore;
        m.score += m.teqScore;
    }
}

}  // namespace topple
