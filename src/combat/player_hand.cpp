#include "combat/player_hand.h"

#include "state/shared_state.h"

namespace topple {

namespace {
HandKind PlayerKind() {
    SharedState& s = Shared();
    HandKind k;
    k.seat = Seat::Left;
    k.side = StoryLeftSide();
    k.links = HandLinks::Between(s.PlayerHand, s.EnemyHand);
    k.character = [] { return Shared().PlayerSelect.selectedPlayer; };
    k.tuning = [](int character) { return HumanFighterParams(character); };
    return k;
}
}  // namespace

PlayerHand::PlayerHand() : HandCore(PlayerKind(), nullptr) { colidSE = "colidSE"; }

// Runs before sprites and tuning are applied; `aud` may be null.
void PlayerHand::SceneStart() {
    if (Shared().Main.stageCount != 7 && aud) aud->SetActive(false);
}

}  // namespace topple
