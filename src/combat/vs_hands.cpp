#include "combat/vs_hands.h"

#include "state/shared_state.h"

namespace topple {

namespace {
// Both turned fighters drop toward the scene's +x, past the screen's edge.
HandSide Versus(HandSide story) {
    HandSide s = TurnedQuarter(story);
    s.fallTo = {8, 0, 0};
    s.boxWidth = 0.65f;
    return s;
}

FighterParams HumanTable(int character) { return HumanFighterParams(character); }

// Neither seat has an edge: both shake off a hit at the slow speed and
// come back from their own lean at the quick one, as player 1 does.
HandRules VersusHandRules() {
    HandRules r;
    r.recoveryByFacing = true;
    return r;
}

HandKind VSPlayerKind() {
    SharedState& s = Shared();
    HandKind k;
    k.seat = Seat::Left;
    k.side = VersusLeftSide();
    k.links = HandLinks::Between(s.VSPlayerHand, s.VSEnemyHand);
    k.rules = VersusHandRules();
    k.character = [] { return Shared().PlayerSelect.selectedP1Num; };
    k.tuning = HumanTable;
    return k;
}

HandKind VSEnemyKind() {
    SharedState& s = Shared();
    HandKind k;
    k.seat = Seat::Right;
    k.side = VersusRightSide();
    k.links = HandLinks::Between(s.VSEnemyHand, s.VSPlayerHand);
    k.rules = VersusHandRules();
    k.character = [] { return Shared().PlayerSelect.selectedP2Num; };
    k.tuning = HumanTable;
    return k;
}
}  // namespace

HandSide VersusLeftSide() { return Versus(StoryLeftSide()); }
HandSide VersusRightSide() { return Versus(StoryRightSide()); }

VSPlayerHand::VSPlayerHand() : HandCore(VSPlayerKind(), nullptr) { colidSE = "colidSE"; }

VSEnemyHand::VSEnemyHand() : HandCore(VSEnemyKind(), nullptr) {}

}  // namespace topple
