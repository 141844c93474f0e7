// The two-player match: its hands, its rounds and judgement, the bout
// result, leaving from the pause panel, and the turned scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "frontends/common/keys.h"
#include "platform/fader.h"
#include "platform/math.h"
#include "presentation/celebration.h"
#include "programmer_errors.h"
#include "scene_world.h"

namespace topple::testing {
namespace {

int& CountP() { return Shared().VSPlayerHand.judgeCount; }
int& CountE() { return Shared().VSEnemyHand.judgeCount; }

// Counts one clip among the sounds taken from the engine. Tests call TakePlayed once beforehand
// and drop the result, so that sounds from the start of the fight are not counted.
int Played(VersusWorld& w, const std::string& clip) {
    const std::vector<std::string> played = w.engine->audio.TakePlayed();
    return static_cast<int>(std::count(played.begin(), played.end(), clip));
}

// Gives up after 600 frames, ten seconds, so a fight that does not start fails instead of hanging.
// The ASSERT returns from this helper only; the calling test goes on with the failure recorded.
void UntilFighting(VersusWorld& w) {
    for (int f = 0; f < 600 && !w.S().startFlag; ++f) w.Frames(1);
    ASSERT_TRUE(w.S().startFlag);
}

// Steps until the hand takes presses again (a dodge's return may sweep
// into the other guard and recoil both).
void UntilIdle(VersusWorld& w, HandCore& h) {
    // Both flags are watched because a hand can finish its own action and still be recoiling. The
    // cap of 300 frames turns a stuck hand into a failure.
    for (int f = 0; f < 300 && (h.doing() || h.damaging()); ++f) w.Frames(1);
    ASSERT_FALSE(h.doing() || h.damaging());
}

// --- The hands --------------------------------------------------------------

TEST(VersusHands, BothPlayersPressingInOneFrameEachStartTheirOwnAction) {
    VersusWorld w;
    w.LoadAndFight();
    // No frame runs between these two presses, so both fall in the same one and neither may block
    // the other.
    ASSERT_TRUE(w.Press("P1AvoidBtn"));
    ASSERT_TRUE(w.Press("P2AvoidBtn"));
    EXPECT_TRUE(w.P().doing());
    EXPECT_TRUE(w.E().doing());
    EXPECT_EQ(CountP(), 1);
    EXPECT_EQ(CountE(), 1);
    // The desktop keys reach the same hands: X (as in the story) for player 1, K for player 2.
    UntilIdle(w, w.P());
    // Both hands have to be idle before the keys are tried, since a press on a busy hand is
    // dropped and not counted.
    UntilIdle(w, w.E());
    EXPECT_TRUE(PressKey(*w.engine, "X"));
    EXPECT_TRUE(PressKey(*w.engine, "K"));
    EXPECT_EQ(CountP(), 2);
    EXPECT_EQ(CountE(), 2);
}

TEST(VersusHands, APressIsIgnoredAndUncountedUnlessTheHandIsIdleInALiveFight) {
    struct Case {
        const char* when;
        std::function<void(VersusWorld&)> reach;
    } cases[] = {
        {"in the intro", [](VersusWorld& w) { w.Load(); w.Frames(kIntroFrames - 2); }},
        {"busy", [](VersusWorld& w) {
             w.LoadAndFight();
             w.Press("P1AvoidBtn");
             w.Press("P2AtkBtn");
             w.Frames(2);
         }},
        {"paused", [](VersusWorld& w) {
             w.LoadAndFight();
             w.Frames(30);
             ASSERT_TRUE(w.Press("PauseBtn"));
         }},
        {"at time-up", [](VersusWorld& w) {
             w.LoadAndFight();
             while (w.S().startFlag) w.Frames(1);
             w.Frames(60);
         }},
        {"after a fall decided the round", [](VersusWorld& w) {
             w.LoadAndFight();
             w.Obj("EBody").SetLocalAngle(300);
             w.Frames(2);
             ASSERT_TRUE(w.E().toppled());
         }},
    };
    for (const Case& c : cases) {
        VersusWorld w;
        c.reach(w);
        const int countP = CountP(), countE = CountE();
        const bool doingP = w.P().doing(), doingE = w.E().doing();
        for (const char* button : {"P1AtkBtn", "P1AvoidBtn", "P2AtkBtn", "P2AvoidBtn"}) w.Press(button);
        EXPECT_EQ(CountP(), countP) << c.when;
        EXPECT_EQ(CountE(), countE) << c.when;
        EXPECT_EQ(w.P().doing(), doingP) << c.when;
        EXPECT_EQ(w.E().doing(), doingE) << c.when;
    }
}

// Follows a pick through everything it sets: the shared attack power, the number held by the hand,
// the tuning values and the sprites. The mirrored cases 0/1 and 1/0 would show the two players'
// picks being swapped.
TEST(VersusHands, BothPlayersFightWithTheHumanTableOfTheFighterTheyPicked) {
    struct Case {
        int p1, p2;
        float power1, power2;
    } cases[] = {
        {0, 1, 1.f, 1.3f},   // player 2 as Robert: the human table's 1.3, not the computer's
        {1, 0, 1.3f, 1.f},
        {4, 4, 1.15f, 1.15f},  // both may pick the same fighter
    };
    for (const Case& c : cases) {
        VersusWorld w;
        Shared().PlayerSelect.selectedP1Num = c.p1;
        Shared().PlayerSelect.selectedP2Num = c.p2;
        // Left over from an earlier bout: rewritten at the scene start.
        Shared().VSPlayerHand.atkPower = 1.5f;
        // 1.5 matches none of the expected powers, so a scene start that left either value alone
        // would fail below.
        Shared().VSEnemyHand.atkPower = 1.5f;
        w.LoadAndFight();
        EXPECT_FLOAT_EQ(Shared().VSPlayerHand.atkPower, c.power1) << c.p1 << "/" << c.p2;
        EXPECT_FLOAT_EQ(Shared().VSEnemyHand.atkPower, c.power2) << c.p1 << "/" << c.p2;
        EXPECT_EQ(w.P().p1Num, c.p1);
        EXPECT_EQ(w.E().p2Num, c.p2);
        EXPECT_FLOAT_EQ(w.E().tuning().atk1, HumanFighterParams(c.p2).atk1);
        EXPECT_EQ(w.Obj("Ehand").sprite->sprite, FighterSpriteName(FighterPart::Hand, c.p2));
        EXPECT_EQ(w.Obj("PBody").sprite->sprite, FighterSpriteName(FighterPart::Body, c.p1));
    }
}

// Lets player 2 strike without any defence and measures the turn of player 1's body over exactly
// the length of the push. A base push of 10 degrees times a power of 1.3 gives 13 degrees.
TEST(VersusHands, PlayerTwosRobertPushesPlayerOneByTheHumanTablesPowerWithoutAHitSound) {
    VersusWorld w;
    Shared().PlayerSelect.selectedP2Num = 1;
    w.LoadAndFight();
    w.engine->audio.TakePlayed();
    ASSERT_TRUE(w.Press("P2AtkBtn"));  // swings into player 1's guard
    for (int f = 0; f < 60 && !w.P().damaging(); ++f) w.Frames(1);
    ASSERT_TRUE(w.P().damaging());
    // Read on the frame the hit is first seen, so only the push that follows is measured.
    const float before = w.Obj("PBody").LocalAngle();
    // The tuning value is in seconds, and 60 frames make one. Rounding matters because a float
    // product just under a whole number would otherwise lose a frame.
    const int frames = static_cast<int>(std::lround(w.P().tuning().colBodySpeed * 60));
    w.Frames(frames);
    EXPECT_NEAR(ShortestDelta(before, w.Obj("PBody").LocalAngle()), 10 * 1.3f, 1e-3)
        << "away from player 2, by fighter 0's push times Robert's power";
    const std::vector<std::string> played = w.engine->audio.TakePlayed();
    EXPECT_EQ(std::count(played.begin(), played.end(), "colidSE"), 1) << "player 1's hand sounds, player 2's not";
}

// Tilts each body past its limit on either side and checks where the finished fall leaves foot,
// body and root. Both players are expected to end at the same angles and position, so the fall
// depends on the side of the tilt and not on who falls.
TEST(VersusHands, AFallTurnsFootAndBodyAQuarterFromTheStoryAndDropsTowardPlusX) {
    struct Case {
        const char* who;
        const char* body;
        float tilt;  // past the limit: a left tilt falls with 0, a right one with 1
        float foot, bodyAngle;
    } cases[] = {
        {"player 1", "PBody", 80, 135, 180},
        {"player 1", "PBody", 300, 45, 10},
        {"player 2", "EBody", 80, 135, 180},
        {"player 2", "EBody", 300, 45, 10},
    };
    for (const Case& c : cases) {
        VersusWorld w;
        // The bout's last round: the scene stays long enough for the whole fall.
        w.S().player1Point = 2;
        w.S().player2Point = 2;
        w.LoadAndFight();
        GameObject& body = w.Obj(c.body);
        // The body hangs under the foot and the foot under the root. The fall turns the first two
        // and moves the root, so all three are needed.
        GameObject& foot = *body.parent();
        GameObject& root = *foot.parent();
        body.SetLocalAngle(c.tilt);
        w.Frames(6 * 60);
        const std::string where = std::string(c.who) + " tilted to " + std::to_string(c.tilt);
        // Comparing through ShortestDelta keeps the check right across the wrap: 359.9995 and 0
        // differ by 0.0005, not by almost a full turn.
        EXPECT_NEAR(ShortestDelta(c.foot, foot.Angle()), 0, 1e-3) << where;
        EXPECT_NEAR(ShortestDelta(c.bodyAngle, body.Angle()), 0, 1e-3) << where;
        EXPECT_NEAR(root.Position().x, 8, 1e-3) << where;
        EXPECT_NEAR(root.Position().y, 0, 1e-3) << where;
    }
}

TEST(VersusHands, BothSeatsShakeOffAHitSlowlyAndComeBackFromTheirOwnLeanQuickly) {
    // Player 1's backward tilt is a left tilt, player 2's a right one; the
    // fighter's leftRotateSpeed (0.1) recovers it for both, rightRotateSpeed
    // (0.2) the forward lean.
    struct Case {
        const char* body;
        float angle, after;
    } cases[] = {
        {"PBody", 30, 29.9f},   {"PBody", 330, 330.2f},  // player 1: backward, forward
        {"EBody", 330, 330.1f}, {"EBody", 30, 29.8f},    // player 2: backward, forward
    };
    for (const Case& c : cases) {
        VersusWorld w;
        w.LoadAndFight();
        w.Obj("Enemy").localPosition.y += 5;  // out of reach
        w.Obj(c.body).SetLocalAngle(c.angle);
        w.Frames(1);
        EXPECT_NEAR(w.Obj(c.body).LocalAngle(), c.after, 1e-4) << c.body << " from " << c.angle;
    }
}

TEST(VersusHands, AnAttackerPushesAStillPlayerOverAsSoonFromEitherSeat) {
    int frames[2] = {0, 0};
    for (int attacker : {0, 1}) {
        VersusWorld w;
        w.LoadAndFight();
        HandCore& still = attacker == 0 ? static_cast<HandCore&>(w.E()) : w.P();
        const char* button = attacker == 0 ? "P1AtkBtn" : "P2AtkBtn";
        int f = 0;
        for (; f < 1200 && !still.toppled(); ++f) {
            w.Press(button);  // refused while the last swing is under way
            w.Frames(1);
        }
        ASSERT_TRUE(still.toppled()) << "attacker in seat " << attacker;
        EXPECT_EQ(still.BodyAngle() < 180, attacker == 1) << "pushed over backward";
        frames[attacker] = f;
    }
    EXPECT_EQ(frames[0], frames[1]) << "player 1 pushed over at " << frames[1] << " frames, player 2 at " << frames[0];
}

// --- Rounds and the judgement -------------------------------------------------

TEST(VersusRounds, TheSceneStartOnlyTurnsTheBattleMusicOn) {
    for (bool music : {true, false}) {
        VersusWorld w;
        if (music)
            for (const char* name : {"HomeBGM", "BattleBGM1", "BattleBGM2"}) {
                GameObject& o = w.engine->CreateObject(name);
                o.audio.emplace();
                o.audio->loop = true;
                o.audio->enabled = std::string(name) == "HomeBGM";
                w.engine->DontDestroyOnLoad(o);
            }
        // The bout's second round: the counts of the first carry on.
        w.S().roundCount = 1;
        CountP() = 4;
        CountE() = 2;
        w.Load();
        w.Frames(1);
        if (music) {
            EXPECT_FALSE(w.Obj("HomeBGM").audio->enabled);
            EXPECT_TRUE(w.Obj("BattleBGM1").audio->enabled);
            EXPECT_FALSE(w.Obj("BattleBGM2").audio->enabled);
        }
        EXPECT_EQ(w.S().roundCount, 2);
        EXPECT_EQ(CountP(), 4) << "the counts are not cleared";
        EXPECT_EQ(CountE(), 2);
        EXPECT_TRUE(w.ads->calls.empty()) << "no banner";
    }
}

// Round 1 gives player 1 five counted dodges and ends by a fall, which scores but leaves the
// counts. Nobody presses in round 2, so its judgement still compares 5 with 0, gives player 1 the
// second point and only then clears both counts.
TEST(VersusRounds, CountsFromARoundEndedByAFallDecideTheNextTimedOutRound) {
    VersusWorld w;
    w.LoadAndFight();
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(w.Press("P1AvoidBtn"));
        // Without this wait the next press would meet a busy hand and go uncounted, and the total
        // would stay below five.
        UntilIdle(w, w.P());
    }
    ASSERT_EQ(CountP(), 5);
    w.Obj("EBody").SetLocalAngle(300);  // player 2 falls
    // The next round begins with a scene load, so objects have to be looked up again by name
    // afterwards.
    ASSERT_TRUE(w.UntilLoad(400));
    EXPECT_EQ(w.S().player1Point, 1);
    EXPECT_EQ(CountP(), 5) << "a fall does not clear the counts";
    // Round 2: nobody presses, time runs out.
    UntilFighting(w);
    EXPECT_EQ(w.S().roundCount, 2);
    while (w.S().startFlag) w.Frames(1);
    w.Frames(1);
    EXPECT_FALSE(w.Obj("CountWrap").activeSelf()) << "the time-up banners hide the timer";
    EXPECT_FALSE(w.Obj("WinWrap5").activeSelf()) << "and all six marks";
    // 3.5 s is 210 frames; the one extra frame steps past the moment the judgement is scored.
    w.Frames(static_cast<int>(3.5 * 60) + 1);
    EXPECT_EQ(w.S().player1Point, 2) << "player 2 loses the judgement 5 to 0";
    EXPECT_EQ(w.S().player2Point, 0);
    EXPECT_EQ(CountP(), 0);
    EXPECT_EQ(CountE(), 0);
    EXPECT_TRUE(w.Obj("WinWrap5").activeSelf());
    EXPECT_FALSE(w.E().toppled()) << "a time-up loss does not fall";
}

TEST(VersusRounds, ANewBoutsFirstTimedOutRoundIsJudgedOnlyOnItsOwnPresses) {
    // The last round of a bout: player 1 dodges five times, then player 2
    // falls and player 1 takes the bout; a fall leaves the counts as they are.
    // An empty character select between the bouts: the new bout clears the
    // counts itself.
    VersusWorld w({.standIns = {"PlayerSelect"}});
    w.S().roundCount = 2;
    w.S().player1Point = 2;
    w.LoadAndFight();
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(w.Press("P1AvoidBtn"));
        UntilIdle(w, w.P());
    }
    w.Obj("EBody").SetLocalAngle(300);
    ASSERT_TRUE(w.UntilLoad(900));
    ASSERT_EQ(w.engine->sceneName(), "PlayerSelect");
    ASSERT_EQ(CountP(), 5);

    // The next bout: player 2 dodges once, nobody else presses, time runs out.
    w.Load();
    w.Frames(1);
    EXPECT_EQ(CountP(), 0) << "the bout starts with both counts at 0";
    EXPECT_EQ(CountE(), 0);
    UntilFighting(w);
    ASSERT_TRUE(w.Press("P2AvoidBtn"));
    while (w.S().startFlag) w.Frames(1);
    w.Frames(static_cast<int>(3.5 * 60) + 1);
    EXPECT_EQ(w.S().player2Point, 1) << "player 2 wins the judgement 1 to 0";
    EXPECT_EQ(w.S().player1Point, 0) << "not 5 to 1 on the last bout's presses";
}

TEST(VersusRounds, EarlierWinsAreMarkedAtTheStartAndTheThirdWinsMarkBeforeTheResult) {
    for (int winner : {1, 2}) {
        VersusWorld w;
        w.S().roundCount = 4;
        w.S().player1Point = 2;
        w.S().player2Point = 2;
        w.Load();
        w.Frames(31);
        EXPECT_EQ(w.Obj("RoundTextP1Label").text->text, "Round5");
        EXPECT_EQ(w.Obj("RoundTextP2Label").text->text, "Round5") << "the copy for player 2 reads the same";
        w.Frames(kIntroFrames - 31 + 30);
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(w.Marked(i)) << i;
        EXPECT_FALSE(w.Marked(4));
        EXPECT_FALSE(w.Marked(5));
        // The loser falls; its Lose marks the winner's third win.
        w.Obj(winner == 1 ? "EBody" : "PBody").SetLocalAngle(winner == 1 ? 300 : 80);
        w.Frames(2 + 90);  // the fall plays 1.5 s
        EXPECT_EQ(w.Marked(4), winner == 1) << winner;
        EXPECT_EQ(w.Marked(5), winner == 2) << winner;
        EXPECT_TRUE(w.Obj(winner == 1 ? "P1WinnerText" : "P2WinnerText").activeSelf());
        EXPECT_FALSE(w.Obj("StageClearText").activeSelf());
        EXPECT_FALSE(w.Obj("GameOverText").activeSelf());
    }
}

// Fixes the timing of the bout's end to the frame, for either winner. Counting starts when the
// banner appears: 239 frames later nothing may have changed, and on frame 240 the fade, the banner
// ad and the reset of the score must all have happened.
TEST(VersusRounds, TheBoutResultReturnsToCharacterSelectFourSecondsAfterItsBanner) {
    for (int winner : {1, 2}) {
        VersusWorld w;
        w.S().roundCount = 3;
        // Winner 1 starts at 2 to 1 and winner 2 at 0 to 2, so one more fall brings the winner to
        // three points.
        w.S().player1Point = winner == 1 ? 2 : 0;
        w.S().player2Point = winner == 2 ? 2 : 1;
        w.LoadAndFight();
        w.engine->audio.TakePlayed();
        w.Obj(winner == 1 ? "EBody" : "PBody").SetLocalAngle(winner == 1 ? 300 : 80);
        GameObject& banner = w.Obj(winner == 1 ? "StageClearText" : "GameOverText");
        int f = 0;
        // Stepping one frame at a time finds the exact frame of the banner, which the four-second
        // count below depends on.
        for (; f < 600 && !banner.activeSelf(); ++f) w.Frames(1);
        ASSERT_TRUE(banner.activeSelf());
        EXPECT_FALSE(w.Obj(winner == 1 ? "GameOverText" : "StageClearText").activeSelf());
        EXPECT_FALSE(w.Obj("CountWrap").activeSelf());
        EXPECT_EQ(Played(w, "fanfareSE"), 1);
        // Cleared so that the comparison below sees just the calls made on leaving.
        w.ads->calls.clear();
        w.Frames(4 * 60 - 1);
        EXPECT_FALSE(SceneFader::Get(*w.engine).fading()) << "not before 4 s";
        EXPECT_EQ(winner == 1 ? w.S().player1Point : w.S().player2Point, 3) << "still counted";
        int kami = 0;
        // The name alone would not tell which confetti this is, so the two-player behaviour is
        // looked for as well.
        for (GameObject* o : w.engine->AllObjects()) kami += o->name() == "Kami" && o->GetBehaviour<VSKami>();
        EXPECT_GT(kami, 100) << "the two-player confetti rains";
        w.Frames(1);
        EXPECT_TRUE(SceneFader::Get(*w.engine).fading());
        EXPECT_FALSE(w.Obj("GameBtns").activeSelf());
        EXPECT_EQ(w.ads->calls, std::vector<std::string>{"ShowBanner " + w.engine->settings.bannerAdUnitId});
        // The score is already zero when the fade begins, so the next bout cannot inherit it.
        EXPECT_EQ(w.S().player1Point, 0);
        EXPECT_EQ(w.S().player2Point, 0);
        EXPECT_EQ(w.S().roundCount, 0);
        ASSERT_TRUE(w.UntilLoad(60));
        EXPECT_EQ(w.engine->sceneName(), "PlayerSelect");
    }
}

// The handler needs 1 or 2 to know whose banner to show. A missing argument and a 3 must both be
// reported, and the second of frames that follows shows that no delayed banner comes up either.
TEST(VersusRounds, GetPoint3NeedsItsWinner) {
    VersusWorld w;
    w.Load();
    w.Frames(1);
    ExpectProgrammerError expect("GetPoint3 needs the winner");
    w.M().CallHandler("GetPoint3", std::nullopt);
    w.M().CallHandler("GetPoint3", 3);
    w.Frames(60);
    EXPECT_FALSE(w.Obj("StageClearText").activeSelf());
    EXPECT_FALSE(w.Obj("GameOverText").activeSelf());
}

// --- Pause and leaving ----------------------------------------------------------

TEST(VersusPause, EitherPlayerLeavesFromThePausePanelAndANewBoutStartsAfresh) {
    // An empty title between the bouts: the new bout starts afresh on its own.
    VersusWorld w({.standIns = {"Title"}});
    w.S().roundCount = 3;
    w.S().player1Point = 1;
    w.S().player2Point = 2;
    w.LoadAndFight();
    w.Frames(30);
    ASSERT_TRUE(w.Press("PauseBtn"));
    EXPECT_EQ(w.engine->time.timeScale, 0.f);
    EXPECT_TRUE(w.Obj("ModalPanel").activeSelf());
    ASSERT_TRUE(w.Press("PreExitBtnP2"));
    EXPECT_TRUE(w.Obj("CautionModalPanel").activeSelf());
    ASSERT_TRUE(w.Press("CancelBtn"));  // changed their mind: the fight goes on
    EXPECT_EQ(w.engine->time.timeScale, 1.f);
    EXPECT_TRUE(w.S().startFlag);
    ASSERT_TRUE(w.Press("PauseBtn"));
    ASSERT_TRUE(w.Press("PreExitBtn"));
    w.ads->calls.clear();
    ASSERT_TRUE(w.Press("ExitBtnP2"));
    EXPECT_EQ(w.engine->time.timeScale, 1.f) << "before the fade";
    EXPECT_EQ(w.ads->calls, std::vector<std::string>{"ShowBanner " + w.engine->settings.bannerAdUnitId});
    EXPECT_EQ(w.S().roundCount, 0);
    EXPECT_EQ(w.S().player1Point, 0);
    EXPECT_EQ(w.S().player2Point, 0);
    ASSERT_TRUE(w.UntilLoad(60));
    EXPECT_EQ(w.engine->sceneName(), "Title");

    w.Load();
    w.Frames(kIntroFrames + 30);
    EXPECT_EQ(w.Obj("RoundText").text->text, "Round1");
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(w.Marked(i)) << i;
}

TEST(VersusPause, NoPauseOutsideTheFightAndTheBackgroundThenChangesNothing) {
    struct Case {
        const char* when;
        int frames;  // from the scene's first frame, or after the fall
        bool fall;
    } cases[] = {{"the intro", 60, false}, {"the round's end", 30, true}};
    for (const Case& c : cases) {
        VersusWorld w;
        w.Load();
        if (c.fall) {
            w.Frames(kIntroFrames);
            w.Obj("EBody").SetLocalAngle(300);
        }
        w.Frames(c.frames);
        w.Press("PauseBtn");
        w.engine->ApplicationPause(true);
        EXPECT_EQ(w.engine->time.timeScale, 1.f) << c.when;
        EXPECT_FALSE(w.Obj("ModalPanel").activeSelf()) << c.when;
    }
}

// --- The turned scene -----------------------------------------------------------

TEST(VersusScene, EveryTextIsInTheTableAndEveryCopyShowsItsSource) {
    for (const char* language : {"en", "ja"}) {
        VersusWorld w({.language = language});
        SceneKit kit(*w.engine, VersusSceneTexts());
        BuildVersusScene(kit);
        EXPECT_TRUE(kit.MissingTexts().empty()) << language << ": " << kit.MissingTexts().front();
    }
    VersusWorld w;
    w.LoadAndFight();
    w.Frames(120);
    const std::string& time = w.Obj("CountText").text->text;
    EXPECT_EQ(time, "28");
    EXPECT_EQ(w.Obj("CountP1Label").text->text, time);
    EXPECT_EQ(w.Obj("CountP2Label").text->text, time);
}

// Looks up the button at each centre and expects the very same object, so a button covered by
// another one fails. The pause button is left out of the side check, but it must still face player
// 1.
TEST(VersusScene, EachButtonTakesATapAtItsCentreAndFacesItsPlayer) {
    VersusWorld w;
    w.LoadAndFight();
    w.Frames(30);
    struct Case {
        const char* button;
        bool playerOne;
    } cases[] = {{"P1AtkBtn", true}, {"P1AvoidBtn", true}, {"P2AtkBtn", false}, {"P2AvoidBtn", false},
                 {"PauseBtn", true}};
    for (const Case& c : cases) {
        GameObject& b = w.Obj(c.button);
        const Vec3 at = b.Position();
        EXPECT_EQ(w.engine->ButtonAt(at.x, at.y), &b) << c.button;
        // Player 1 sits along the +x edge, player 2 along the -x edge; each
        // reads with "up" pointing away from them.
        if (std::string(c.button) != "PauseBtn") EXPECT_EQ(at.x > 0, c.playerOne) << c.button;
        EXPECT_FLOAT_EQ(b.Angle(), c.playerOne ? kFacingP1 : kFacingP2) << c.button;
    }
}

}  // namespace
}  // namespace topple::testing
