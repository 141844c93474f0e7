// The story bout's result: what a won bout awards and stores, game clear
// and the extra stage, the continue offer and game over.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "scene_world.h"
#include "monetisation/ads_manager.h"

namespace topple::testing {
namespace {

// A story match at `stage`, its bout one round from its end.
struct Bout {
    // The seed fixes the world's random draws, so a test can rerun the same bout or sweep over
    // many seeds.
    FightWorld w;

    explicit Bout(int stage, int difficulty = 3, uint64_t seed = 1) : w({.seed = seed}) {
        w.S().stageCount = stage;
        Shared().EnemyHand.Difficulty = difficulty;
    }
    Store& store() const { return w.engine->store; }
    const std::string& unit(bool video) const {
        return video ? w.engine->settings.rewardedAdUnitId : w.engine->settings.interstitialAdUnitId;
    }
    // The SDK has a video (or an interstitial) loaded.
    void Loaded(bool video) {
        if (video)
            w.engine->ads.LoadRewarded(unit(true));
        else
            w.engine->ads.LoadInterstitial(unit(false));
        w.ads->Script(AdEvent{AdEventKind::Loaded, unit(video)});
    }
    int Interstitials() const { return w.ads->Count("ShowInterstitial " + unit(false)); }

    // Runs the scene to the fight of the deciding round, after the rounds
    // each side has won already.
    void FightDecider(int humanWins, int computerWins) {
        // The points and roundCount have to agree and be set before the load, which counts the new
        // round itself: 1-1 gives roundCount 2 here and 3 during the decider. Scores for the run
        // are set by the tests after this call, so the scene's start cannot overwrite them.
        w.S().player1Point = humanWins;
        w.S().player2Point = computerWins;
        w.S().roundCount = humanWins + computerWins;
        w.LoadAndFight();
        w.Passive();
    }
    // The human wins the bout on a time-up with the round's scores.
    void Win(float timeScore, float teqScore) {
        // These are the deciding round's own scores. The run's score and the stage sums are
        // separate fields, and the result adds these to them.
        w.S().timeScore = timeScore;
        w.S().teqScore = teqScore;
        w.S().startFlag = false;  // the scores stand still from here
        // StartLose is called on the loser, so the computer's side losing is the human's win;
        // Lose() is the same call on the human's side.
        w.E().StartLose(true);
    }
    void Lose() { w.P().StartLose(true); }
    // From the round's decision to the bout result (after the winner's
    // banner), to its result screen, and to the end of its steps.
    void ToBoutResult() { w.Frames(120); }
    // The frames count from the call, not from the round's decision: ToBoutResult() followed by
    // ToResult() runs 120 + 241 = 361 frames. A test that needs an exact frame must allow for what
    // it has already run.
    void ToResult() { w.Frames(120 + 120 + 1); }
    void ToEnd() { w.Frames(120 + 120 + 120 + 2); }
};

// --- Scores and coins -----------------------------------------------------------

TEST(BoutWon, CoinsAreTheTruncatedStageSumsOverAHundredAndTheBonusComesOnce) {
    struct Case {
        int priorWins, priorLosses;
        float stageTime, stageTeq;  // the sums before the deciding round
        float time, teq;            // the deciding round's scores
        // The time sum and the technique sum are truncated separately, then added and divided by
        // 100 as integers. In the 2-0 row, 600.7 + 350.6 gives 951 and 400.5 + 148.9 gives 549, so
        // 1500 / 100 = 15 coins.
        int coins;
        float score;  // from 1000 before the decider, difficulty 3 (bonus 750)
    } cases[] = {
        // 2-1: no bonus. (950.9 + 567.8 -> 950 + 567) / 100.
        {1, 1, 0, 0, 950.9f, 567.8f, 15, 1000 + 950.9f + 567.8f},
        // 2-0: the straight-win bonus, which is no round score and no coins.
        {1, 0, 600.7f, 400.5f, 350.6f, 148.9f, 15, 1000 + 350.6f + 148.9f + 750},
        // Each sum is truncated on its own: 99 + 0 is below a hundred, and
        // the line reads +0.
        {1, 1, 0, 0, 99.9f, 0.9f, 0, 1000 + 99.9f + 0.9f},
        // A negative round score adds nothing.
        {1, 1, 0, 0, -40.f, 250.f, 2, 1000 + 250.f},
    };
    for (const Case& c : cases) {
        Bout b(3);
        b.store().SetInt("COIN", 500);
        b.FightDecider(c.priorWins, c.priorLosses);
        // The run's score is written after the load and before the win, so the expected value is
        // exactly 1000 plus what this bout adds.
        b.w.S().score = 1000;
        b.w.S().stageTimeScore = c.stageTime;
        b.w.S().stageTeqScore = c.stageTeq;
        b.Win(c.time, c.teq);
        b.ToResult();
        SCOPED_TRACE(c.coins);
        EXPECT_EQ(b.w.M().NewCoin(), c.coins);
        EXPECT_EQ(b.w.Obj("CoinText").text->text, "+" + std::to_string(c.coins));
        EXPECT_EQ(b.store().GetInt("COIN", 0), 500 + c.coins);
        EXPECT_FLOAT_EQ(b.w.S().score, c.score);
        EXPECT_EQ(b.w.Obj("ScoreText").text->text, "Score: " + FormatF0(c.score));
    }
    // No stored coins: the balance starts from the 2000 of a fresh install.
    Bout fresh(2);
    // 900 + 400 makes 13 coins, on top of the 2000 default. The 1-1 start keeps the straight-win
    // bonus out.
    fresh.FightDecider(1, 1);
    fresh.Win(900, 400);
    fresh.ToResult();
    EXPECT_EQ(fresh.store().GetInt("COIN", 0), 2013);
}

TEST(BoutWon, AStageClearStoresTheRunCountsTheBoutAndSavesOnce) {
    Bout b(3);
    Shared().PlayerSelect.selectedPlayer = 5;
    auto* memory = dynamic_cast<MemoryStoreBackend*>(&b.store().backend());
    ASSERT_NE(memory, nullptr);
    b.store().SetInt("TOTALSTAGE", 4);
    b.FightDecider(1, 1);
    b.w.S().score = 2000;
    b.Win(500, 300);
    b.ToBoutResult();
    // The run moves on, the bout is counted and its coins paid, all saved
    // at once; the celebration begins.
    EXPECT_EQ(b.w.S().stageCount, 4);
    EXPECT_EQ(b.store().GetInt("STAGECOUNT", 0), 4);
    EXPECT_FLOAT_EQ(b.store().GetFloat("STAGESCORE", 0), 2800);
    EXPECT_EQ(b.store().GetInt("SELECTPLAYER", 0), 5);
    EXPECT_EQ(b.store().GetInt("TOTALSTAGE", 0), 5);
    EXPECT_EQ(b.store().GetInt("COIN", 0), 2008);
    EXPECT_EQ(memory->saves, 1);
    EXPECT_EQ(memory->saved, b.store().values()) << "the saved copy holds all of it";
    EXPECT_EQ(b.w.S().roundCount, 0);
    EXPECT_EQ(b.w.S().player1Point, 0);
    EXPECT_TRUE(b.w.Obj("StageClearText").activeSelf());
    EXPECT_EQ(b.w.Obj("StageClearText").text->text, "Stage Clear!");
    EXPECT_FALSE(b.w.Obj("CountWrap").activeSelf());
    EXPECT_FALSE(b.w.Obj("ClearBtns").activeSelf());
    b.w.Frames(121);
    EXPECT_TRUE(b.w.Obj("ClearBtns").activeSelf());
    EXPECT_TRUE(b.w.Obj("NextBtn").activeSelf());
    EXPECT_TRUE(b.w.Obj("HomeBtnObj").activeSelf());
    EXPECT_FALSE(b.w.Obj("GameClearHomeBtn").activeSelf());
    EXPECT_FALSE(b.w.Obj("GameBtns").activeSelf());
    EXPECT_EQ(b.store().GetInt("TOTALSTAGE", 0), 5);
    EXPECT_EQ(memory->saves, 1) << "the result screen only shows what was saved";
    EXPECT_EQ(b.w.ads->Count("ShowMrec " + b.w.engine->settings.mrecAdUnitId), 1);
    EXPECT_FALSE(b.store().HasKey("BESTSCORE")) << "only a game clear compares the best score";
    EXPECT_FALSE(b.store().HasKey("EXCOUNT"));
}

// --- Game clear and the extra stage --------------------------------------------

TEST(GameClear, BestScoreClearCountAndClearedDifficultyOnlyGoUp) {
    struct Case {
        int difficulty;
        // Both the stored best and the run's score are set, so each row shows whether the larger
        // one wins. Likewise the cleared difficulty is the larger of the stored one and the one
        // just played.
        float storedBest, score;
        int storedCleared;
        float best;
        int cleared;
        bool newMode;
    } cases[] = {
        {3, 1000, 5000, 2, 5000, 3, true},   // a better score, a harder difficulty
        {2, 9000, 5000, 4, 9000, 4, false},  // neither goes down
        {4, 5000, 5000, 4, 5000, 4, false},  // equal is not higher
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.difficulty);
        Bout b(7, c.difficulty);
        b.store().SetFloat("BESTSCORE", c.storedBest);
        b.store().SetInt("CLEAREDDIF", c.storedCleared);
        b.store().SetInt("EXCOUNT", 6);
        // At 1-1 no straight-win bonus is due, so the final score is exactly the row's score and
        // the tie with the stored best in the last row is a real tie.
        b.FightDecider(1, 1);
        b.w.S().score = c.score;
        b.Win(-1, -1);  // the round adds nothing
        b.ToBoutResult();
        EXPECT_EQ(b.w.Obj("StageClearText").text->text, "Game Clear!");
        EXPECT_FLOAT_EQ(b.store().GetFloat("BESTSCORE", 0), c.best);
        EXPECT_EQ(b.store().GetInt("CLEAREDDIF", 0), c.cleared);
        EXPECT_EQ(b.store().GetInt("EXCOUNT", 0), 7);
        // The flag is raised only in the row where the cleared difficulty rises, 2 to 3. Clearing
        // 4 again with 4 stored leaves it down.
        EXPECT_EQ(Shared().Title.GetNewModeFlag, c.newMode);
        b.ToResult();
        EXPECT_EQ(b.w.Obj("ScoreText").text->text, "Score: " + FormatF0(c.score) + "\nBEST:" + FormatF0(c.best));
    }
}

// The rows pair the last draw that opens the stage with the first that doesn't: 10, 30, 50, 70 and
// 99 for difficulties 1 to 5. Difficulties outside that range never open it, even on a draw of 1.
TEST(GameClear, TheExtraStageChanceEndsAtItsBounds) {
    struct Case {
        int difficulty, draw;
        bool opens;
    } cases[] = {{1, 1, true},  {1, 10, true},  {1, 11, false}, {2, 30, true},  {2, 31, false},
                 {3, 50, true}, {3, 51, false}, {4, 70, true},  {4, 71, false}, {5, 99, true},
                 {5, 100, false}, {0, 1, false}, {6, 1, false}};
    for (const Case& c : cases) EXPECT_EQ(ExtraStageOpens(c.difficulty, c.draw), c.opens) << c.difficulty << " " << c.draw;
}

// Plays stage 7 to its result; returns the extra-stage draw and whether
// the extra stage was granted.
struct Cleared {
    bool granted;
    int draw;
};
Cleared ClearStageSeven(int difficulty, uint64_t seed) {
    Bout b(7, difficulty, seed);
    b.FightDecider(1, 1);
    b.Win(500, 500);
    // The draw is the fight's first in the frame that decides the bout.
    int draw = 0;
    for (int f = 0; f < 300 && !b.w.Obj("StageClearText").activeSelf(); ++f) {
        Random copy = b.w.engine->random;
        draw = copy.Range(1, 101);
        b.w.Frames(1);
    }
    EXPECT_TRUE(b.w.Obj("StageClearText").activeSelf());
    b.ToResult();
    return {b.w.Obj("ClearBtns").activeSelf() && b.w.Obj("NextBtn").activeSelf(), draw};
}

TEST(GameClear, TheExtraStageIsDrawnFromOneToAHundredAtEveryClear) {
    for (int difficulty : {1, 3, 5}) {
        bool sawGrant = false, sawRefusal = false;
        for (uint64_t seed = 1; seed <= 30; ++seed) {
            const Cleared c = ClearStageSeven(difficulty, seed);
            ASSERT_GE(c.draw, 1);
            ASSERT_LE(c.draw, 100);
            EXPECT_EQ(c.granted, ExtraStageOpens(difficulty, c.draw)) << difficulty << " draw " << c.draw;
            (c.granted ? sawGrant : sawRefusal) = true;
        }
        // Both outcomes are demanded only at difficulty 3, where half the draws open the stage. At
        // 1 and 5 the rarer outcome may be absent from 30 seeds.
        if (difficulty == 3) EXPECT_TRUE(sawGrant && sawRefusal);
    }
}

TEST(GameClear, GrantedGoesOnToStageEightAndRefusedEndsTheRun) {
    for (bool granted : {true, false}) {
        SCOPED_TRACE(granted);
        // Difficulty 5 grants unless the draw is 100; 6 never does.
        Bout b(7, granted ? 5 : 6);
        Shared().PlayerSelect.selectedPlayer = 2;
        b.Loaded(false);
        b.store().SetInt("TOTALSTAGE", 9);
        b.FightDecider(1, 1);
        b.Win(500, 500);
        b.ToBoutResult();
        EXPECT_EQ(b.store().GetInt("TOTALSTAGE", 0), 10) << "the game clear is a won bout";
        EXPECT_EQ(b.w.S().stageCount, granted ? 8 : 1) << "decided with the bout";
        b.ToResult();
        b.w.Frames(121);
        EXPECT_TRUE(b.w.Obj("ClearBtns").activeSelf());
        EXPECT_FALSE(b.w.Obj("HomeBtnObj").activeSelf());
        EXPECT_EQ(b.w.Obj("NextBtn").activeSelf(), granted);
        EXPECT_EQ(b.w.Obj("GameClearHomeBtn").activeSelf(), !granted);
        // The coins won stay readable: their plate is clear of the button
        // under it and of the score's plate over it.
        const GameObject& coins = b.w.Obj("CoinText");
        const GameObject& score = b.w.Obj("ScoreText");
        const GameObject& button = b.w.Obj(granted ? "NextBtn" : "GameClearHomeBtn");
        const float buttonTop =
            b.w.Obj("ClearBtns").localPosition.y + button.localPosition.y + button.rectHeight / 2;
        EXPECT_GE(coins.localPosition.y - coins.rectHeight / 2, buttonTop);
        EXPECT_LE(coins.localPosition.y + coins.rectHeight / 2, score.localPosition.y - score.rectHeight / 2);
        EXPECT_EQ(b.Interstitials(), granted ? 0 : 1);
        EXPECT_EQ(b.w.S().stageCount, granted ? 8 : 1);
        EXPECT_EQ(b.store().HasKey("STAGECOUNT"), granted);
        EXPECT_EQ(b.store().HasKey("SELECTPLAYER"), granted);
        EXPECT_EQ(Shared().PlayerSelect.selectedPlayer, granted ? 2 : 0);
        if (granted) {
            EXPECT_FLOAT_EQ(b.w.Obj("NextBtn").localPosition.x, 0);
            ASSERT_TRUE(b.w.Press("NextBtn"));
        }
    }
}

TEST(ExtraStage, WinningItAddsFiveThousandEndsTheRunAndLeavesTheBestScore) {
    Bout b(8, 2);
    b.store().SetFloat("BESTSCORE", 100);
    b.FightDecider(1, 1);  // the extra stage starts its score from 0
    b.Win(-300, 700);
    b.ToResult();
    EXPECT_EQ(b.w.Obj("ScoreText").text->text, "Score: 5700");
    b.ToEnd();
    EXPECT_FLOAT_EQ(b.store().GetFloat("BESTSCORE", 0), 100);
    EXPECT_FALSE(b.store().HasKey("EXCOUNT"));
    EXPECT_EQ(b.w.S().stageCount, 1);
    EXPECT_FLOAT_EQ(b.w.S().score, 0);
    EXPECT_FALSE(b.store().HasKey("STAGECOUNT"));
    EXPECT_TRUE(b.w.Obj("GameClearHomeBtn").activeSelf());
    EXPECT_FALSE(b.w.Obj("NextBtn").activeSelf());
    EXPECT_EQ(b.store().GetInt("TOTALSTAGE", 0), 1);
}

// --- Interstitials ----------------------------------------------------------------

TEST(BoutResultAds, AnInterstitialFollowsEveryResultButTheFirstStageAtTheEasiestDifficulty) {
    // Stage 7 has no row because the extra-stage draw decides there whether an interstitial shows;
    // the game clear test above covers both outcomes.
    struct Case {
        int stage, difficulty;
        bool won;
        int interstitials;
    } cases[] = {
        {1, 1, true, 0}, {1, 2, true, 1}, {2, 1, true, 1}, {6, 1, true, 1},
        {8, 1, true, 1},   // the completed run
        {1, 1, false, 1},  // game over
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stage) + " " + std::to_string(c.difficulty));
        Bout b(c.stage, c.difficulty);
        // Loaded in every row, so the zero in the first row comes from the rule and not from a
        // missing ad.
        b.Loaded(false);
        b.FightDecider(1, 1);
        if (c.won)
            b.Win(100, 100);
        else
            b.Lose();
        b.ToEnd();
        EXPECT_EQ(b.Interstitials(), c.interstitials);
    }
}

// --- The continue offer and game over ---------------------------------------

TEST(BoutLost, TheContinueIsOfferedOnlyWithAVideoReadyAndNeverOnTheExtraStage) {
    struct Case {
        int stage;
        bool video;
        bool offered;
    } cases[] = {{1, true, true}, {7, true, true}, {3, false, false}, {8, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        Bout b(c.stage);
        if (c.video) b.Loaded(true);
        b.FightDecider(1, 1);
        EXPECT_EQ(Shared().ContinueManager.MovieIsReady, c.video);
        b.Lose();
        b.w.Frames(121);
        EXPECT_EQ(b.w.Obj("ContiModal").activeSelf(), c.offered);
        EXPECT_EQ(b.w.Obj("GameOverText").activeSelf(), !c.offered);
        EXPECT_EQ(b.w.S().roundCount, 0) << "the offer and game over end the bout at once";
    }
}

TEST(BoutLost, GameOverAndADeclinedContinueResetTheRunAndDeleteItsKeys) {
    for (bool declined : {false, true}) {
        SCOPED_TRACE(declined);
        Bout b(5);
        // The loaded video chooses the path: without it the loss goes straight to game over, with
        // it the offer comes first and has to be declined. Both must leave the same state behind.
        if (declined) b.Loaded(true);
        Shared().PlayerSelect.selectedPlayer = 4;
        b.store().SetInt("STAGECOUNT", 5);
        b.store().SetFloat("STAGESCORE", 4000);
        b.store().SetInt("SELECTPLAYER", 4);
        b.store().SetInt("COIN", 700);
        b.FightDecider(1, 1);
        b.w.S().score = 4000;
        b.Lose();
        b.w.Frames(121);
        if (declined) {
            EXPECT_EQ(b.store().GetInt("STAGECOUNT", 0), 5) << "the offer keeps the stored run";
            ASSERT_TRUE(b.w.Press("ContiNOBtn"));
            EXPECT_FALSE(b.w.Press("ContiNOBtn")) << "the panel is gone";
            EXPECT_FALSE(b.w.Obj("ContiModal").activeSelf());
        }
        EXPECT_TRUE(b.w.Obj("GameOverText").activeSelf());
        EXPECT_EQ(b.w.S().stageCount, 1);
        EXPECT_FLOAT_EQ(b.w.S().score, 0);
        EXPECT_EQ(Shared().PlayerSelect.selectedPlayer, 0);
        for (const char* key : {"STAGECOUNT", "STAGESCORE", "SELECTPLAYER"}) EXPECT_FALSE(b.store().HasKey(key)) << key;
        // Only the three run keys go; the coins belong to the player and outlive the run.
        EXPECT_EQ(b.store().GetInt("COIN", 0), 700);
        EXPECT_FALSE(b.store().HasKey("TOTALSTAGE")) << "a lost bout is not counted";
        // Taken before the wait, so the comparison catches a second load as well as a missing one.
        const uint64_t loads = b.w.engine->sceneLoads();
        b.w.Frames(120 + 12 + 1);
        EXPECT_EQ(b.w.engine->sceneLoads(), loads + 1) << "the title, once";
        EXPECT_EQ(b.w.engine->sceneName(), "Title");
        EXPECT_EQ(b.w.S().roundCount, 0);
        EXPECT_EQ(b.w.S().player2Point, 0);
    }
}

// Follows the offer through the video to the replay. The run's score survives, while the round
// counters and the stage sums start over.
TEST(BoutLost, AContinueReplaysTheStageWithTheRunsScore) {
    Bout b(4);
    b.Loaded(true);
    b.FightDecider(1, 1);
    b.w.S().score = 3200;
    b.w.S().stageTimeScore = 800;
    b.w.S().stageTeqScore = 600;
    b.Lose();
    b.w.Frames(121);
    ASSERT_TRUE(b.w.Obj("ContiModal").activeSelf());
    ASSERT_TRUE(b.w.Press("ContinueBtn"));
    EXPECT_EQ(b.w.ads->Count("ShowRewarded " + b.unit(true)), 1);
    b.w.Frames(30);
    EXPECT_EQ(b.w.engine->sceneName(), "Main") << "nothing happens before the reward";
    EXPECT_TRUE(b.w.Obj("ContiModal").activeSelf());
    // The reward is delivered by hand, since showing the video alone must not close the offer or
    // reload the scene.
    AdsManager::Get(*b.w.engine).OnRewarded();
    EXPECT_FALSE(b.w.Obj("ContiModal").activeSelf()) << "the offer closes with the reward";
    // Read after the reward, so the one load expected below has to come in a later frame and not
    // inside the callback.
    const uint64_t loads = b.w.engine->sceneLoads();
    for (int f = 0; f < 20 && b.w.engine->sceneLoads() == loads; ++f) b.w.Frames(1);
    ASSERT_EQ(b.w.engine->sceneLoads(), loads + 1);
    b.w.Frames(1);
    EXPECT_EQ(b.w.engine->sceneName(), "Main");
    EXPECT_EQ(b.w.S().stageCount, 4);
    // The count was cleared to 0 by the offer and the reloaded round makes it 1.
    EXPECT_EQ(b.w.S().roundCount, 1) << "a new bout";
    EXPECT_FLOAT_EQ(b.w.S().score, 3200);
    EXPECT_FLOAT_EQ(b.w.S().stageTimeScore, 0) << "the repeated stage's coins count only the new bout";
}

// The video is started and the offer declined before the reward arrives. The late reward must not
// turn the game over back into a replay.
TEST(BoutLost, ARewardAfterTheOfferWasDeclinedIsNoContinue) {
    Bout b(2);
    b.Loaded(true);
    b.FightDecider(1, 1);
    b.Lose();
    b.w.Frames(121);
    ASSERT_TRUE(b.w.Press("ContinueBtn"));
    ASSERT_TRUE(b.w.Press("ContiNOBtn"));
    AdsManager::Get(*b.w.engine).OnRewarded();
    b.w.Frames(120 + 12 + 1);
    EXPECT_EQ(b.w.engine->sceneName(), "Title");
    // Waits on at the title, so a replay that was merely delayed would show up as a change of
    // scene.
    b.w.Frames(30);
    EXPECT_EQ(b.w.engine->sceneName(), "Title");
}

// --- Texts ------------------------------------------------------------------------

TEST(BoutResultTexts, TheResultScreenSpeaksJapanese) {
    FightWorld w({.language = "ja"});
    w.S().stageCount = 7;
    Shared().EnemyHand.Difficulty = 5;
    w.S().player1Point = 1;
    w.S().roundCount = 1;
    w.LoadAndFight();
    w.Passive();
    w.S().score = 1000;
    w.S().timeScore = w.S().teqScore = -1;
    w.S().startFlag = false;
    w.E().StartLose(true);
    w.Frames(241);
    EXPECT_EQ(w.Obj("StageClearText").text->text, "ゲームクリア！");
    EXPECT_EQ(w.Obj("ScoreText").text->text, "スコア: 2000\nベスト:2000") << "with the straight-win bonus";
    EXPECT_EQ(w.Obj("NextBtn").FindChild("NextBtnLabel")->text->text, "次へ");
}

}  // namespace
}  // namespace topple::testing
