// The hand mechanics, driven through the real story scene frame by frame
// (and the two-player scene where both matches are held to one rule).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "scene_world.h"

namespace topple::testing {
namespace {

// The computer stands far out of reach and makes no decisions.
void Alone(FightWorld& w) {
    w.Passive();
    w.Obj("Enemy").localPosition.x = 5;
}

// The human's arm in its swing pose: its hand lies on the computer's
// resting hand, so the boxes touch in the next frame.
void ReachOver(FightWorld& w) {
    w.Obj("PZyouwan").SetAngle(85);
    w.Obj("PZenwan").SetAngle(90);
    w.Obj("Phand").SetAngle(180);
}

int Played(FightWorld& w, const std::string& clip) {
    const std::vector<std::string> played = w.engine->audio.TakePlayed();
    return static_cast<int>(std::count(played.begin(), played.end(), clip));
}

// --- The windows of an attack and a dodge ------------------------------------

TEST(HandWindows, AttackAndDodgeOpenAndCloseOnTheirFrames) {
    // Frames after the press (character 0's timings at 60 Hz). The swing
    // starts one frame after the press (a wait of atk0 = 0 resumes in the
    // next frame); counterDelay and atkDelay are 9 frames each, attackGap
    // 18; avoidDelay is 24 frames and avoidGap 6.
    struct Case {
        HandAction action;
        int frames;
        bool counter, attacking, box, doing;
    } cases[] = {
        {HandAction::Attack, 0, true, false, true, true},   {HandAction::Attack, 1, true, true, true, true},
        {HandAction::Attack, 9, true, true, true, true},    {HandAction::Attack, 10, false, true, true, true},
        {HandAction::Attack, 18, false, true, true, true},  {HandAction::Attack, 19, false, false, true, true},
        {HandAction::Attack, 36, false, false, true, true}, {HandAction::Attack, 37, false, false, true, false},
        {HandAction::Dodge, 0, false, false, false, true},  {HandAction::Dodge, 23, false, false, false, true},
        {HandAction::Dodge, 24, true, false, true, true},   {HandAction::Dodge, 29, true, false, true, true},
        {HandAction::Dodge, 30, false, false, true, false},
    };
    for (const Case& c : cases) {
        FightWorld w;
        w.LoadAndFight();
        Alone(w);
        ASSERT_TRUE(w.Press(c.action == HandAction::Attack ? "AtkBtn" : "AvoidBtn"));
        w.Frames(c.frames);
        const std::string where = (c.action == HandAction::Attack ? "attack +" : "dodge +") + std::to_string(c.frames);
        EXPECT_EQ(w.P().counter(), c.counter) << where;
        EXPECT_EQ(Shared().PlayerHand.attacking, c.attacking) << where;
        EXPECT_EQ(w.Obj("Phand").trigger->enabled, c.box) << where;
        EXPECT_EQ(w.P().doing(), c.doing) << where;
    }
}

// --- Which presses count ----------------------------------------------------

TEST(HandPresses, OnlyAnIdleHandInALiveFightTakesAPress) {
    struct Case {
        const char* name;
        std::function<void(FightWorld&)> before;  // after the scene is loaded
        bool accepted;
    } cases[] = {
        {"idle, live", [](FightWorld& w) { w.Frames(kIntroFrames); }, true},
        {"during the intro", [](FightWorld& w) { w.Frames(kIntroFrames - 1); }, false},
        {"during an attack",
         [](FightWorld& w) {
             w.Frames(kIntroFrames);
             w.Press("AtkBtn");
             w.Frames(20);
         },
         false},
        {"during a dodge",
         [](FightWorld& w) {
             w.Frames(kIntroFrames);
             w.Press("AvoidBtn");
             w.Frames(20);
         },
         false},
        {"while recoiling",
         [](FightWorld& w) {
             w.Frames(kIntroFrames);
             w.Passive();
             ReachOver(w);
             w.Frames(2);
             ASSERT_TRUE(w.P().damaging());
         },
         false},
        {"after the round is decided",
         [](FightWorld& w) {
             w.Frames(kIntroFrames);
             w.P().StartLose(true);
         },
         false},
    };
    for (const Case& c : cases)
        for (const char* button : {"AtkBtn", "AvoidBtn"}) {
            FightWorld w;
            w.Load();
            w.Passive();
            c.before(w);
            w.engine->audio.TakePlayed();
            const int count = Shared().PlayerHand.judgeCount;
            const float teq = w.S().teqScore;
            w.Press(button);
            const std::string where = std::string(c.name) + ", " + button;
            EXPECT_EQ(Shared().PlayerHand.judgeCount, count + (c.accepted ? 1 : 0)) << where;
            EXPECT_FLOAT_EQ(w.S().teqScore, teq - (c.accepted ? w.S().teqDecline : 0)) << where;
            EXPECT_EQ(Played(w, "kara"), c.accepted ? 1 : 0) << where;
        }
}

// --- Balance ------------------------------------------------------------------

TEST(HandBalance, UprightBandDoesNotRecoverAndTiltsRecoverByTheirSpeed) {
    struct Case {
        float angle, after;
    } cases[] = {
        {1.f, 1.f}, {359.f, 359.f}, {0.f, 0.f}, {1.01f, 1.01f - 0.1f}, {358.99f, 358.99f + 0.2f}, {30.f, 29.9f},
    };
    for (const Case& c : cases) {
        FightWorld w;
        w.LoadAndFight();
        Alone(w);
        w.PBody().SetLocalAngle(c.angle);
        w.Frames(1);
        EXPECT_FLOAT_EQ(w.PBody().LocalAngle(), c.after) << "from " << c.angle;
    }
}

TEST(HandBalance, TheStoryComputerRecoversByTiltNotByFacing) {
    // The computer's forward lean is a left tilt and recovers at its
    // leftRotateSpeed (0.1), its backward tilt at rightRotateSpeed (0.2):
    // it shakes off a hit twice as fast as the human, the story's edge.
    struct Case {
        float angle, after;
    } cases[] = {{30.f, 29.9f}, {330.f, 330.2f}};
    for (const Case& c : cases) {
        FightWorld w;
        w.LoadAndFight();
        Alone(w);
        w.EBody().SetLocalAngle(c.angle);
        w.Frames(1);
        EXPECT_NEAR(w.EBody().LocalAngle(), c.after, 1e-4) << "from " << c.angle;
    }
}

TEST(HandBalance, AnAttackLeansTo340AndASecondOneTooSoonTopplesRight) {
    FightWorld w;
    w.LoadAndFight();
    Alone(w);
    w.Press("AtkBtn");
    w.Frames(12);  // the 0.2 s lean
    EXPECT_NEAR(w.PBody().LocalAngle(), 340.f, 1e-3);

    // Pressed again before the body has come back 5 degrees, the lean
    // carries it below 325; from 345.5 it stops at 325.5.
    struct Case {
        float angle;
        bool topples;
    } cases[] = {{340.f, true}, {344.f, true}, {345.5f, false}};
    for (const Case& c : cases) {
        FightWorld v;
        v.LoadAndFight();
        Alone(v);
        v.PBody().SetLocalAngle(c.angle);
        ASSERT_TRUE(v.Press("AtkBtn"));
        v.Frames(60);
        EXPECT_EQ(v.P().toppled(), c.topples) << c.angle;
        EXPECT_EQ(v.S().player2Point, c.topples ? 1 : 0) << c.angle;
        if (c.topples) {
            EXPECT_FALSE(v.S().startFlag);
            // Toppling to the right: the foot turns toward -45.
            EXPECT_NEAR(v.Obj("PFoot").Angle(), 315.f, 1e-3) << c.angle;
            EXPECT_FALSE(v.Obj("Phand").trigger->enabled);
        }
    }
}

TEST(HandBalance, AHitToppleStartsInTheFirstFramePastTheLimitAndFallsOnce) {
    // An ordinary hit of power 1 (10 degrees) topples a human tilted left by
    // more than 25 degrees; the body recovers 0.1 per frame until the hit.
    struct Case {
        float tilt;
        bool topples;
    } cases[] = {{26.5f, true}, {23.5f, false}};
    for (const Case& c : cases) {
        FightWorld w;
        w.LoadAndFight();
        w.Passive();
        Shared().EnemyHand.atkPower = 1;
        w.PBody().SetLocalAngle(c.tilt);
        w.E().PushAtkBtn();
        w.engine->audio.TakePlayed();
        std::vector<float> angles;
        int fellAt = -1;
        int falls = 0;
        for (int f = 0; f < 240; ++f) {
            w.Frames(1);
            falls += Played(w, "fall");
            if (fellAt < 0 && w.P().toppled()) fellAt = f;
            angles.push_back(w.PBody().LocalAngle());
        }
        EXPECT_EQ(fellAt >= 0, c.topples) << c.tilt;
        EXPECT_EQ(falls, c.topples ? 1 : 0) << "the fall plays once, though the body stays past its limit";
        if (fellAt >= 2) {
            // The test reads the angle the last frame's tween left, less one
            // recovery step.
            EXPECT_GT(angles[fellAt - 1] - 0.1f, 35.f);
            EXPECT_LE(angles[fellAt - 2] - 0.1f, 35.f);
            EXPECT_EQ(w.S().player2Point, 1);
        }
    }
}

TEST(HandBalance, TheWinnerNeverFallsAfterADecidedRound) {
    // One exchange pushes both: the computer, a hair from its limit, falls
    // in the push's first frame; the human's own push carries it past its
    // limit a few frames later, after the round is decided.
    FightWorld w;
    w.LoadAndFight();
    w.Passive();
    Shared().PlayerHand.atkPower = 1;
    Shared().EnemyHand.atkPower = 1;
    w.PBody().SetLocalAngle(w.P().tuning().leftRotate - 6);
    w.EBody().SetLocalAngle(w.E().tuning().rightRotate + 0.5f);
    // The computer's hand moved with its tilted body: bring its fighter
    // over so that the two hands touch in the next frame.
    const Vec3 humanHand = w.Obj("Phand").Position(), computerHand = w.Obj("Ehand").Position();
    w.Obj("Enemy").localPosition.x += humanHand.x - computerHand.x;
    w.Obj("Enemy").localPosition.y += humanHand.y - computerHand.y;
    const Vec3 humanAt = w.Obj("Player").Position();
    float furthest = 0;
    // Until just before the next round's fade (the banner shows for 2 s
    // from 1.5 s after the fall).
    for (int f = 0; f < 200; ++f) {
        w.Frames(1);
        furthest = std::max(furthest, w.PBody().LocalAngle());
    }
    ASSERT_TRUE(w.E().toppled());
    EXPECT_GT(furthest, w.P().tuning().leftRotate) << "the push did carry the winner past its limit";
    EXPECT_FALSE(w.P().toppled()) << "the winner fell under its own banner";
    EXPECT_EQ(w.Obj("Player").Position().y, humanAt.y);
    EXPECT_EQ(w.S().player1Point, 1);
    EXPECT_EQ(w.S().player2Point, 0);
}

// --- Both bodies past their limits in one frame ---------------------------------

// The body angle that a recovery step of `step` degrees (signed) turns into
// exactly `after`, so that a test can say how far past its limit a body is
// when its hand tests it.
float OneStepBefore(float after, float step) {
    float a = after - step;
    for (int i = 0; i < 64 && NormalizeAngle(a + step) != after; ++i)
        a = std::nextafter(a, NormalizeAngle(a + step) < after ? 1000.f : -1000.f);
    EXPECT_EQ(NormalizeAngle(a + step), after);
    return a;
}

struct CrossingCase {
    const char* name;
    uint64_t seed;
    // Degrees past the limit of a backward tilt (seat 0 to the left, seat 1
    // to the right) once the frame's recovery step is done; none: upright.
    std::optional<float> past0, past1;
    int falls;  // the seat that topples
};

const CrossingCase kCrossings[] = {
    {"seat 0 further past", 1, 2.f, 1.f, 0},
    {"seat 1 further past", 1, 1.f, 2.f, 1},
    {"seat 1 a little further past", 1, 1.5f, 1.625f, 1},
    // An exact tie is drawn as at time-up: Range(0, 2) 1, seat 0 falls.
    {"an exact tie, drawn for seat 1 to fall", 1, 1.5f, 1.5f, 1},
    {"an exact tie, drawn for seat 0 to fall", 2, 1.5f, 1.5f, 0},
    {"seat 0 alone", 1, 0.5f, std::nullopt, 0},
    {"seat 1 alone", 1, std::nullopt, 0.5f, 1},
};

// The story and the two-player match: each case's bodies put past their
// limits for the same frame, the fighters out of each other's reach.
// `seat1Back`: the speed that recovers seat 1's backward tilt.
template <class World>
void BothPastTheirLimits(const char* kind, float (*seat1Back)(const FighterParams&), void (*apart)(World&)) {
    for (const CrossingCase& c : kCrossings) {
        SCOPED_TRACE(std::string(kind) + ": " + c.name);
        World w({.seed = c.seed});
        w.LoadAndFight();
        apart(w);
        HandCore* hands[2] = {&w.P(), &w.E()};
        if (c.past0) {
            const FighterParams& t = hands[0]->tuning();
            w.Obj("PBody").SetLocalAngle(OneStepBefore(t.leftRotate + *c.past0, -t.leftRotateSpeed));
        }
        if (c.past1) {
            const FighterParams& t = hands[1]->tuning();
            w.Obj("EBody").SetLocalAngle(OneStepBefore(t.rightRotate - *c.past1, seat1Back(t)));
        }
        w.Frames(1);
        // At once, in the frame of the crossing.
        EXPECT_EQ(hands[c.falls]->toppled(), true);
        EXPECT_EQ(hands[1 - c.falls]->toppled(), false);
        EXPECT_EQ(w.S().player1Point, c.falls == 1 ? 1 : 0);
        EXPECT_EQ(w.S().player2Point, c.falls == 0 ? 1 : 0);
        // The one left standing past its limit is the round's winner and
        // does not fall under its own banner.
        w.Frames(200);
        EXPECT_EQ(hands[1 - c.falls]->toppled(), false);
        EXPECT_EQ(w.S().player1Point + w.S().player2Point, 1);
    }
}

TEST(HandBalance, BothPastTheirLimitsInOneFrameTheFurtherPastFallsAndATieIsDrawn) {
    BothPastTheirLimits<FightWorld>(
        "story", [](const FighterParams& t) { return t.rightRotateSpeed; }, Alone);
    BothPastTheirLimits<VersusWorld>(
        "two-player", [](const FighterParams& t) { return t.leftRotateSpeed; },
        [](VersusWorld& w) { w.Obj("Enemy").localPosition.y += 5; });
}

// --- Contacts -----------------------------------------------------------------

TEST(HandContacts, DodgingMakesBothHandsUnhittableForAvoidDelay) {
    for (bool dodge : {true, false}) {
        FightWorld w;
        w.LoadAndFight();
        w.Passive();
        if (dodge) ASSERT_TRUE(w.Press("AvoidBtn"));
        w.E().PushAtkBtn();  // swings into the human's hand
        bool hit = false;
        for (int f = 0; f < 23; ++f) {
            w.Frames(1);
            hit = hit || w.P().damaging() || w.E().damaging();
        }
        EXPECT_EQ(hit, !dodge) << (dodge ? "dodging" : "standing");
        if (dodge) EXPECT_FLOAT_EQ(w.PBody().LocalAngle(), 0.f) << "nobody was pushed";
    }
}

// How far a contact pushed each body, measured when its push tween has run
// its course (colBodySpeed), in degrees away from the opponent.
struct Push {
    float human, computer;
    bool computerCounterShown;
};

enum class Open { No, AfterDodge, StartingAttack };

Push ExchangeAtRest(FightWorld& w, Open open, bool humanSwinging) {
    w.Passive();
    if (open == Open::AfterDodge) {
        // After its dodge the computer's box comes back on with its hand open
        // to a counter; the human's hand is waiting where it returns.
        w.E().PushAvoidBtn();
        ReachOver(w);
        w.Frames(24);
    } else if (open == Open::StartingAttack) {
        // Open from the press; its arm is still at rest for atk0.
        w.E().PushAtkBtn();
        ReachOver(w);
    } else {
        ReachOver(w);
    }
    Shared().PlayerHand.attacking = humanSwinging;
    int guard = 0;
    while (!w.E().damaging() && guard++ < 30) w.Frames(1);
    EXPECT_TRUE(w.E().damaging());
    const float humanAt = w.PBody().LocalAngle(), computerAt = w.EBody().LocalAngle();
    const int humanFrames = static_cast<int>(std::lround(w.P().tuning().colBodySpeed * 60));
    const int computerFrames = static_cast<int>(std::lround(w.E().tuning().colBodySpeed * 60));
    Push p;
    p.computerCounterShown = w.Obj("P2Side").FindChild("CounterText")->activeSelf();
    for (int f = 1; f <= std::max(humanFrames, computerFrames); ++f) {
        w.Frames(1);
        if (f == humanFrames) p.human = ShortestDelta(humanAt, w.PBody().LocalAngle());
        if (f == computerFrames) p.computer = -ShortestDelta(computerAt, w.EBody().LocalAngle());
    }
    return p;
}

TEST(HandContacts, EachBodyIsPushedAwayByTheOtherSidesPower) {
    // Difficulty 4, stage 1: the computer is character 1; its push values
    // are 10 x 0.9 and 25 x 0.925.
    struct Case {
        float humanPower, computerPower;
        bool open, swinging;
        float humanPush, computerPush;
        bool counter;
    } cases[] = {
        {0.5f, 1.5f, false, false, 15.f, 4.5f, false},
        {2.f, 1.f, false, true, 10.f, 18.f, false},   // the swing alone is no counter
        {1.f, 1.f, true, false, 10.f, 9.f, false},    // open alone is no counter
        {1.f, 1.f, true, true, 10.f, 23.125f, true},  // open while the swing is active
    };
    for (const Case& c : cases) {
        FightWorld w;
        w.LoadAndFight();
        Shared().PlayerHand.atkPower = c.humanPower;
        Shared().EnemyHand.atkPower = c.computerPower;
        const Push p = ExchangeAtRest(w, c.open ? Open::AfterDodge : Open::No, c.swinging);
        EXPECT_NEAR(p.human, c.humanPush, 1e-3) << c.humanPower << "/" << c.computerPower;
        EXPECT_NEAR(p.computer, c.computerPush, 1e-3) << c.humanPower << "/" << c.computerPower;
        EXPECT_EQ(p.computerCounterShown, c.counter);
    }
}

TEST(HandContacts, CounterBannerShowsForOneSecond) {
    FightWorld w;
    w.LoadAndFight();
    ExchangeAtRest(w, Open::AfterDodge, true);  // 30 frames after the counter hit
    GameObject& banner = *w.Obj("P2Side").FindChild("CounterText");
    EXPECT_TRUE(banner.activeSelf());
    w.Frames(60 - 30 - 1);
    EXPECT_TRUE(banner.activeSelf());
    w.Frames(1);
    EXPECT_FALSE(banner.activeSelf());
}

// --- Character 8, the extra stage's opponent --------------------------------

TEST(HandCharacters, EvilShoIsPushedLessAndStandsMore) {
    auto extraStage = [](FightWorld& w) {
        w.S().stageCount = 8;
        Shared().EnemyHand.Difficulty = 0;  // unscaled
        w.LoadAndFight();
        ASSERT_EQ(w.E().player2Num, 8);
        EXPECT_EQ(w.Obj("EBody").sprite->sprite, "body8");
    };
    for (bool counter : {false, true}) {
        FightWorld w;
        extraStage(w);
        Shared().PlayerHand.atkPower = 1;
        // Character 8 waits 0.3 s before its swing: open to a counter all along.
        const Push p = ExchangeAtRest(w, counter ? Open::StartingAttack : Open::No, counter);
        EXPECT_NEAR(p.computer, counter ? 20.f : 7.f, 1e-3);
        EXPECT_EQ(p.computerCounterShown, counter);
    }
    // Recovery 0.3 per frame from a forward (left) tilt, 0.25 from a backward
    // one; the limits are 45 degrees either way.
    struct Case {
        float angle, after;
        int topples;  // -1: stands
    } cases[] = {
        {10.f, 9.7f, -1}, {350.f, 350.25f, -1}, {45.2f, 44.9f, -1},
        {45.4f, 45.1f, 0}, {314.9f, 315.15f, -1}, {314.7f, 314.95f, 1},
    };
    for (const Case& c : cases) {
        FightWorld w;
        extraStage(w);
        w.Passive();
        w.EBody().SetLocalAngle(c.angle);
        w.Frames(1);
        EXPECT_EQ(w.E().toppled(), c.topples >= 0) << c.angle;
        if (c.topples < 0) EXPECT_NEAR(w.EBody().LocalAngle(), c.after, 1e-3) << c.angle;
        if (c.topples >= 0) EXPECT_EQ(w.S().player1Point, 1);
    }
}

// --- Across rounds ------------------------------------------------------------

TEST(HandRounds, ASwingLeftActiveByAnAbandonedMatchDoesNotCarryOver) {
    // An empty title between the two matches: the swing is cleared by the
    // new match's own start, not by a screen on the way.
    FightWorld w({.standIns = {"Title"}});
    w.LoadAndFight();
    w.Passive();
    w.Frames(30);  // the pause button is shown
    w.Press("AtkBtn");
    w.Frames(2);
    ASSERT_TRUE(Shared().PlayerHand.attacking);
    ASSERT_TRUE(w.Press("PauseBtn"));
    w.Frames(1);
    w.Press("PreExitBtn");
    w.Press("ExitBtn");  // leaves mid-swing
    w.Frames(40);
    ASSERT_EQ(w.engine->sceneName(), "Title");
    w.Load();
    w.Frames(1);
    EXPECT_FALSE(Shared().PlayerHand.attacking);
    EXPECT_FALSE(Shared().EnemyHand.attacking);
}

}  // namespace
}  // namespace topple::testing
