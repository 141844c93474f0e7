/*
 * Keeps the shared game values and the play-testing aids in two process-wide objects, each built
 * the first time its accessor is called. A reset assigns fresh values into those same objects, so
 * references and pointers taken earlier stay valid and read the new values. The name table points
 * into the live object, so writing through an entry changes the game's state.
 */
#include "state/shared_state.h"

#include "state/play_testing.h"

namespace topple {

SharedState& Shared() {
    static SharedState state;
    return state;
}

PlayTesting& PlayTest() {
    static PlayTesting aids;
    return aids;
}

void ResetSharedState() {
    // Assignment brings back the member initialisers, such as stageCount 1 and teqDecline 30,
    // without moving the object.
    Shared() = SharedState{};
    PlayTest() = PlayTesting{};
}

std::vector<SharedVar> SharedVars() {
    SharedState& s = Shared();
    std::vector<SharedVar> v;
// The macro builds name and pointer from the same tokens: (Main, score) gives "Main.score" and
// &s.Main.score. The field's type picks the variant's alternative, so bool, int and float fields
// compile. A new field stays out of the table until it gets a line here.
#define TOPPLE_VAR(owner, field) v.push_back({#owner "." #field, &s.owner.field})
    TOPPLE_VAR(Main, startFlag);
    TOPPLE_VAR(Main, player1Point);
    TOPPLE_VAR(Main, player2Point);
    TOPPLE_VAR(Main, roundCount);
    TOPPLE_VAR(Main, stageCount);
    TOPPLE_VAR(Main, timeScore);
    TOPPLE_VAR(Main, teqScore);
    TOPPLE_VAR(Main, stageTimeScore);
    TOPPLE_VAR(Main, stageTeqScore);
    TOPPLE_VAR(Main, score);
    TOPPLE_VAR(Main, teqDecline);
    TOPPLE_VAR(EnemyHand, Difficulty);
    TOPPLE_VAR(EnemyHand, attacking);
    TOPPLE_VAR(EnemyHand, atkPower);
    TOPPLE_VAR(EnemyHand, JudgeCountE);
    TOPPLE_VAR(PlayerHand, attacking);
    TOPPLE_VAR(PlayerHand, atkPower);
    TOPPLE_VAR(PlayerHand, JudgeCountP);
    TOPPLE_VAR(PlayerSelect, selectedPlayer);
    TOPPLE_VAR(PlayerSelect, fromScene);
    TOPPLE_VAR(PlayerSelect, p1SelectedFlag);
    TOPPLE_VAR(PlayerSelect, selectedP1Num);
    TOPPLE_VAR(PlayerSelect, selectedP2Num);
    TOPPLE_VAR(Title, COIN_INIT_NUM);
    TOPPLE_VAR(Title, GetNewModeFlag);
    TOPPLE_VAR(GetCoinManager, keikaTime);
    TOPPLE_VAR(GetCoinManager, outTime);
    TOPPLE_VAR(ContinueManager, MovieIsReady);
    TOPPLE_VAR(MyAppAd, OpenedAdFlag);
    TOPPLE_VAR(VSMain, startFlag);
    TOPPLE_VAR(VSMain, player1Point);
    TOPPLE_VAR(VSMain, player2Point);
    TOPPLE_VAR(VSMain, roundCount);
    TOPPLE_VAR(VSPlayerHand, attacking);
    TOPPLE_VAR(VSPlayerHand, atkPower);
    TOPPLE_VAR(VSPlayerHand, JudgeCountP);
    TOPPLE_VAR(VSEnemyHand, attacking);
    TOPPLE_VAR(VSEnemyHand, atkPower);
    TOPPLE_VAR(VSEnemyHand, JudgeCountE);
    TOPPLE_VAR(Tutorial, StartFlag);
    TOPPLE_VAR(Tutorial, TutoCount);
    TOPPLE_VAR(TutoPlayerHand, attacking);
    TOPPLE_VAR(TutoPlayerHand, atkPower);
    TOPPLE_VAR(TutoPlayerHand, JudgeCountP);
    TOPPLE_VAR(TutoEnemyHand, attacking);
    TOPPLE_VAR(TutoEnemyHand, atkPower);
    TOPPLE_VAR(TutoEnemyHand, JudgeCountE);
#undef TOPPLE_VAR
    return v;
}

}  // namespace topple
