// Everything that passes between scenes, between rounds and between the two
// fighters of a match: class-wide values with one process-wide instance
// each. Scene loads never reset them; each is reset only where the game's
// rules say so.
//
// Each owner's values are declared once, in a list of
// X(type, member, value at process start). The list makes its struct's
// members and the struct's ForEachValue, from which SharedVars() below makes
// the rows "Owner.member" that the fight's checksum, the headless `state`
// and `set` commands and a recording's header go through; so no value can
// be in a struct and missing from them. (A member written into a struct by
// hand, outside its list, would be: tests/shared_state_test.cpp counts each
// struct's values against its rows.)
#pragma once

#include <string>
#include <variant>
#include <vector>

namespace topple {

#define TOPPLE_SHARED_MEMBER(type, member, initial) type member = initial;
#define TOPPLE_SHARED_VISIT(type, member, initial) row(#member, member);
// The members of a list, and ForEachValue(row), which calls
// row("member", member) for each of them in the list's order.
#define TOPPLE_SHARED_VALUES(LIST)          \
    LIST(TOPPLE_SHARED_MEMBER)              \
    template <class Row>                    \
    void ForEachValue(Row&& row) {          \
        LIST(TOPPLE_SHARED_VISIT)           \
    }

// Story match.
#define TOPPLE_MAIN_VALUES(X)         \
    X(bool, startFlag, false)         \
    X(int, player1Point, 0)           \
    X(int, player2Point, 0)           \
    X(int, roundCount, 0)             \
    X(int, stageCount, 1)             \
    X(float, timeScore, 1000.0f)      \
    X(float, teqScore, 1000.0f)       \
    X(float, stageTimeScore, 0.0f)    \
    X(float, stageTeqScore, 0.0f)     \
    X(float, score, 0.0f)             \
    X(float, teqDecline, 30.0f)

struct MainState {
    TOPPLE_SHARED_VALUES(TOPPLE_MAIN_VALUES)
};

// What each fighter's hand shares with the other hand of its match: its
// swing is striking, the strength of its attacks, and the attacks and
// dodges it has started (for the time-up judgement). Every hand kind has
// one; the action count goes by its side's name, JudgeCountP for the
// player's side and JudgeCountE for the opponent's.
#define TOPPLE_HAND_VALUES(X)   \
    X(bool, attacking, false)   \
    X(float, atkPower, 1.0f)    \
    X(int, judgeCount, 0)

struct HandState {
    TOPPLE_SHARED_VALUES(TOPPLE_HAND_VALUES)

    // The values as a side's rows: the count under `judgeCountName`.
    template <class Row>
    void ForEachValue(const char* judgeCountName, Row&& row) {
        ForEachValue([&](const char* name, auto& value) {
            row(static_cast<const void*>(&value) == &judgeCount ? judgeCountName : name, value);
        });
    }
};

// The story computer's hand also holds the story's difficulty, 1 to 5.
#define TOPPLE_ENEMY_HAND_VALUES(X) X(int, Difficulty, 4)

struct EnemyHandState : HandState {
    TOPPLE_ENEMY_HAND_VALUES(TOPPLE_SHARED_MEMBER)

    template <class Row>
    void ForEachValue(const char* judgeCountName, Row&& row) {
        TOPPLE_ENEMY_HAND_VALUES(TOPPLE_SHARED_VISIT)
        HandState::ForEachValue(judgeCountName, row);
    }
};

// Character select.
#define TOPPLE_PLAYER_SELECT_VALUES(X) \
    X(int, selectedPlayer, 0)          \
    X(int, fromScene, 0)               \
    X(bool, p1SelectedFlag, false)     \
    X(int, selectedP1Num, 0)           \
    X(int, selectedP2Num, 0)

struct PlayerSelectState {
    TOPPLE_SHARED_VALUES(TOPPLE_PLAYER_SELECT_VALUES)
};

// Title screen.
#define TOPPLE_TITLE_VALUES(X)  \
    X(int, COIN_INIT_NUM, 2000) \
    X(bool, GetNewModeFlag, false)

struct TitleState {
    TOPPLE_SHARED_VALUES(TOPPLE_TITLE_VALUES)
};

// Free coins.
#define TOPPLE_GET_COIN_MANAGER_VALUES(X) \
    X(float, keikaTime, 0.0f)             \
    X(float, outTime, 0.0f)

struct GetCoinManagerState {
    TOPPLE_SHARED_VALUES(TOPPLE_GET_COIN_MANAGER_VALUES)
};

// Continue offer.
#define TOPPLE_CONTINUE_MANAGER_VALUES(X) X(bool, MovieIsReady, false)

struct ContinueManagerState {
    TOPPLE_SHARED_VALUES(TOPPLE_CONTINUE_MANAGER_VALUES)
};

// Cross-promotion.
#define TOPPLE_MY_APP_AD_VALUES(X) X(bool, OpenedAdFlag, false)

struct MyAppAdState {
    TOPPLE_SHARED_VALUES(TOPPLE_MY_APP_AD_VALUES)
};

// Two-player match.
#define TOPPLE_VS_MAIN_VALUES(X) \
    X(bool, startFlag, false)    \
    X(int, player1Point, 0)      \
    X(int, player2Point, 0)      \
    X(int, roundCount, 0)

struct VSMainState {
    TOPPLE_SHARED_VALUES(TOPPLE_VS_MAIN_VALUES)
};

// Tutorial.
#define TOPPLE_TUTORIAL_VALUES(X) \
    X(bool, StartFlag, true)      \
    X(int, TutoCount, 0)

struct TutorialState {
    TOPPLE_SHARED_VALUES(TOPPLE_TUTORIAL_VALUES)
};

// Every owner, in the order of the rows (the order the fight's checksum
// hashes them in): OWNER(struct, owner) or, for a hand,
// HAND(struct, owner, name of its action count, initialiser).
#define TOPPLE_SHARED_OWNERS(OWNER, HAND)                               \
    OWNER(MainState, Main)                                              \
    HAND(EnemyHandState, EnemyHand, JudgeCountE, {})                    \
    HAND(HandState, PlayerHand, JudgeCountP, {})                        \
    OWNER(PlayerSelectState, PlayerSelect)                              \
    OWNER(TitleState, Title)                                            \
    OWNER(GetCoinManagerState, GetCoinManager)                          \
    OWNER(ContinueManagerState, ContinueManager)                        \
    OWNER(MyAppAdState, MyAppAd)                                        \
    OWNER(VSMainState, VSMain)                                          \
    HAND(HandState, VSPlayerHand, JudgeCountP, {})                      \
    HAND(HandState, VSEnemyHand, JudgeCountE, {})                       \
    OWNER(TutorialState, Tutorial)                                      \
    HAND(HandState, TutoPlayerHand, JudgeCountP, {.atkPower = 1.5f})    \
    HAND(HandState, TutoEnemyHand, JudgeCountE, {.atkPower = 1.3f})

#define TOPPLE_SHARED_OWNER_MEMBER(type, owner) type owner;
#define TOPPLE_SHARED_HAND_MEMBER(type, owner, judgeCountName, initialiser) type owner initialiser;

struct SharedState {
    TOPPLE_SHARED_OWNERS(TOPPLE_SHARED_OWNER_MEMBER, TOPPLE_SHARED_HAND_MEMBER)
};

// The process-wide instance.
SharedState& Shared();
// Back to the values of process start (tests build a fresh game world),
// play-testing aids included.
void ResetSharedState();

// Every shared value by its "Owner.name", for inspection and test setup.
struct SharedVar {
    std::string name;
    std::variant<bool*, int*, float*> ptr;
};
std::vector<SharedVar> SharedVars();

}  // namespace topple
