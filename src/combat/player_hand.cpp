#include "combat/player_hand.h"

#include "state/shared_state.h"

namespace topple {

namespace {
HandLinks PlayerLinks() {
    SharedState& s = Shared();
    return {&s.PlayerHand.attacking, &s.PlayerHand.atkPower, &s.PlayerHand.JudgeCountP,
            &s.EnemyHand.attacking,  &s.EnemyHand.atkPower,  &s.Main.startFlag};
}

RoundRules PlayerRound() {
    RoundRules r;
    r.opponentPoints = &Shared().Main.player2Point;
    r.winsForBout = 2;
    r.opponentNumber = 2;
    r.boutResult = "GetPoint2";
    r.roundScene = "Main";
    return r;
}
}  // namespace

PlayerHand::PlayerHand() : HandCore(StoryLeftSide(), PlayerLinks(), HandRules{}, PlayerRound()) {
    colidSE = "colidSE";
}

void PlayerHand::SceneStart() {
    if (Shared().Main.stageCount != 7 && aud) aud->SetActive(false);
    PlayerSprites();
    PlayerParams();
}

void PlayerHand::PlayerSprites() { ApplySprites(Shared().PlayerSelect.selectedPlayer); }

void PlayerHand::PlayerParams() { ApplyParams(HumanFighterParams(Shared().PlayerSelect.selectedPlayer)); }

void PlayerHand::Update() {
    BalanceStep();
    SizeHitBox();
}

void PlayerHand::OnActionStarted(HandAction) {
    MainState& m = Shared().Main;
    m.teqScore -= m.teqDecline;
}

}  // namespace topple
