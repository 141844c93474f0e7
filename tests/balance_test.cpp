// The balance run: which cells it plays, that a bout is the same for the
// same seed, that its rounds are counted as the match decides them, the
// computer's decision rule playing the human's seat, and the two-player
// bouts of the fairness run.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "balance/balance.h"
#include "combat/characters.h"
#include "combat/computer_opponent.h"
#include "scene_world.h"

namespace topple::testing {
namespace {

using balance::Bout;
using balance::Cell;
using balance::Options;
using balance::Policy;

// One round of the story lasts at most this many live frames: the timer
// starts at 30 s and the judgement comes once it is at 0.5 s.
constexpr int kTimedRoundFrames = 1770;

TEST(BalanceCells, EveryLadderPairingOnceAtEveryDifficultyAndSlicesShareThemOut) {
    const std::vector<Cell> cells = balance::LadderCells();
    std::map<int, std::set<std::pair<int, int>>> pairs;  // by difficulty
    for (const Cell& c : cells) {
        EXPECT_EQ(c.opponent, StoryOpponent(c.stage, c.human)) << "stage " << c.stage << ", human " << c.human;
        EXPECT_TRUE(pairs[c.difficulty].insert({c.human, c.opponent}).second)
            << "difficulty " << c.difficulty << ": " << c.human << " against " << c.opponent << " twice";
    }
    // The ladder meets every other character once, Evil Sho included.
    std::set<std::pair<int, int>> every;
    for (int human = 0; human <= 7; ++human)
        for (int opponent = 0; opponent < kCharacterCount; ++opponent)
            if (opponent != human) every.insert({human, opponent});
    ASSERT_EQ(pairs.size(), 5u);
    for (const auto& [difficulty, met] : pairs) EXPECT_EQ(met, every) << "difficulty " << difficulty;

    for (int slices : {1, 2, 7, 320, 400}) {
        std::vector<Cell> joined;
        for (int i = 0; i < slices; ++i)
            for (const Cell& c : balance::Slice(cells, i, slices)) joined.push_back(c);
        ASSERT_EQ(joined.size(), cells.size()) << slices << " slices";
        for (const Cell& c : cells)
            EXPECT_EQ(std::count(joined.begin(), joined.end(), c), 1) << slices << " slices";
    }
}

Options WithPolicy(Policy policy) {
    Options o;
    o.policy = policy;
    return o;
}

TEST(BalanceBout, TheSameSeedPlaysTheSameBoutAndRoundsAddUp) {
    const Cell cells[] = {
        {1, 1, 0, 1},  // the easiest, first stage
        {5, 7, 3, 7},  // the hardest, final stage
        {3, 8, 5, 8},  // the untimed extra stage
    };
    for (Policy policy : {Policy::Rule, Policy::Scripted}) {
        for (const Cell& cell : cells) {
            std::set<int> lengths;
            for (uint64_t seed = 1; seed <= 3; ++seed) {
                const Options options = WithPolicy(policy);
                const Bout bout = balance::PlayBout(cell, options, seed);
                SCOPED_TRACE(std::string(balance::PolicyName(policy)) + ", stage " + std::to_string(cell.stage) +
                             ", seed " + std::to_string(seed));
                EXPECT_EQ(balance::PlayBout(cell, options, seed), bout);
                lengths.insert(bout.frames);

                ASSERT_NE(bout.winner, 0) << "undecided";
                int wins[3] = {0, 0, 0}, live = 0;
                for (const balance::Round& r : bout.rounds) {
                    ++wins[r.winner];
                    live += r.fightFrames;
                    EXPECT_GT(r.fightFrames, 0);
                    if (cell.stage == 8) EXPECT_FALSE(r.timeUp) << "the extra stage has no timer";
                    else EXPECT_LE(r.fightFrames, kTimedRoundFrames + 1);
                }
                EXPECT_EQ(wins[bout.winner], 2);
                EXPECT_LT(wins[3 - bout.winner], 2);
                EXPECT_LT(live, bout.frames) << "intros and banners take frames too";
            }
            EXPECT_GT(lengths.size(), 1u) << "the seed should change the bout";
        }
    }
}

TEST(BalanceBout, ARoundDecidedAtTimeUpLastsTheWholeRound) {
    // A scripted player that only ever dodges the computer's swings: the
    // computer on character 1 rarely gets through, so rounds go to the
    // judgement.
    Options dodger = WithPolicy(Policy::Scripted);
    dodger.attackEvery = 1000000;
    dodger.reaction = 0;
    int timeUps = 0;
    for (uint64_t seed = 1; seed <= 2; ++seed) {
        const Bout bout = balance::PlayBout({1, 1, 0, 1}, dodger, seed);
        for (const balance::Round& r : bout.rounds) {
            if (!r.timeUp) continue;
            ++timeUps;
            EXPECT_NEAR(r.fightFrames, kTimedRoundFrames, 1) << "seed " << seed;
        }
    }
    EXPECT_GT(timeUps, 0);
}

TEST(BalanceBout, AnUndecidedBoutStopsAtItsLimit) {
    Options limited = WithPolicy(Policy::Rule);
    limited.maxFrames = 200;  // the first round's intro and a second of fighting
    const Bout bout = balance::PlayBout({3, 2, 0, 2}, limited, 1);
    EXPECT_EQ(bout.winner, 0);
    EXPECT_EQ(bout.frames, 200);
}

// The computer's rule on the human's hand sees the fight in the mirror: its
// own forward lean and the computer's backward tilt are angles just below
// 360 there, and its forward limit is its right-tilt limit.
TEST(ComputerRuleOnTheHumanSeat, DeclinesAnAttackThatCouldToppleItForward) {
    struct Case {
        const char* name;
        float human, computer;  // body angles held every frame
        bool attacks;
    } cases[] = {
        {"both upright", 0, 0, true},
        // 20 forward on character 0 (limit 35, lean 20): a further attack
        // could carry it past its limit while the computer stands upright.
        {"leaning in, the computer upright", 340, 0, false},
        {"leaning in, the computer tilted back 15", 340, 345, true},
        {"tilted back itself", 15, 0, true},
    };
    for (const Case& c : cases) {
        FightWorld w({.seed = 3});
        w.LoadAndFight();
        w.Passive();
        ComputerInput rule;
        w.P().SetInput(&rule);
        int attacks = 0, dodges = 0;
        bool wasDoing = false;
        for (int f = 0; f < 600; ++f) {
            w.PBody().SetLocalAngle(c.human);
            w.EBody().SetLocalAngle(c.computer);
            const int counted = Shared().PlayerHand.judgeCount;
            w.Frames(1);
            if (Shared().PlayerHand.judgeCount > counted && !wasDoing) {
                // A dodge switches the hit box off at once; an attack does not.
                if (w.Obj("Phand").trigger->enabled)
                    ++attacks;
                else
                    ++dodges;
            }
            wasDoing = w.P().doing();
        }
        EXPECT_EQ(attacks > 0, c.attacks) << c.name << ": " << attacks << " attacks";
        EXPECT_GT(dodges, 0) << c.name;
    }
}

// --- Two-player fairness ------------------------------------------------------------

constexpr int kVersusLimit = 60 * 60 * 10;

TEST(BalanceFairness, EachScriptPlaysTheSeatItIsGivenAndEveryRoundIsCountedAsItWasDecided) {
    const balance::PressScript still;                      // never presses
    const balance::PressScript dodger{0, {{10, false}}};   // dodges, never falls, is busier
    const balance::PressScript attacker{0, {{0, true}}};   // swings into the other's guard
    struct Case {
        const char* name;
        balance::PressScript mover;
        bool timeUps;  // the mover wins at time-up; else the still one is pushed over backward
    } cases[] = {{"a dodger against a still player", dodger, true},
                 {"an attacker against a still player", attacker, false}};
    for (const Case& c : cases)
        for (int moverSeat : {0, 1}) {
            SCOPED_TRACE(std::string(c.name) + ", the mover in seat " + std::to_string(moverSeat));
            const balance::VersusBout b = moverSeat == 0 ? balance::PlayVersusBout(c.mover, still, 1, kVersusLimit)
                                                         : balance::PlayVersusBout(still, c.mover, 1, kVersusLimit);
            const size_t mover = static_cast<size_t>(moverSeat), other = 1 - mover;
            EXPECT_EQ(b.winner, moverSeat + 1);
            EXPECT_EQ(b.rounds[mover], 3);
            EXPECT_EQ(b.rounds[other], 0);
            EXPECT_EQ(b.timeUps, c.timeUps ? 3 : 0);
            EXPECT_EQ(b.fallsBack[other], c.timeUps ? 0 : 3);
            EXPECT_EQ(b.fallsBack[mover] + b.fallsForward[mover] + b.fallsForward[other], 0);
        }
}

TEST(BalanceFairness, APairPlaysTheSameOnEveryRunAndTheScriptsVary) {
    const balance::FairnessPair first = balance::PlayFairnessPair(3, kVersusLimit);
    const balance::FairnessPair again = balance::PlayFairnessPair(3, kVersusLimit);
    EXPECT_EQ(first.straight, again.straight);
    EXPECT_EQ(first.swapped, again.swapped);
    for (const balance::VersusBout* b : {&first.straight, &first.swapped}) {
        ASSERT_NE(b->winner, 0);
        EXPECT_EQ(b->rounds[static_cast<size_t>(b->winner - 1)], 3);
    }

    std::set<int> characters, lengths;
    bool attacks = false, dodges = false;
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        const balance::PressScript s = balance::RandomScript(seed);
        characters.insert(s.character);
        lengths.insert(static_cast<int>(s.presses.size()));
        for (const balance::ScriptPress& p : s.presses) {
            EXPECT_GE(p.gap, 0);
            EXPECT_LE(p.gap, 60);
            (p.attack ? attacks : dodges) = true;
        }
    }
    EXPECT_EQ(characters, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7})) << "the eight fighters a player can pick";
    EXPECT_EQ(lengths, (std::set<int>{3, 4, 5, 6, 7, 8}));
    EXPECT_TRUE(attacks && dodges);
}

}  // namespace
}  // namespace topple::testing
