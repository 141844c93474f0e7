// The story match controller `Main` of the scene "Main". One load of the
// scene is one round. The match core runs the round; `Main` adds the
// story's own: the scores of a round (set by difficulty, the time score's
// decay, the technique score's cost per press, the scores a won round
// adds), the untimed extra stage, the banner ad and battle music, giving
// up the run, the result screen's buttons, and the bout result GetPoint2:
// stage clear, game clear and the extra stage, scores, coins and what is
// stored, the continue offer and game over, confetti and fireworks.
#pragma once

#include <array>
#include <string>

#include "match/match_core.h"
#include "platform/engine.h"

namespace topple {

// Whether clearing stage 7 opens the extra stage, for a draw from 1 to
// 100: the chance is 10, 30, 50, 70 or 99 percent for difficulties 1 to 5,
// none for any other.
bool ExtraStageOpens(int difficulty, int draw);

class Main final : public MatchCore {
public:
    Main();
    const char* ClassName() const override { return "Main"; }

    // Scene references of the story only.
    GameObject* stageClearText = nullptr;
    GameObject* scoreText = nullptr;
    GameObject* homeBtnObj = nullptr;
    GameObject* coinText = nullptr;
    GameObject* gameOverText = nullptr;
    GameObject* clearBtns = nullptr;
    GameObject* ContiModal = nullptr;
    // The firework templates.
    std::array<Engine::Prefab, 3> Hanabi;

    // The result screen's texts in the player's language, given by the
    // scene from its table.
    struct ResultTexts {
        std::string gameClear, score, best;
        // The stage a lost run reached: "Stage " and its number, or the
        // final or the extra stage by name.
        std::string stage, finalStage, extraStage;
    } resultTexts;
    // Under the game-over banner: the stage the run reached and its score.
    GameObject* gameOverScore = nullptr;
    // Under the ribbon when the extra stage is won: every stage is cleared.
    GameObject* allClearText = nullptr;

    // Button handlers (registered under the same names).
    void PushNextBtn();
    void PushHomeBtn();
    // Declines the continue offer.
    void ContiNO();

    // Starts the bout result with the winner (1: the human, 2: the
    // computer); also registered as the handler "GetPoint2".
    void StartGetPoint2(int winner);
    // "GetPoint2" called by name: the winner is checked first.
    void GetPoint2Handler(std::optional<int> winner);

    void ActionTaken(Seat seat, HandAction action) override;
    float BonusScore() const { return bonusScore; }
    int NewCoin() const { return newCoin; }

private:
    void RoundStart() override;
    void FightFrame(float frameTime) override;
    void RoundWon(Seat winner) override;
    void StartBoutResult(int winner) override { StartGetPoint2(winner); }
    void GiveUp() override;

    // What a bout the human won earns, decided when the bout ends.
    struct BoutOutcome {
        int stage = 0;             // the stage count after the bout (8: game clear, 9: the extra stage won)
        float score = 0;           // the run's score to show
        bool extraStage = false;   // game clear: the extra stage is granted
        bool completedRun = false; // the run is over and reset
    };
    // Decides, stores and saves all of it at once: the stage, the score,
    // the coins, the bouts won and, at game clear, the best score, the
    // clears, the cleared difficulty and the extra stage's chance.
    BoutOutcome DecideWonBout();
    // A way out of the scene is taken (false: one already was).
    bool Leave();
    Seq GetPoint2(int winner);
    Seq ContiNOCol();
    void StartHanabi();
    // The bout lost and the run over: the game-over banner with the stage
    // reached and the score, then the title.
    Seq GameOver();
    // The name of `stage` as the game-over line shows it.
    std::string StageName(int stage) const;
    // Stage 7 or the extra stage cleared and the run over.
    void FinishCompletedRun();
    // The run ends: back to stage 1, its stored copy deleted and saved.
    void RunReset();
    void HideMarks();
    void DifficultyScore();
    void Music();

    // Per-round state, fresh at every load of the scene.
    float timeDecline = 20;  // time score lost per second of fighting
    float bonusScore = 500;  // straight-win bonus, from the difficulty
    int newCoin = 0;         // coins won on the result screen
    float bestScore = 0;     // best score shown at game clear
    bool leaving_ = false;   // Next, Home or giving up has begun the fade
};

}  // namespace topple
