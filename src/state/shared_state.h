// Everything that passes between scenes, between rounds and between the two
// fighters of a match: class-wide values with one process-wide instance
// each. Scene loads never reset them; each is reset only where the game's
// rules say so.
#pragma once

#include <string>
#include <variant>
#include <vector>

namespace topple {

struct MainState {
    bool startFlag = false;
    int player1Point = 0;
    int player2Point = 0;
    int roundCount = 0;
    int stageCount = 1;
    float timeScore = 1000;
    float teqScore = 1000;
    float stageTimeScore = 0;
    float stageTeqScore = 0;
    float score = 0;
    float teqDecline = 30;
};

struct EnemyHandState {
    int Difficulty = 4;
    bool attacking = false;
    float atkPower = 1;
    int JudgeCountE = 0;
};

struct PlayerHandState {
    bool attacking = false;
    float atkPower = 1;
    int JudgeCountP = 0;
};

struct PlayerSelectState {
    int selectedPlayer = 0;
    int fromScene = 0;
    bool p1SelectedFlag = false;
    int selectedP1Num = 0;
    int selectedP2Num = 0;
};

struct TitleState {
    int COIN_INIT_NUM = 2000;
    bool GetNewModeFlag = false;
};

struct GetCoinManagerState {
    float keikaTime = 0;
    float outTime = 0;
};

struct ContinueManagerState {
    bool MovieIsReady = false;
};

struct MyAppAdState {
    bool OpenedAdFlag = false;
};

struct VSMainState {
    bool startFlag = false;
    int player1Point = 0;
    int player2Point = 0;
    int roundCount = 0;
};

struct VSPlayerHandState {
    bool attacking = false;
    float atkPower = 1;
    int JudgeCountP = 0;
};

struct VSEnemyHandState {
    bool attacking = false;
    float atkPower = 1;
    int JudgeCountE = 0;
};

struct TutorialState {
    bool StartFlag = true;
    int TutoCount = 0;
};

struct TutoPlayerHandState {
    bool attacking = false;
    float atkPower = 1.5f;
    int JudgeCountP = 0;
};

struct TutoEnemyHandState {
    bool attacking = false;
    float atkPower = 1.3f;
    int JudgeCountE = 0;
};

struct SharedState {
    MainState Main;
    EnemyHandState EnemyHand;
    PlayerHandState PlayerHand;
    PlayerSelectState PlayerSelect;
    TitleState Title;
    GetCoinManagerState GetCoinManager;
    ContinueManagerState ContinueManager;
    MyAppAdState MyAppAd;
    VSMainState VSMain;
    VSPlayerHandState VSPlayerHand;
    VSEnemyHandState VSEnemyHand;
    TutorialState Tutorial;
    TutoPlayerHandState TutoPlayerHand;
    TutoEnemyHandState TutoEnemyHand;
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
