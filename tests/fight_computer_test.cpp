// The computer opponent's decisions and difficulty, and the characters'
// tables as the hands apply them.
#include <gtest/gtest.h>

#include <string>

#include "combat/characters.h"
#include "combat/computer_opponent.h"
#include "scene_world.h"
#include "platform/random.h"

namespace topple::testing {
namespace {

TEST(ComputerChoice, ARollMeansDodgeWaitOrACarefulAttack) {
    // At difficulty 4 the computer on character 0 has the forward limit
    // 35 x 1.145 and leans 20 per attack: the careful threshold is 20.075.
    FightWorld w;
    w.S().stageCount = 1;
    Shared().PlayerSelect.selectedPlayer = 1;  // the computer is character 0
    w.LoadAndFight();
    ASSERT_EQ(w.E().player2Num, 0);
    const float limit = w.E().tuning().leftRotate, lean = w.E().tuning().atkBody;
    EXPECT_NEAR(limit - lean, 20.075f, 1e-4);

    struct Case {
        int roll;
        float human, own;
        ComputerMove move;
    } cases[] = {
        {1, 0, 0, ComputerMove::Dodge},       // even with the human not attacking
        {2, 30, 0, ComputerMove::Wait},       {5, 340, 0, ComputerMove::Wait},
        {0, 12, 40, ComputerMove::Attack},    // the human tilted back 12 or more
        {0, 340, 40, ComputerMove::Attack},   // the human leaning in: attack even past the threshold
        {0, 11.9f, 20.075f, ComputerMove::Attack},
        {0, 11.9f, 20.08f, ComputerMove::Declined},
        {0, 0, 180, ComputerMove::Declined},  {0, 0, 180.5f, ComputerMove::Attack},  // tilted back itself
        {0, 355, 0, ComputerMove::Attack},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputerChoice(c.roll, c.human, c.own, limit, lean), c.move)
            << "roll " << c.roll << ", human " << c.human << ", own " << c.own;
}

TEST(ComputerDecisions, RollOnlyWhenDueLiveAndIdleAndEveryTenthOfASecondWhileWaiting) {
    const float dt = 1.f / 60.f;
    DecisionView idle{true, false, false, 0, 0, 40, 20};

    // Not due before any time has passed; the first frame of a live fight is.
    {
        Random r(7);
        float delta = 0;
        DecisionView notLive = idle;
        notLive.live = false;
        EXPECT_EQ(DecisionStep(delta, 0, dt, notLive, r), ComputerMove::NotDue);
        EXPECT_FLOAT_EQ(delta, dt) << "time gathers during the intro";
        EXPECT_NE(DecisionStep(delta, 0, dt, idle, r), ComputerMove::NotDue);
    }
    // An action in progress stops the clock; a recoil only blocks the roll.
    {
        Random r(7);
        float delta = 0.05f;
        DecisionView doing = idle, recoiling = idle;
        doing.doing = true;
        recoiling.damaging = true;
        EXPECT_EQ(DecisionStep(delta, 0, dt, doing, r), ComputerMove::NotDue);
        EXPECT_FLOAT_EQ(delta, 0.05f);
        EXPECT_EQ(DecisionStep(delta, 0, dt, recoiling, r), ComputerMove::NotDue);
        EXPECT_FLOAT_EQ(delta, 0.05f + dt);
    }
    // The roll is one draw from [0, 6); a wait puts the next roll 0.1 s on.
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        Random r(seed), copy(seed);
        float delta = 0;
        const ComputerMove m = DecisionStep(delta, 0, dt, idle, r);
        EXPECT_EQ(m, ComputerChoice(copy.Range(0, 6), 0, 0, 40, 20));
        if (m != ComputerMove::Wait) {
            EXPECT_EQ(delta, 0.f);
            continue;
        }
        EXPECT_FLOAT_EQ(delta, -0.1f);
        int frames = 0;
        while (DecisionStep(delta, 0, dt, idle, r) == ComputerMove::NotDue) ++frames;
        EXPECT_GE(frames, 5);
        EXPECT_LE(frames, 6);
    }
}

TEST(ComputerDifficulty, ScalesLimitsPowerAndPushOncePerRound) {
    // Computer on character 0 (the human plays 1, stage 1): limits 325 and
    // 35, pushes 10 and 25, power 1.
    struct Case {
        int difficulty;
        float backTilt, forwardLean, power, push, counterPush;
    } cases[] = {
        {1, 30.125f, 29.05f, 0.7f, 15, 32.5f},
        {2, 33.78125f, 32.725f, 0.8375f, 13, 29.375f},
        {3, 37.4375f, 36.4f, 0.975f, 11, 26.25f},
        {4, 41.09375f, 40.075f, 1.1125f, 9, 23.125f},
        {5, 44.75f, 43.75f, 1.25f, 7, 20},
        {0, 35, 35, 1, 10, 25},  // outside 1..5: unscaled
        {6, 35, 35, 1, 10, 25},
    };
    for (const Case& c : cases) {
        FightWorld w;
        Shared().EnemyHand.Difficulty = c.difficulty;
        Shared().PlayerSelect.selectedPlayer = 1;
        for (int round = 1; round <= 2; ++round) {
            w.Load();
            w.Frames(1);
            const FighterParams& t = w.E().tuning();
            const std::string where = "difficulty " + std::to_string(c.difficulty) + ", round " + std::to_string(round);
            EXPECT_NEAR(360 - t.rightRotate, c.backTilt, 1e-3) << where;
            EXPECT_NEAR(t.leftRotate, c.forwardLean, 1e-3) << where;
            EXPECT_NEAR(Shared().EnemyHand.atkPower, c.power, 1e-5) << where;
            EXPECT_NEAR(t.normalCollider, c.push, 1e-4) << where;
            EXPECT_NEAR(t.weakCollider, c.counterPush, 1e-4) << where;
        }
    }
}

TEST(ComputerPlay, CountsOnlyItsActionsAndStopsWhenTheRoundIsDecided) {
    FightWorld w({.seed = 11});
    w.LoadAndFight();
    w.Obj("Enemy").localPosition.x = 5;  // out of reach: nothing else happens
    int attacks = 0, dodges = 0;
    for (int f = 0; f < 600; ++f) {
        const bool wasDoing = w.E().doing();
        w.Frames(1);
        if (!wasDoing && w.E().doing()) (w.Obj("Ehand").trigger->enabled ? attacks : dodges)++;
    }
    EXPECT_GT(attacks, 3);
    EXPECT_GT(dodges, 3);
    EXPECT_EQ(Shared().EnemyHand.judgeCount, attacks + dodges);
    EXPECT_EQ(Shared().PlayerHand.judgeCount, 0);

    w.P().StartLose(true);  // the round is decided
    w.Frames(60);
    const int count = Shared().EnemyHand.judgeCount;
    w.Frames(60);
    EXPECT_EQ(Shared().EnemyHand.judgeCount, count);
}

// --- Characters -------------------------------------------------------------

TEST(Characters, TheLadderSkipsTheHumansOwnCharacter) {
    struct Case {
        int human;
        std::vector<int> opponents;  // stages 1..8
    } cases[] = {
        {3, {0, 1, 2, 4, 5, 6, 7, 8}},
        {0, {1, 2, 3, 4, 5, 6, 7, 8}},
        {7, {0, 1, 2, 3, 4, 5, 6, 8}},
        {5, {0, 1, 2, 3, 4, 6, 7, 8}},
    };
    for (const Case& c : cases)
        for (int stage = 1; stage <= 8; ++stage)
            EXPECT_EQ(StoryOpponent(stage, c.human), c.opponents[stage - 1]) << c.human << " @ " << stage;

    // The hand takes its character, sprites and values from the ladder.
    FightWorld w;
    Shared().PlayerSelect.selectedPlayer = 5;
    w.S().stageCount = 5;
    w.Load();
    w.Frames(1);
    EXPECT_EQ(w.E().player2Num, 4);
    for (const char* part : {"EFoot", "EBody", "EZyouwan", "EZenwan"})
        EXPECT_EQ(w.Obj(part).sprite->sprite.back(), '4') << part;
    EXPECT_EQ(w.Obj("Ehand").sprite->sprite, "hand4");
    EXPECT_EQ(w.Obj("PBody").sprite->sprite, "body5");
    EXPECT_TRUE(w.Obj("EBody").sprite->flipX);
    EXPECT_FALSE(w.Obj("PBody").sprite->flipX);
    EXPECT_EQ(std::string(CharacterName(w.E().player2Num)), "Terry");
}

TEST(Characters, EachRoundAppliesItsOwnColumn) {
    FightWorld w;
    Shared().EnemyHand.Difficulty = 0;  // unscaled
    // Character 2 first, then character 0 in the same run: power 1 again.
    Shared().PlayerSelect.selectedPlayer = 2;
    w.Load();
    w.Frames(1);
    EXPECT_FLOAT_EQ(Shared().PlayerHand.atkPower, 0.85f);
    EXPECT_FLOAT_EQ(w.P().tuning().avoidGap, 0.065f);
    Shared().PlayerSelect.selectedPlayer = 0;
    w.Load();
    w.Frames(1);
    EXPECT_FLOAT_EQ(Shared().PlayerHand.atkPower, 1.f);
    EXPECT_FLOAT_EQ(w.P().tuning().avoidGap, 0.1f);
    // Stage 1 against the human on character 0: the computer's character 1
    // has its own values.
    EXPECT_EQ(w.E().player2Num, 1);
    EXPECT_FLOAT_EQ(Shared().EnemyHand.atkPower, 1.25f);
    EXPECT_FLOAT_EQ(w.E().tuning().atk1, 0.5f);
    EXPECT_FLOAT_EQ(w.E().tuning().atk2, 0.3f);
    EXPECT_FLOAT_EQ(w.E().tuning().attackGap, 0.4f);
    EXPECT_FLOAT_EQ(HumanFighterParams(1).atkPower, 1.3f) << "the human's character 1 is stronger";
    // Difficulty 4 scales the computer's power once.
    Shared().EnemyHand.Difficulty = 4;
    w.Load();
    w.Frames(1);
    EXPECT_FLOAT_EQ(Shared().EnemyHand.atkPower, 1.25f * 1.1125f);
}

}  // namespace
}  // namespace topple::testing
