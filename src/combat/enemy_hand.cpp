#include "combat/enemy_hand.h"

#include "state/shared_state.h"

namespace topple {

namespace {
HandKind EnemyKind() {
    SharedState& s = Shared();
    HandKind k;
    k.seat = Seat::Right;
    k.side = StoryRightSide();
    k.links = HandLinks::Between(s.EnemyHand, s.PlayerHand);
    k.rules.guardedPresses = false;  // the decision step checks first
    k.rules.boxBeforeBalance = true;
    k.character = [] { return StoryOpponent(Shared().Main.stageCount, Shared().PlayerSelect.selectedPlayer); };
    k.tuning = [](int character) {
        return ScaledByDifficulty(ComputerFighterParams(character), Shared().EnemyHand.Difficulty);
    };
    k.person = false;
    return k;
}
}  // namespace

// The base constructor runs before `computer` is constructed, so it may only store this address;
// the first use comes in Update.
EnemyHand::EnemyHand() : HandCore(EnemyKind(), &computer) {}

}  // namespace topple
