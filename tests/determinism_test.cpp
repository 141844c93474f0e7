// The game pinned: a fixed seed and a fixed list of presses play whole
// story bouts (the computer against a scripted human) and the fight's
// checksum, folded over every frame, must come out exactly as written here,
// with every compiler. A change that alters the game on purpose updates
// these values and says why.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "scene_world.h"
#include "frontends/common/game.h"
#include "match/fight_hash.h"
#include "frontends/headless/protocol.h"
#include "platform/hash.h"
#include "state/play_testing.h"

namespace topple::testing {
namespace {

// The human's presses: wait `gap` frames, then press `button` ('A' Attack,
// 'D' Dodge); the list repeats. A press the hand refuses is simply lost, as
// a player's would be.
struct Press {
    int gap;
    char button;
};

struct Bout {
    const char* name;
    uint64_t seed;
    int difficulty, stage, character;
    std::vector<Press> presses;  // empty: the human never presses
    uint64_t hash;
    uint64_t frames;
    int timeUps;
};

struct Played {
    uint64_t hash = 0;
    uint64_t frames = 0;
    std::string trail;  // the running checksum every 10 s, to find a divergence
    int timeUps = 0;     // rounds decided by the judgement
};

Played PlayBout(const Bout& b) {
    FightWorld w({.seed = b.seed});
    Shared().EnemyHand.Difficulty = b.difficulty;
    Shared().Main.stageCount = b.stage;
    Shared().PlayerSelect.selectedPlayer = b.character;
    w.Load();
    Fnv1a folded;
    size_t next = 0;
    int wait = b.presses.empty() ? -1 : b.presses[0].gap;
    Played p;
    bool timeUpWas = false;
    constexpr uint64_t kLimit = 60 * 60 * 5;
    for (uint64_t f = 1; f <= kLimit; ++f) {
        if (wait == 0) {
            const Press& press = b.presses[next];
            w.Press(press.button == 'A' ? "AtkBtn" : "AvoidBtn");
            next = (next + 1) % b.presses.size();
            wait = b.presses[next].gap;
        } else if (wait > 0) {
            --wait;
        }
        w.Frames(1);
        folded.U64(FightHash(*w.engine, w.P(), w.E()));
        const bool timeUpShown = w.Obj("TimeUpText").activeSelf();
        if (timeUpShown && !timeUpWas) ++p.timeUps;
        timeUpWas = timeUpShown;
        if (f % 600 == 0) {
            char line[48];
            std::snprintf(line, sizeof line, "%" PRIu64 ":%016" PRIx64 " ", f, folded.value());
            p.trail += line;
        }
        // The bout is decided the moment a side has its second round win;
        // what the bout result does after that is not part of the fight.
        if (w.S().player1Point == 2 || w.S().player2Point == 2) {
            p.frames = f;
            break;
        }
    }
    p.hash = folded.value();
    return p;
}

TEST(Determinism, WholeBoutsPlayTheSameOnEveryBuild) {
    const Bout bouts[] = {
        {"hardest, busy human", 1, 5, 1, 0, {{20, 'A'}, {25, 'D'}, {38, 'A'}, {9, 'A'}, {30, 'D'}},
         0xca73b394b7da4b94, 966, 0},
        {"middle, final stage", 7, 3, 7, 3, {{45, 'A'}, {12, 'D'}, {50, 'A'}, {33, 'A'}, {5, 'D'}},
         0xcd1805a8e54fa782, 1469, 0},
        {"easiest, untimed extra stage", 42, 1, 8, 5, {{70, 'A'}, {40, 'D'}, {61, 'A'}}, 0x5570677639393409, 1028, 0},
        {"a dodging human, rounds decided at time-up", 4, 1, 2, 6, {{45, 'D'}}, 0x2c5e21a4b87f121b, 5571, 2},
    };
    for (const Bout& b : bouts) {
        const Played p = PlayBout(b);
        EXPECT_NE(p.frames, 0u) << b.name << ": the bout never ended";
        EXPECT_EQ(p.frames, b.frames) << b.name;
        EXPECT_EQ(p.timeUps, b.timeUps) << b.name << ": rounds decided at time-up";
        EXPECT_EQ(p.hash, b.hash) << b.name << std::hex << ": 0x" << p.hash << "\n  trail " << p.trail;
    }
}

// Two players on one phone, each with a list of presses as above, until a
// side has the third round win of the best of five.
struct VersusBout {
    const char* name;
    uint64_t seed;
    int character1, character2;
    std::vector<Press> p1, p2;
    uint64_t hash;
    uint64_t frames;
};

struct Presser {
    const std::vector<Press>& presses;
    size_t next = 0;
    int wait;
    explicit Presser(const std::vector<Press>& p) : presses(p), wait(p.empty() ? -1 : p[0].gap) {}
    // The button due this frame, or 0.
    char Due() {
        if (wait < 0) return 0;
        if (wait > 0) {
            --wait;
            return 0;
        }
        const char b = presses[next].button;
        next = (next + 1) % presses.size();
        wait = presses[next].gap;
        return b;
    }
};

Played PlayVersusBout(const VersusBout& b) {
    VersusWorld w({.seed = b.seed});
    Shared().PlayerSelect.selectedP1Num = b.character1;
    Shared().PlayerSelect.selectedP2Num = b.character2;
    w.Load();
    Fnv1a folded;
    Presser p1(b.p1), p2(b.p2);
    Played p;
    constexpr uint64_t kLimit = 60 * 60 * 10;
    for (uint64_t f = 1; f <= kLimit; ++f) {
        if (const char c = p1.Due()) w.Press(c == 'A' ? "P1AtkBtn" : "P1AvoidBtn");
        if (const char c = p2.Due()) w.Press(c == 'A' ? "P2AtkBtn" : "P2AvoidBtn");
        w.Frames(1);
        folded.U64(FightHash(*w.engine, w.P(), w.E()));
        if (f % 600 == 0) {
            char line[48];
            std::snprintf(line, sizeof line, "%" PRIu64 ":%016" PRIx64 " ", f, folded.value());
            p.trail += line;
        }
        if (w.S().player1Point == 3 || w.S().player2Point == 3) {
            p.frames = f;
            break;
        }
    }
    p.hash = folded.value();
    return p;
}

TEST(Determinism, WholeTwoPlayerBoutPlaysTheSameOnEveryBuild) {
    const VersusBout bout = {"two busy players", 11, 2, 4,
                             {{30, 'A'}, {22, 'D'}, {41, 'A'}, {17, 'A'}}, {{26, 'A'}, {35, 'A'}, {19, 'D'}, {44, 'A'}},
                             0xc3ef5d18140b765d, 1269};
    const Played p = PlayVersusBout(bout);
    EXPECT_NE(p.frames, 0u) << bout.name << ": the bout never ended";
    EXPECT_EQ(p.frames, bout.frames) << bout.name;
    EXPECT_EQ(p.hash, bout.hash) << bout.name << std::hex << ": 0x" << p.hash << "\n  trail " << p.trail;
}

// Recordings of whole bouts made with the game (tests/replays/), replayed:
// every checksum they carry, one a second, must come out the same on every
// build; the browser tests play the same files in the page.
TEST(Determinism, PinnedRecordingsReplayOnEveryBuild) {
    for (const char* file : {"story_bout.txt", "versus_bout.txt"}) {
        SCOPED_TRACE(file);
        ResetSharedState();
        PlayTest().computerHeld = false;
        Options o;
        auto replay = std::make_shared<Replay>();
        std::string error;
        ASSERT_TRUE(ReadReplayFile(std::string(TOPPLE_SOURCE_DIR) + "/tests/replays/" + file, *replay, error)) << error;
        size_t checks = 0;
        for (const ReplayEvent& e : replay->events) checks += e.kind == ReplayKind::Check;
        EXPECT_GT(checks, 10u);
        o.replay = replay;
        GameSession game;
        ASSERT_TRUE(MakeGameSession(o, nullptr, game, error)) << error;
        HeadlessSession session(*game.engine);
        game.replay->runCommand = [&session](const std::string& line) {
            bool quit = false;
            session.Handle(line, quit);
        };
        game.replay->Begin();
        EXPECT_TRUE(game.replay->RunToEnd()) << game.replay->error();
        EXPECT_EQ(game.engine->time.frameCount, game.replay->endFrame());
    }
}

}  // namespace
}  // namespace topple::testing
