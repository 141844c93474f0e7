// The story match controller: round intro, timer, time-up judgement,
// pause, giving up, the rounds of a bout and the scene's texts.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "scene_world.h"
#include "platform/fader.h"
#include "programmer_errors.h"

namespace topple::testing {
namespace {

// --- The round intro --------------------------------------------------------

TEST(MatchIntro, FightBeginsTwoSecondsInAndTheTimerShowsHalfASecondLater) {
    FightWorld w;
    w.Load();
    w.Frames(30);
    EXPECT_FALSE(w.Obj("RoundText").activeSelf());
    w.Frames(1);  // 0.5 s after the scene's first frame
    EXPECT_TRUE(w.Obj("RoundText").activeSelf());
    EXPECT_EQ(w.Text("RoundText"), "Round1");
    w.Frames(60);
    EXPECT_FALSE(w.Obj("RoundText").activeSelf());
    EXPECT_TRUE(w.Obj("FightText").activeSelf());
    w.Frames(29);
    EXPECT_EQ(w.engine->time.frameCount, static_cast<uint64_t>(kIntroFrames - 1));
    EXPECT_FALSE(w.S().startFlag);
    w.Frames(1);
    EXPECT_TRUE(w.S().startFlag);
    EXPECT_FALSE(w.Obj("FightText").activeSelf());
    EXPECT_FALSE(w.Obj("CountWrap").activeSelf());
    EXPECT_FALSE(w.Obj("PauseBtn").activeSelf());
    w.Frames(30);
    EXPECT_TRUE(w.Obj("CountWrap").activeSelf());
    EXPECT_TRUE(w.Obj("PauseBtn").activeSelf());
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(w.Obj("WinWrap" + std::to_string(i)).activeSelf());
    EXPECT_NEAR(w.M().TimeCount(), 29.5f, 1e-3) << "the timer ran 0.5 s before it appeared";
    const std::vector<std::string> played = w.engine->audio.TakePlayed();
    EXPECT_EQ(std::count(played.begin(), played.end(), "roundSE"), 1);
    EXPECT_EQ(std::count(played.begin(), played.end(), "fightSE"), 1);
}

TEST(MatchIntro, SceneStartSetsScoresByDifficultyAndAsksForTheBanner) {
    struct Case {
        int difficulty;
        float start, bonus;
    } cases[] = {{1, 1000, 500}, {2, 1250, 650}, {3, 1500, 750}, {4, 1750, 850}, {5, 2000, 1000},
                 {0, 1000, 500}, {9, 1000, 500}};
    for (const Case& c : cases) {
        FightWorld w;
        Shared().EnemyHand.Difficulty = c.difficulty;
        w.S().timeScore = -5;
        w.S().stageTimeScore = 77;
        Shared().PlayerHand.judgeCount = 4;
        Shared().EnemyHand.judgeCount = 6;
        w.Load();
        w.Frames(1);
        EXPECT_FLOAT_EQ(w.S().timeScore, c.start) << c.difficulty;
        EXPECT_FLOAT_EQ(w.S().teqScore, c.start) << c.difficulty;
        EXPECT_FLOAT_EQ(w.M().BonusScore(), c.bonus) << c.difficulty;
        EXPECT_EQ(w.S().roundCount, 1);
        EXPECT_FLOAT_EQ(w.S().stageTimeScore, 0) << "first round of the bout";
        EXPECT_EQ(Shared().PlayerHand.judgeCount, 0);
        EXPECT_EQ(Shared().EnemyHand.judgeCount, 0);
        EXPECT_EQ(w.ads->calls, std::vector<std::string>{"ShowBanner " + w.engine->settings.bannerAdUnitId});
    }
}

TEST(MatchIntro, BattleMusicByStageOnlyWithTheStartUpCamera) {
    struct Case {
        int stage;
        bool camera;
        bool home, battle1, battle2;
    } cases[] = {
        {1, true, false, true, false}, {2, true, false, false, true}, {7, true, false, true, false},
        {8, true, false, false, true}, {3, false, true, false, false},  // untouched without the camera
    };
    for (const Case& c : cases) {
        FightWorld w;
        // Stands in for music begun by an earlier scene: DontDestroyOnLoad carries the object
        // through Load, so the match finds it already there. The clip is named after the object.
        auto music = [&](const char* name, bool on) {
            GameObject& o = w.engine->CreateObject(name);
            o.audio.emplace();
            o.audio->clip = name;
            o.audio->loop = true;
            o.audio->enabled = on;
            w.engine->DontDestroyOnLoad(o);
        };
        // Home music on and battle music off is the state the case without a camera expects to
        // find unchanged.
        music("HomeBGM", true);
        music("BattleBGM1", false);
        music("BattleBGM2", false);
        if (c.camera) w.engine->DontDestroyOnLoad(w.engine->CreateObject("PreMain Camera"));
        w.S().stageCount = c.stage;
        w.Load();
        w.Frames(1);
        EXPECT_EQ(w.Obj("HomeBGM").audio->enabled, c.home) << c.stage;
        EXPECT_EQ(w.Obj("BattleBGM1").audio->enabled, c.battle1) << c.stage;
        EXPECT_EQ(w.Obj("BattleBGM2").audio->enabled, c.battle2) << c.stage;
    }
    // The match has to start its fight even when there is no music to switch.
    FightWorld bare;  // no music objects at all
    bare.LoadAndFight();
    EXPECT_TRUE(bare.S().startFlag);
}

// --- The timer ----------------------------------------------------------------

TEST(MatchTimer, CountsDownInWholeSecondsAndTimesUpAtHalfASecond) {
    FightWorld w;
    Shared().EnemyHand.Difficulty = 1;
    w.LoadAndFight();
    w.Passive();
    w.Frames(1);
    EXPECT_EQ(w.Text("CountText"), "30");
    EXPECT_NEAR(w.S().timeScore, 1000 - 20.f / 60, 1e-3);
    w.Frames(60);
    EXPECT_EQ(w.Text("CountText"), "29");
    int live = 61;
    while (w.S().startFlag && live < 2000) {
        w.Frames(1);
        ++live;
    }
    // 29.5 s of fighting: 1770 frames, give or take the float sum's last bit.
    EXPECT_NEAR(live, 1770, 1);
    EXPECT_LE(w.M().TimeCount(), 0.5f);
    EXPECT_GT(w.M().TimeCount(), 0.5f - 1.f / 60);
    const std::string last = w.Text("CountText");
    EXPECT_TRUE(last == "0" || last == "1") << last;
    EXPECT_TRUE(w.Obj("TimeUpText").activeSelf()) << "the banner shows at once";
    w.Frames(60);
    EXPECT_EQ(w.Text("CountText"), last) << "the timer stopped";
    EXPECT_NEAR(w.S().timeScore, 1000 - 20.f * live / 60, 0.05f) << "and the time score with it";
}

TEST(MatchTimer, TheExtraStageNeverTimesOut) {
    FightWorld w;
    w.S().stageCount = 8;
    Shared().EnemyHand.Difficulty = 1;
    w.LoadAndFight();
    w.Passive();
    w.Frames(60 * 60);
    EXPECT_TRUE(w.S().startFlag);
    EXPECT_EQ(w.Text("CountText"), "\u221e");
    EXPECT_FLOAT_EQ(w.M().TimeCount(), 30);
    EXPECT_NEAR(w.S().timeScore, 1000 - 20 * 60, 0.5f) << "the time score keeps falling, below zero";
    EXPECT_EQ(w.Obj("Background").sprite->sprite, "stage_bg_extra");
}

// --- The time-up judgement --------------------------------------------------

// Runs to time-up with the computer passive, sets the round's counts just
// before the judgement, and returns the round wins after it.
struct Judged {
    // Only one round has been played, so one of these is 1 and the other 0.
    int humanPoints, computerPoints;
    int predictedTieDraw;  // what a tie draws, from a copy of the random source
};

Judged JudgeAt(uint64_t seed, int countP, int countE) {
    FightWorld w({.seed = seed});
    w.LoadAndFight();
    w.Passive();
    while (w.S().startFlag) w.Frames(1);
    w.Frames(60 * 3);  // the banners; the judgement comes at 3.5 s
    EXPECT_TRUE(w.Obj("JudgeText").activeSelf());
    Shared().PlayerHand.judgeCount = countP;
    Shared().EnemyHand.judgeCount = countE;
    Random copy = w.engine->random;
    const int draw = copy.Range(0, 2);
    w.Frames(29);
    EXPECT_EQ(w.S().player1Point + w.S().player2Point, 0) << "not yet";
    w.Frames(1);
    EXPECT_FALSE(w.Obj("JudgeText").activeSelf());
    return {w.S().player1Point, w.S().player2Point, draw};
}

TEST(MatchTimeUp, TheBusierFighterWinsAndATieIsDrawn) {
    // A lead of a single action decides, also when the other side did nothing at all.
    struct Case {
        int p, e;
        int humanPoints, computerPoints;
    } cases[] = {{5, 4, 1, 0}, {4, 5, 0, 1}, {1, 0, 1, 0}, {0, 1, 0, 1}};
    for (const Case& c : cases) {
        const Judged j = JudgeAt(3, c.p, c.e);
        EXPECT_EQ(j.humanPoints, c.humanPoints) << c.p << ":" << c.e;
        EXPECT_EQ(j.computerPoints, c.computerPoints) << c.p << ":" << c.e;
    }
    // Collects the draws of all seeds. Without the size check below, the tie cases could pass with
    // only one side ever losing.
    std::set<int> outcomes;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        const Judged j = JudgeAt(seed, 7, 7);
        // A draw of 0 makes the computer lose, 1 the human.
        EXPECT_EQ(j.humanPoints, j.predictedTieDraw == 0 ? 1 : 0) << seed;
        EXPECT_EQ(j.computerPoints, j.predictedTieDraw == 1 ? 1 : 0) << seed;
        outcomes.insert(j.predictedTieDraw);
    }
    EXPECT_EQ(outcomes.size(), 2u) << "both sides lose a tie sometimes";
}

TEST(MatchTimeUp, ABodyPushedPastItsLimitAfterTimeUpDoesNotFallAndTheJudgementDecides) {
    FightWorld w;
    w.LoadAndFight();
    w.Passive();
    while (w.S().startFlag) w.Frames(1);
    w.Frames(10);
    w.EBody().SetLocalAngle(300);  // far past the computer's limit after time-up
    const Vec3 computerAt = w.Obj("Enemy").Position();
    const float score = w.S().score;
    w.Frames(60);
    EXPECT_FALSE(w.E().toppled()) << "no fall once the fight has stopped";
    EXPECT_EQ(w.Obj("Enemy").Position().y, computerAt.y);
    EXPECT_EQ(w.S().player1Point, 0);
    Shared().PlayerHand.judgeCount = 0;
    Shared().EnemyHand.judgeCount = 3;  // the computer was busier: the human loses
    w.Frames(150);
    EXPECT_EQ(w.S().player1Point, 0);
    EXPECT_EQ(w.S().player2Point, 1);
    EXPECT_FLOAT_EQ(w.S().score, score) << "a round the human lost adds no scores";
    EXPECT_FALSE(w.E().toppled());
}

TEST(MatchTimeUp, ARoundWonByTheHumanAddsItsScoresUnlessNegative) {
    struct Case {
        float time, teq;
        float added;
    } cases[] = {{900, 600, 1500}, {-40, 600, 600}, {900, -30, 900}};
    for (const Case& c : cases) {
        FightWorld w;
        w.LoadAndFight();
        w.Passive();
        w.S().score = 100;
        w.S().timeScore = c.time;
        w.S().teqScore = c.teq;
        w.S().startFlag = false;  // frozen scores for the check
        // With true the loser does not fall, as at time-up. The scores and the point are booked
        // within the call, so no frame has to run before the checks.
        w.E().StartLose(true);
        // Each score is floored at zero by itself: -40 and 600 add 600, not 560, and the total
        // goes from 100 to 700.
        EXPECT_FLOAT_EQ(w.S().score, 100 + c.added);
        EXPECT_FLOAT_EQ(w.S().stageTimeScore, std::max(c.time, 0.f));
        EXPECT_FLOAT_EQ(w.S().stageTeqScore, std::max(c.teq, 0.f));
        EXPECT_EQ(w.S().player1Point, 1);
    }
}

// --- Pause --------------------------------------------------------------------

TEST(MatchPause, PauseStopsTimeAndResumeGoesOnFromThere) {
    for (bool fromApplication : {false, true}) {
        FightWorld w;
        w.LoadAndFight();
        w.Passive();
        w.Frames(90);
        if (fromApplication)
            w.engine->ApplicationPause(true);
        else
            ASSERT_TRUE(w.Press("PauseBtn"));
        EXPECT_EQ(w.engine->time.timeScale, 0.f);
        EXPECT_FALSE(w.S().startFlag);
        EXPECT_TRUE(w.Obj("ModalPanel").activeSelf());
        const float left = w.M().TimeCount(), time = w.S().timeScore;
        w.engine->ApplicationPause(false);  // the second notice changes nothing
        w.Frames(300);
        EXPECT_FLOAT_EQ(w.M().TimeCount(), left);
        EXPECT_FLOAT_EQ(w.S().timeScore, time);
        w.Press("AtkBtn");
        EXPECT_EQ(Shared().PlayerHand.judgeCount, 0) << "no fighting while paused";
        ASSERT_TRUE(w.Press("ReStartBtn"));
        EXPECT_EQ(w.engine->time.timeScale, 1.f);
        EXPECT_TRUE(w.S().startFlag);
        EXPECT_FALSE(w.Obj("ModalPanel").activeSelf());
        w.Frames(60);
        EXPECT_NEAR(w.M().TimeCount(), left - 1, 1e-3);
    }
}

TEST(MatchPause, NoPauseDuringTheIntroOrAfterTheRoundIsDecided) {
    FightWorld w;
    w.Load();
    // Frame 60 is 1 s in, halfway through the intro and well before the fight starts in frame 121.
    w.Frames(60);
    w.engine->ApplicationPause(true);
    EXPECT_FALSE(w.Obj("ModalPanel").activeSelf());
    EXPECT_EQ(w.engine->time.timeScale, 1.f);
    // 60 + 121 = 181 frames, so the fight is on and only the lost round can be what refuses the
    // next pause.
    w.Frames(kIntroFrames);
    w.Passive();
    w.P().StartLose(true);
    EXPECT_FALSE(w.Obj("PauseBtn").button->interactable) << "a lost round disables the pause button";
    w.engine->ApplicationPause(true);
    EXPECT_FALSE(w.Obj("ModalPanel").activeSelf());
}

TEST(MatchPause, GivingUpEndsTheRunAndForgetsTheStoredOne) {
    FightWorld w;
    w.S().stageCount = 4;
    w.S().score = 3200;
    w.S().player1Point = 1;
    w.S().roundCount = 2;
    Shared().PlayerSelect.selectedPlayer = 3;
    w.engine->store.SetInt("STAGECOUNT", 4);
    w.engine->store.SetFloat("STAGESCORE", 3200);
    w.engine->store.SetInt("SELECTPLAYER", 3);
    w.engine->store.SetInt("COIN", 900);
    w.LoadAndFight();
    w.Passive();
    w.Frames(30);
    ASSERT_TRUE(w.Press("PauseBtn"));
    ASSERT_TRUE(w.Press("PreExitBtn"));
    EXPECT_FALSE(w.Obj("ModalPanel").activeSelf());
    EXPECT_TRUE(w.Obj("CautionModalPanel").activeSelf());
    // "No" resumes the fight.
    ASSERT_TRUE(w.Press("CancelBtn"));
    EXPECT_TRUE(w.S().startFlag);
    EXPECT_FALSE(w.Obj("CautionModalPanel").activeSelf());
    ASSERT_TRUE(w.Press("PauseBtn"));
    ASSERT_TRUE(w.Press("PreExitBtn"));
    ASSERT_TRUE(w.Press("ExitBtn"));
    EXPECT_EQ(w.engine->time.timeScale, 1.f);
    EXPECT_EQ(w.S().stageCount, 1);
    EXPECT_FLOAT_EQ(w.S().score, 0);
    EXPECT_EQ(Shared().PlayerSelect.selectedPlayer, 0);
    EXPECT_EQ(w.S().player1Point, 0);
    EXPECT_EQ(w.S().roundCount, 0);
    for (const char* key : {"STAGECOUNT", "STAGESCORE", "SELECTPLAYER"}) EXPECT_FALSE(w.engine->store.HasKey(key));
    EXPECT_TRUE(w.engine->store.HasKey("COIN"));
    ASSERT_TRUE(w.UntilLoad(30)) << "0.3 s of fade, then the load";
    EXPECT_EQ(w.engine->sceneName(), "Title");
}

TEST(MatchResultButtons, NextGoesToTheHubAndHomeToTheTitle) {
    struct Case {
        const char* button;
        const char* scene;
        std::vector<std::string> requests;
    } cases[] = {
        {"NextBtn", "Hub", {"HideBanner 0123456789abcdef", "HideMrec 1123456789abcdef"}},
        {"HomeBtnObj", "Title", {"HideMrec 1123456789abcdef"}},
        {"GameClearHomeBtn", "Title", {"HideMrec 1123456789abcdef"}},
    };
    for (const Case& c : cases) {
        FightWorld w;
        w.LoadAndFight();
        w.Obj("ClearBtns").SetActive(true);
        w.Obj("GameClearHomeBtn").SetActive(true);
        w.ads->calls.clear();
        ASSERT_TRUE(w.Press(c.button));
        EXPECT_EQ(w.ads->calls, c.requests) << c.button;
        ASSERT_TRUE(w.UntilLoad(30));
        EXPECT_EQ(w.engine->sceneName(), c.scene);
    }
}

// --- Rounds of a bout ---------------------------------------------------------

TEST(MatchRounds, ALostRoundReloadsWithWinsKeptAndTheThirdShowsBothFirstIcons) {
    FightWorld w;
    w.LoadAndFight();
    w.Passive();
    // Round 1: the human topples.
    w.PBody().SetLocalAngle(36);
    w.Frames(1);
    ASSERT_TRUE(w.P().toppled());
    EXPECT_EQ(w.S().player2Point, 1);
    w.Frames(89);
    EXPECT_FALSE(w.Obj("P2WinnerText").activeSelf()) << "1.5 s of toppling first";
    w.Frames(1);
    EXPECT_TRUE(w.Obj("P2WinnerText").activeSelf());
    EXPECT_EQ(w.Obj("WinWrap2").image->sprite, "win_icon");
    ASSERT_TRUE(w.UntilLoad(150));
    EXPECT_EQ(w.engine->sceneName(), "Main");
    EXPECT_FALSE(w.S().startFlag);

    // Round 2: the computer topples.
    w.Frames(kIntroFrames);
    EXPECT_EQ(w.Text("RoundText"), "Round2");
    EXPECT_EQ(w.S().roundCount, 2);
    w.Passive();
    w.EBody().SetLocalAngle(300);
    w.Frames(1);
    EXPECT_EQ(w.S().player1Point, 1);
    EXPECT_GT(w.S().score, 0) << "the round's scores count";
    ASSERT_TRUE(w.UntilLoad(250));

    // Round 3 starts with one win each.
    w.Frames(kIntroFrames + 30);
    EXPECT_EQ(w.Text("RoundText"), "Round3");
    EXPECT_EQ(w.Obj("WinWrap0").image->sprite, "win_icon");
    EXPECT_EQ(w.Obj("WinWrap1").image->sprite, "win_icon_empty");
    EXPECT_EQ(w.Obj("WinWrap2").image->sprite, "win_icon");
    EXPECT_EQ(w.Obj("WinWrap3").image->sprite, "win_icon_empty");
    EXPECT_FLOAT_EQ(w.S().stageTimeScore + w.S().stageTeqScore, w.S().score) << "the stage sums last the bout";
}

TEST(MatchRounds, TheSecondRoundWinStartsTheBoutResult) {
    for (bool timeUp : {false, true}) {
        FightWorld w;
        w.S().player2Point = 1;
        w.S().roundCount = 1;
        w.LoadAndFight();
        w.Passive();
        if (timeUp) {
            w.P().StartLose(true);
        } else {
            w.PBody().SetLocalAngle(36);
        }
        // 2 s after the banner (which comes 1.5 s after a fall begins, in
        // the first frame) the bout result starts instead of the reload.
        const int untilResult = timeUp ? 119 : 210;
        w.Frames(untilResult);
        EXPECT_EQ(w.S().player2Point, 2);
        EXPECT_EQ(w.S().roundCount, 2);
        EXPECT_TRUE(w.Obj("P2WinnerText").activeSelf());
        w.Frames(1);
        EXPECT_FALSE(w.Obj("P2WinnerText").activeSelf());
        EXPECT_EQ(w.M().RunningSequences("GetPoint2"), 1u);
        EXPECT_TRUE(w.Obj("GameOverText").activeSelf()) << "lost with no video ready";
        ASSERT_TRUE(w.UntilLoad(150));
        EXPECT_EQ(w.engine->sceneName(), "Title");
        EXPECT_EQ(w.S().player2Point, 0) << "the bout's counters are reset";
        EXPECT_EQ(w.S().roundCount, 0);
    }
}

TEST(MatchRounds, TheBoutResultStartsOnlyWithItsWinnerNamed) {
    struct Case {
        std::optional<int> winner;
        bool starts;
    } cases[] = {{std::nullopt, false}, {0, false}, {3, false}, {1, true}, {2, true}};
    for (const Case& c : cases) {
        FightWorld w;
        // Both counters are set to something other than 0, so that their reset by a started result
        // can be told from a refused call.
        w.S().player1Point = 1;
        w.S().roundCount = 2;
        w.LoadAndFight();
        w.Passive();
        // Optional, so that an error is expected only in the cases that should be refused; the
        // reset right after the call ends the expectation before any frame runs.
        std::optional<ExpectProgrammerError> refused;
        if (!c.starts) refused.emplace("GetPoint2 needs the winner");
        // True means that the handler was found, also when it then refuses its argument.
        ASSERT_TRUE(w.M().CallHandler("GetPoint2", c.winner));
        refused.reset();
        EXPECT_EQ(w.M().RunningSequences("GetPoint2"), c.starts ? 1u : 0u) << c.winner.value_or(-1);
        // By now a result that started has reset the bout's counters, while a refused one has left
        // them as they were.
        w.Frames(125);
        EXPECT_EQ(w.S().roundCount == 0, c.starts) << c.winner.value_or(-1);
        EXPECT_EQ(w.S().player1Point == 0, c.starts) << c.winner.value_or(-1);
    }
}

// --- Texts --------------------------------------------------------------------

TEST(MatchTexts, EveryFixedTextIsInTheTableInBothLanguages) {
    std::set<std::string> english, japanese;
    for (const TextTable::Row& row : MainSceneTexts().rows()) {
        const std::string &en = row.texts[0], &ja = row.texts[1];
        EXPECT_FALSE(en.empty());
        EXPECT_FALSE(ja.empty()) << en;
        EXPECT_NE(en, ja);
        english.insert(en);
        japanese.insert(ja);
    }
    for (const char* language : {"en", "ja"}) {
        FightWorld w({.language = language});
        w.Load();
        const std::set<std::string>& table = std::string(language) == "ja" ? japanese : english;
        // Texts the code writes as the fight goes on.
        const std::set<std::string> written = {"", "Round1", "30"};
        int fixed = 0;
        for (GameObject* o : w.engine->AllObjects()) {
            if (!o->text) continue;
            const std::string& t = o->text->text;
            if (written.count(t)) continue;
            EXPECT_TRUE(table.count(t)) << language << ": \"" << t << "\" on " << o->name();
            ++fixed;
        }
        EXPECT_GE(fixed, 20);
    }
    FightWorld ja({.language = "ja"});
    ja.Load();
    EXPECT_EQ(ja.Text("FightText"), "ファイト！");
    EXPECT_EQ(ja.Obj("AtkBtn").FindChild("AtkBtnLabel")->text->text, "攻撃");
}

TEST(MatchTexts, TheSceneAsksForEveryTextOfItsTableAndForNoOther) {
    FightWorld w;
    std::vector<std::string> asked, missing;
    w.engine->RegisterScene("Main", [&](Engine& e) {
        SceneKit kit(e, MainSceneTexts());
        BuildMainScene(kit);
        asked = kit.AskedTexts();
        missing = kit.MissingTexts();
    });
    w.Load();
    EXPECT_EQ(missing, std::vector<std::string>{});
    std::set<std::string> table;
    for (const TextTable::Row& row : MainSceneTexts().rows()) table.insert(row.id);
    EXPECT_EQ(std::set<std::string>(asked.begin(), asked.end()), table) << "a text of the table is never shown";
}

}  // namespace
}  // namespace topple::testing
