// Confetti and fireworks: how long a rain lasts, where its pieces enter,
// that they go, and when the fireworks go up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "scene_world.h"
#include "presentation/celebration.h"

namespace topple::testing {
namespace {

// An object marked destroyed is skipped, so a piece counts as gone from the moment it is
// destroyed, even if AllObjects() still lists it.
int Count(Engine& e, const std::string& name) {
    int n = 0;
    for (GameObject* o : e.AllObjects())
        if (o->name() == name && !o->destroyed) ++n;
    return n;
}

// A bare scene with a canvas and a ConfettiManager on it.
struct RainWorld {
    Engine engine{EngineOptions{}};
    explicit RainWorld(const std::string& scene, bool versus = false) {
        engine.RegisterScene(scene, [versus](Engine& e) {
            GameObject& canvas = e.CreateUIObject("Canvas");
            GameObject& host = e.CreateObject("Host");
            ConfettiManager& c = host.AddBehaviour<ConfettiManager>();
            c.canvas = &canvas;
            if (versus) c.Kami = VSKamiTemplate();
        });
        engine.LoadSceneNow(scene);
    }
    ConfettiManager& confetti() { return *engine.Find("Host")->GetBehaviour<ConfettiManager>(); }
};

TEST(Confetti, TwoHundredPiecesOverAboutSixSecondsFromTheTopOrInTheTwoPlayerSceneFromTheLeft) {
    for (bool versus : {false, true}) {
        SCOPED_TRACE(versus);
        RainWorld w(versus ? kVersusSceneName : "Main", versus);
        w.confetti().StartConfetti();
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        // Every piece drew its spin, steps and colour in its range.
        auto look = [&] {
            for (GameObject* o : w.engine.AllObjects()) {
                if (o->name() != "Kami" || o->destroyed) continue;
                Kami* k = o->GetBehaviour<Kami>();
                ASSERT_NE(k, nullptr);
                EXPECT_FLOAT_EQ(o->localScale.z, 0.7f);
                EXPECT_TRUE(k->x >= -10 && k->x <= 9 && k->y >= -10 && k->y <= 9 && k->z >= -10 && k->z <= 9);
                // The steps follow from where a piece enters. A two-player piece starts on the
                // left and moves right by 0.1 to 0.15 a frame; a story piece starts at the top,
                // falls 0.1 to 0.2 and drifts left by at most 0.07.
                if (versus) {
                    EXPECT_TRUE(k->rndX >= 0.1f && k->rndX <= 0.15f && k->rndY >= 0 && k->rndY <= 0.1f);
                } else {
                    EXPECT_TRUE(k->rndX >= -0.07f && k->rndX <= 0 && k->rndY >= 0.1f && k->rndY <= 0.2f);
                }
                EXPECT_EQ(o->image->color.a, 1.f);
            }
        };
        // Where every piece enters: its first position, before it moves.
        std::set<uint64_t> seen;
        // Pieces are remembered by id, so each adds only its first position to the bounds and
        // still counts after it has fallen out of view.
        auto record = [&] {
            for (GameObject* o : w.engine.AllObjects()) {
                if (o->name() != "Kami" || seen.count(o->id())) continue;
                seen.insert(o->id());
                const Vec3 at = o->Position();
                minX = std::min(minX, at.x), maxX = std::max(maxX, at.x);
                minY = std::min(minY, at.y), maxY = std::max(maxY, at.y);
            }
        };
        record();
        look();
        int frames = 0;
        // The cap keeps a rain that fails to end from hanging the test; the loop would then stop
        // at 1000 and break the upper bound below.
        while (w.confetti().RunningSequences("Confetti") > 0 && frames < 1000) {
            w.engine.Step();
            ++frames;
            record();
        }
        look();
        EXPECT_EQ(seen.size(), static_cast<size_t>(ConfettiManager::kPieces));
        // One piece every 0.03 s: at 60 frames a second each wait ends in
        // its second frame, so the rain lasts 400 frames (6.7 s).
        EXPECT_GE(frames, 360);
        EXPECT_LE(frames, 401);
        if (versus) {
            EXPECT_FLOAT_EQ(minX, -400);
            EXPECT_FLOAT_EQ(maxX, -400);
            EXPECT_GE(minY, -400);
            EXPECT_LE(maxY, 600);
            // The range above would also hold if every piece entered high up; a piece below 0
            // shows that the heights spread downwards as well.
            EXPECT_LT(minY, 0);
            EXPECT_EQ(Count(w.engine, "Kami"), ConfettiManager::kPieces) << "two-player pieces stay";
        } else {
            EXPECT_FLOAT_EQ(minY, 600);
            EXPECT_FLOAT_EQ(maxY, 600);
            // Both ends are compared exactly, so among the 200 pieces at least one must enter at
            // each of -300 and 500.
            EXPECT_FLOAT_EQ(minX, -300);
            EXPECT_FLOAT_EQ(maxX, 500);
            // The slowest piece falls 0.1 a frame through the 12.4 below
            // its start.
            for (int f = 0; f < 130; ++f) w.engine.Step();
            // 12.4 / 0.1 is 124 frames, so 130 are enough even for a piece made in the rain's last
            // frame.
            EXPECT_EQ(Count(w.engine, "Kami"), 0) << "every story piece has fallen out of view";
        }
    }
}

TEST(Confetti, AStoryPieceGoesInTheFrameItLeavesTheViewBelowOrOnTheLeft) {
    struct Case {
        float x, y;  // world
        float rndX, rndY;
        bool gone;
    } cases[] = {
        {0, -6.35f, 0, 0.1f, true},     // below the bottom edge (-6.4)
        {0, -6.25f, 0, 0.1f, false},    // still on it
        {-3.55f, 0, -0.07f, 0, true},   // past the left edge (-3.6)
        {3.7f, 6.5f, 0, 0, false},      // right of or above the view: it may still fall into it
    };
    // The piece moves first and is then compared with the edge. From -6.35 a fall of 0.1 gives
    // -6.45, below -6.4, so it goes in that same step; from -6.25 it gives -6.35 and stays. On the
    // left, -3.55 - 0.07 is -3.62, past -3.6.
    for (const Case& c : cases) {
        RainWorld w("Main");
        GameObject& piece = w.engine.Instantiate(KamiTemplate(), w.engine.Find("Canvas"));
        Kami& k = *piece.GetBehaviour<Kami>();
        EXPECT_FLOAT_EQ(k.destroyPos.x, -3.6f);
        EXPECT_FLOAT_EQ(k.destroyPos.y, -6.4f);
        // The steps are set by hand before the first Step, so no random drift can carry the piece
        // over an edge.
        k.rndX = c.rndX;
        k.rndY = c.rndY;
        // Canvas positions are 100 times the world units in which destroyPos is given.
        piece.SetPosition({c.x * 100, c.y * 100, 0});
        w.engine.Step();  // one step
        EXPECT_EQ(Count(w.engine, "Kami"), c.gone ? 0 : 1) << c.x << "," << c.y;
    }
}

// The view is the whole screen: on a 9:21 phone (1080 x 2520, 8.4 world
// units below the centre) or a 3:4 tablet (960 x 1280, 4.8 left of it) a
// piece falls on past the play area's edges (6.4 and 3.6) to the screen's.
TEST(Confetti, AStoryPieceFallsToTheRealEdgeOfATallerOrWiderScreen) {
    struct Case {
        int w, h;           // the screen, pixels
        bool changedLater;  // the screen took that shape after the piece was made
        float x, y;         // world
        float rndX, rndY;
        bool gone;
    } cases[] = {
        {1080, 2520, false, 0, -6.5f, 0, 0.1f, false},   // under the play area, on the screen
        {1080, 2520, false, 0, -8.25f, 0, 0.1f, false},  // still just on it
        {1080, 2520, false, 0, -8.35f, 0, 0.1f, true},   // below its bottom edge
        {1080, 2520, true, 0, -6.5f, 0, 0.1f, false},
        {1080, 2520, true, 0, -8.35f, 0, 0.1f, true},
        {960, 1280, false, -3.7f, 0, -0.07f, 0, false},  // left of the play area, on the screen
        {960, 1280, false, -4.75f, 0, -0.07f, 0, true},  // past its left edge
        {960, 1280, false, 0, -6.35f, 0, 0.1f, true},    // no taller than the canvas
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + (c.changedLater ? " later" : "") + " at " +
                     std::to_string(c.x) + "," + std::to_string(c.y));
        RainWorld w("Main");
        const SafeAreaRect whole{0, 0, static_cast<float>(c.w), static_cast<float>(c.h)};
        if (!c.changedLater) w.engine.SetScreen(c.w, c.h, whole);
        GameObject& piece = w.engine.Instantiate(KamiTemplate(), w.engine.Find("Canvas"));
        if (c.changedLater) w.engine.SetScreen(c.w, c.h, whole);
        Kami& k = *piece.GetBehaviour<Kami>();
        k.rndX = c.rndX;
        k.rndY = c.rndY;
        piece.SetPosition({c.x * 100, c.y * 100, 0});
        w.engine.Step();
        EXPECT_EQ(Count(w.engine, "Kami"), c.gone ? 0 : 1);
    }
}

TEST(Confetti, OnATallScreenTheRainFallsToItsBottomAndEveryPieceGoes) {
    RainWorld w("Main");
    w.engine.SetScreen(1080, 2520, {0, 0, 1080, 2520});
    w.confetti().StartConfetti();
    float lowest = 1e9f;
    for (int f = 0; f < 400 + 150; ++f) {
        w.engine.Step();
        for (GameObject* o : w.engine.AllObjects())
            if (o->name() == "Kami" && !o->destroyed) lowest = std::min(lowest, o->Position().y);
    }
    EXPECT_LT(lowest, -820) << "pieces fall on under the play area, to the bottom of the screen (-840)";
    EXPECT_GE(lowest, -840 - 20) << "one step below it at most";
    // The slowest falls 0.1 a frame through the 14.4 below its start.
    EXPECT_EQ(w.confetti().RunningSequences("Confetti"), 0u);
    EXPECT_EQ(Count(w.engine, "Kami"), 0) << "every piece has gone below the screen";
}

TEST(DestroyObj, RemovesItsObjectOnceItsTimeHasPassedAndNeverWhilePaused) {
    Engine e{EngineOptions{}};
    e.RegisterScene("S", [](Engine& en) { en.CreateObject("Spark").AddBehaviour<DestroyObj>(); });
    e.LoadSceneNow("S");
    // 29 frames of 1/60 s are about 0.483 s, just short of the 0.5 s lifetime.
    for (int f = 0; f < 29; ++f) e.Step();
    EXPECT_EQ(Count(e, "Spark"), 1);
    e.Step();
    e.Step();
    EXPECT_EQ(Count(e, "Spark"), 0) << "0.5 s, give or take the float sum's last bit";

    e.LoadSceneNow("S");
    // Loading again made a new Spark with its time at zero. With the time scale at 0 no game time
    // passes, so even 600 frames, twenty lifetimes, leave it in place.
    e.time.timeScale = 0;
    for (int f = 0; f < 600; ++f) e.Step();
    EXPECT_EQ(Count(e, "Spark"), 1);
}

// With "Reduce motion" a celebration is a few slow pieces: fewer confetti
// pieces over the same rain, each falling and spinning slower, and fewer
// fireworks over the same ten seconds.
TEST(Celebrations, WithReduceMotionAFewSlowPieces) {
    for (bool versus : {false, true}) {
        SCOPED_TRACE(versus);
        RainWorld w(versus ? kVersusSceneName : "Main", versus);
        w.engine.reduceMotion = true;
        w.confetti().StartConfetti();
        std::set<uint64_t> seen;
        float fastest = 0;
        int spin = 0, frames = 0;
        auto record = [&] {
            for (GameObject* o : w.engine.AllObjects()) {
                if (o->name() != "Kami" || o->destroyed) continue;
                seen.insert(o->id());
                const Kami& k = *o->GetBehaviour<Kami>();
                fastest = std::max({fastest, std::fabs(k.rndX), std::fabs(k.rndY)});
                spin = std::max({spin, std::abs(k.x), std::abs(k.y), std::abs(k.z)});
            }
        };
        record();
        while (w.confetti().RunningSequences("Confetti") > 0 && frames < 1000) {
            w.engine.Step();
            ++frames;
            record();
        }
        EXPECT_EQ(seen.size(), static_cast<size_t>(ConfettiManager::kCalmPieces));
        EXPECT_LT(ConfettiManager::kCalmPieces, ConfettiManager::kPieces / 4);
        EXPECT_NEAR(frames / 60.f, 6.f, 0.5f) << "over the same six seconds";
        // At most kCalmPace of the usual steps (0.2 a frame at most) and spins (10).
        EXPECT_LE(fastest, 0.2f * kCalmPace + 1e-6f);
        EXPECT_LE(spin, 4);
    }
    FightWorld w;
    w.LoadAndFight();
    w.Passive();
    w.engine->reduceMotion = true;
    ASSERT_TRUE(w.M().CallHandler("StartHanabi", std::nullopt));
    std::set<uint64_t> launched;
    int frames = 0;
    while (w.M().RunningSequences("StartHanabi") > 0 && frames < 1000) {
        for (GameObject* o : w.engine->AllObjects())
            if (o->name() == "Hanabi" && !o->destroyed) launched.insert(o->id());
        w.Frames(1);
        ++frames;
    }
    EXPECT_EQ(launched.size(), static_cast<size_t>(kCalmHanabiLaunches));
    EXPECT_LT(kCalmHanabiLaunches, kHanabiLaunches / 3);
    EXPECT_NEAR(frames / 60.f, 10.f + kCalmHanabiInterval, 0.5f);
    w.Frames(400);
    EXPECT_EQ(Count(*w.engine, "Hanabi"), 0) << "each slower firework still goes after its burst";
}

// --- Fireworks in the story ----------------------------------------------------------

TEST(Fireworks, TwentyOneLaunchesOverTenSecondsEachRemovingItself) {
    FightWorld w;
    w.LoadAndFight();
    w.Passive();
    ASSERT_TRUE(w.M().CallHandler("StartHanabi", std::nullopt));
    std::set<uint64_t> seen;
    int frames = 0, lastLaunch = -1, live = 0;
    auto record = [&] {
        for (GameObject* o : w.engine->AllObjects()) {
            if (o->name() != "Hanabi" || o->destroyed || seen.count(o->id())) continue;
            seen.insert(o->id());
            lastLaunch = frames;
            const Vec3 at = o->Position();
            EXPECT_EQ(at.y, -6.f);
            EXPECT_TRUE(at.x >= -2 && at.x <= 2 && at.x == std::floor(at.x)) << at.x;
        }
        live = std::max(live, Count(*w.engine, "Hanabi"));
    };
    record();
    EXPECT_EQ(seen.size(), 1u) << "the first at once";
    while (w.M().RunningSequences("StartHanabi") > 0 && frames < 1000) {
        w.Frames(1);
        ++frames;
        record();
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(kHanabiLaunches));
    // Twenty-one launches leave twenty gaps, so 10 s works out at one every half second on
    // average, with the last at about frame 600.
    EXPECT_NEAR(lastLaunch / 60.f, 10.f, 1.f / 60) << "the last 10 s after the start";
    EXPECT_LE(live, 6) << "each goes after its burst";
    w.Frames(180);
    EXPECT_EQ(Count(*w.engine, "Hanabi"), 0);
}

TEST(Fireworks, GoUpForAGameClearAndTheExtraStageOnly) {
    struct Case {
        int stage, difficulty;
        bool fireworks;
    } cases[] = {{3, 3, false}, {7, 3, true}, {7, 6, true}, {8, 3, true}};
    for (const Case& c : cases) {
        FightWorld w;
        w.S().stageCount = c.stage;
        Shared().EnemyHand.Difficulty = c.difficulty;
        // A bout goes to two wins, so with one point in hand the round won below decides it and
        // the stage is won.
        w.S().player1Point = 1;
        w.S().roundCount = 2;
        w.LoadAndFight();
        w.Passive();
        w.S().startFlag = false;
        w.E().StartLose(true);
        // Just over 2 s: long enough for the celebration to have begun and well short of the
        // rain's 400 frames, so its sequence can still be counted as running.
        w.Frames(121);
        EXPECT_EQ(w.M().RunningSequences("StartHanabi"), c.fireworks ? 1u : 0u) << c.stage;
        EXPECT_EQ(w.Obj("Main").GetBehaviour<ConfettiManager>()->RunningSequences("Confetti"), 1u)
            << "confetti for every won stage";
        EXPECT_GT(Count(*w.engine, "Kami"), 0);
    }
    // A lost bout celebrates nothing.
    FightWorld lost;
    // The computer already has a win here, so the human's lost round ends the bout.
    lost.S().player2Point = 1;
    lost.S().roundCount = 1;
    lost.LoadAndFight();
    lost.Passive();
    lost.P().StartLose(true);
    lost.Frames(121);
    EXPECT_EQ(lost.M().RunningSequences("StartHanabi"), 0u);
    EXPECT_EQ(Count(*lost.engine, "Kami"), 0);
}

// --- Fireworks at the end of the tutorial ---------------------------------------------

// They go up over the board that closes the tutorial: every part of every
// firework is drawn after the board and its texts, and a finger still
// reaches the start button through them.
TEST(Fireworks, TheTutorialsBurstInFrontOfItsBoardAndTakeNoTouch) {
    TutoWorld w;
    w.Load(Tutorial::kEndPage);
    GameObject& start = w.Obj("GameStartBtn");
    const std::string title = w.Text("TitleText"), text = w.Text("TutoText");
    int burstsSeen = 0, framesChecked = 0;
    for (int frame = 0; frame < 11 * 60; ++frame) {
        w.Frames(1);
        const DrawList list = w.engine->BuildDrawList();
        int board = -1, firstFirework = -1;
        for (size_t i = 0; i < list.items.size(); ++i) {
            const DrawItem& it = list.items[i];
            if (it.sprite == "tuto_panel" || (it.kind == DrawItem::Kind::Text && (it.text == title || it.text == text)))
                board = static_cast<int>(i);
            if (it.sprite.rfind("hanabi_", 0) == 0) {
                if (firstFirework < 0) firstFirework = static_cast<int>(i);
                burstsSeen += it.sprite.rfind("hanabi_burst", 0) == 0;
            }
        }
        ASSERT_GE(board, 0) << "the board is drawn";
        if (firstFirework < 0) continue;
        ++framesChecked;
        ASSERT_GT(firstFirework, board) << "frame " << frame << ": a firework behind the board";
        if (start.button->interactable) {
            const CanvasRect box = start.CanvasBox();
            ASSERT_EQ(w.engine->ButtonAt(box.left + box.width / 2, box.bottom + box.height / 2), &start)
                << "frame " << frame;
        }
    }
    EXPECT_GT(framesChecked, 9 * 60) << "fireworks for about ten seconds";
    EXPECT_GT(burstsSeen, 60) << "bursts among them";
}

}  // namespace
}  // namespace topple::testing
