#include "combat/tuto_player_hand.h"

#include "combat/tuto_enemy_hand.h"
#include "platform/engine.h"
#include "state/shared_state.h"

namespace topple {

namespace {
HandKind TutoPlayerKind() {
    SharedState& s = Shared();
    HandKind k;
    k.seat = Seat::Left;
    k.side = StoryLeftSide();
    k.links = HandLinks::Between(s.TutoPlayerHand, s.TutoEnemyHand);
    k.rules.countAttacks = false;
    k.rules.countDodges = false;
    k.rules.leanTime = 0.3f;
    k.rules.leanEasing = kDefaultEasing;
    k.rules.recovers = false;
    k.rules.topples = false;
    k.rules.sizesHitBox = false;
    k.tuning = [](int) { return TutoPlayerHand::Params(); };
    return k;
}
}  // namespace

FighterParams TutoPlayerHand::Params() {
    // The limits are never tested: the learner cannot fall.
    return {1.5f, 0, 0, 0, 360, 10, 25, 20, 0, 0.3f, 0.15f, 0.15f, 0.2f, 0.3f, 0.2f, 0.5f, 0.2f, 0,
            0.3f, 0.3f, 0.3f, 0.2f};
}

TutoPlayerHand::TutoPlayerHand() : HandCore(TutoPlayerKind(), nullptr) { colidSE = "colidSE"; }

void TutoPlayerHand::Pressed(HandAction action) {
    GameObject* hint = action == HandAction::Attack ? AtkTapIcon : DogTapIcon;
    if (action == HandAction::Attack) {
        if (Shared().Tutorial.TutoCount == 2 && enemyhand) enemyhand->ArmDown();
    } else if (enemyhand) {
        enemyhand->PushAtkBtn();  // it swings into the dodge
    }
    if (hint && hint->text) hint->text->text = tapAgainText;
}

}  // namespace topple
