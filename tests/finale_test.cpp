// The moments rounds, bouts, runs and purchases end on: the winner's
// victory pose and cheer, the time-up whistle and the judgement's counts,
// the stage and score of a game over, the extra stage's last line and its
// fireworks beside the rectangle ad, and a fighter's unlock. All of it is
// what a player sees and hears: the fight and its timeline are the same
// with it and without.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "scene_world.h"
#include "match/fight_hash.h"
#include "monetisation/ads_manager.h"
#include "platform/ad_boxes.h"
#include "platform/render/shapes.h"
#include "presentation/art/art.h"
#include "presentation/unlock_flourish.h"
#include "presentation/victory_pose.h"

namespace topple::testing {
namespace {

// The angle an object is drawn at, on the screen, in [0, 360).
float DrawnAngle(const GameObject& o) {
    const Affine m = o.DrawMatrix();
    return NormalizeAngle(std::atan2(m.b, m.a) * 180.f / kPi);
}
bool Near(float a, float b, float within) { return std::fabs(ShortestDelta(a, b)) <= within; }

int Count(const std::vector<std::string>& played, const std::string& clip) {
    return static_cast<int>(std::count(played.begin(), played.end(), clip));
}

// The rig's parts of a hand, from the foot down to the glove.
std::vector<GameObject*> Parts(HandCore& h) { return {h.foot, h.body, h.zyouwan, h.zenwan, &h.gameObject()}; }

// What the fight holds of a rig: every part's own transform.
std::vector<float> Transforms(HandCore& h) {
    std::vector<float> out;
    for (GameObject* p : Parts(h))
        out.insert(out.end(), {p->LocalAngle(), p->localPosition.x, p->localPosition.y});
    return out;
}

// --- The winner's pose -----------------------------------------------------------

// Each match kind, either seat winning with its body left leaning far
// back, decided at time-up (its banner at once): the winner is drawn upright
// with its glove up, while every part keeps its own angle and place.
TEST(VictoryPose, TheWinnerIsDrawnUprightWithItsGloveRaisedAndTheRigKeepsItsTilt) {
    struct Case {
        const char* name;
        bool versus;
        int winner;  // seat index
        bool reduceMotion;
    } cases[] = {
        {"the story's human", false, 0, false},
        {"the story's computer", false, 1, false},
        {"player 1", true, 0, false},
        {"player 2", true, 1, false},
        {"the story's human, reduce motion", false, 0, true},
        {"player 2, reduce motion", true, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FightWorld story;
        VersusWorld versus;
        SceneWorld& w = c.versus ? static_cast<SceneWorld&>(versus) : story;
        w.engine->reduceMotion = c.reduceMotion;
        if (c.versus) {
            versus.LoadAndFight();
        } else {
            story.LoadAndFight();
            story.Passive();
        }
        auto hand = [&](int seat) -> HandCore& {
            if (c.versus) return seat == 0 ? static_cast<HandCore&>(versus.P()) : versus.E();
            return seat == 0 ? static_cast<HandCore&>(story.P()) : story.E();
        };
        HandCore& winner = hand(c.winner);
        HandCore& loser = *winner.opponent;
        const float toward = -winner.side().leanSign;
        const float upright = winner.player->Angle();
        // Leaning far back, as a fighter may stand when the round ends.
        winner.body->SetLocalAngle(-toward * 40.f);
        (c.versus ? Shared().VSMain.startFlag : Shared().Main.startFlag) = false;
        const std::vector<float> before = Transforms(winner);
        w.engine->audio.TakePlayed();
        EXPECT_EQ(VictoryPose::Of(winner), nullptr);
        for (GameObject* p : Parts(winner)) EXPECT_FALSE(p->drawnPose.has_value()) << p->name();

        loser.StartLose(true);
        VictoryPose* pose = VictoryPose::Of(winner);
        ASSERT_NE(pose, nullptr) << "posed as its banner shows";
        EXPECT_EQ(VictoryPose::Of(loser), nullptr);
        EXPECT_EQ(Count(w.engine->audio.TakePlayed(), "cheerSE"), 1);
        if (c.reduceMotion) {
            EXPECT_FALSE(pose->Moving()) << "stood still at once";
            EXPECT_TRUE(Near(DrawnAngle(*winner.body), upright, 0.01f));
        }
        float highest = 0;
        for (int f = 0; f < static_cast<int>(VictoryPose::kLength * 60) + 2; ++f) {
            w.Frames(1);
            highest = std::max(highest, winner.foot->drawnPose->shift.y);
            ASSERT_EQ(Transforms(winner), before) << "frame " << f << ": only the drawing moves";
        }
        EXPECT_EQ(highest > 0, !c.reduceMotion) << "it hops unless motion is reduced";
        EXPECT_FALSE(pose->Moving()) << "nothing left to do each frame";
        EXPECT_TRUE(Near(DrawnAngle(*winner.body), upright, 0.01f)) << DrawnAngle(*winner.body);
        EXPECT_TRUE(Near(DrawnAngle(*winner.zyouwan), upright + toward * VictoryPose::kUpperArm, 0.01f));
        EXPECT_TRUE(Near(DrawnAngle(winner.gameObject()), upright + toward * VictoryPose::kGlove, 0.01f));
        EXPECT_TRUE(Near(winner.body->Angle(), upright - toward * 40.f, 0.01f)) << "the rig keeps its tilt";
        EXPECT_EQ(Count(w.engine->audio.TakePlayed(), "cheerSE"), 0) << "one cheer";
    }
}

// The pose of a round lasts until the scene ends: the next round's winner
// stands as the fight left it until it wins.
TEST(VictoryPose, EndsWithTheRoundsScene) {
    FightWorld w;
    w.LoadAndFight();
    w.Passive();
    w.S().startFlag = false;
    w.E().StartLose(true);
    ASSERT_NE(VictoryPose::Of(w.P()), nullptr);
    ASSERT_TRUE(w.UntilLoad(400)) << "the next round";
    w.Frames(1);
    EXPECT_EQ(VictoryPose::Of(w.P()), nullptr);
    EXPECT_FALSE(w.Obj("PBody").drawnPose.has_value());
}

// --- The same fight with the endings and without -------------------------------

// What the match shows and does each frame, fight and timeline: the fight's
// hash, the scene and its loads, and which of its banners show.
struct FrameRecord {
    uint64_t hash;
    std::string scene;
    uint64_t loads;
    std::string banners;
    bool operator==(const FrameRecord&) const = default;
};

std::string Banners(const SceneWorld& w) {
    std::string out;
    for (const char* b : {"RoundText", "FightText", "TimeUpText", "JudgeText", "P1WinnerText", "P2WinnerText",
                          "StageClearText", "GameOverText"}) {
        const GameObject* o = w.engine->FindIncludingInactive(b);
        out += o && o->ActiveInHierarchy() ? '1' : '0';
    }
    return out;
}

enum class Endings { Shown, ReducedMotion, Stripped };

// A story bout of rounds decided at time-up (the first: the computer holds
// still) and by falls, from its first round until after its result has led
// on, frame by frame.
std::vector<FrameRecord> PlayStoryBout(Endings endings) {
    FightWorld w({.seed = 4});
    Shared().EnemyHand.Difficulty = 1;
    Shared().Main.stageCount = 2;
    Shared().PlayerSelect.selectedPlayer = 6;
    w.engine->reduceMotion = endings == Endings::ReducedMotion;
    w.Load();
    std::vector<FrameRecord> out;
    for (int f = 1; f <= 4200; ++f) {
        if (w.engine->sceneName() == "Main") {
            if (f == 2) w.Passive();
            if (f % 45 == 0) w.Press(f % 4 == 0 ? "AtkBtn" : "AvoidBtn");
        }
        w.Frames(1);
        if (w.engine->sceneName() != "Main") {
            out.push_back({0, w.engine->sceneName(), w.engine->sceneLoads(), ""});
            continue;
        }
        if (endings == Endings::Stripped)
            for (HandCore* h : {static_cast<HandCore*>(&w.P()), static_cast<HandCore*>(&w.E())}) {
                if (VictoryPose* pose = VictoryPose::Of(*h)) pose->enabled = false;
                for (GameObject* p : Parts(*h)) p->drawnPose.reset();
            }
        out.push_back({FightHash(*w.engine, w.P(), w.E()), "Main", w.engine->sceneLoads(), Banners(w)});
    }
    return out;
}

TEST(Endings, TheFightAndItsTimelineAreTheSameWithThemAndWithout) {
    const std::vector<FrameRecord> shown = PlayStoryBout(Endings::Shown);
    int judged = 0, posedWins = 0;
    for (size_t i = 1; i < shown.size(); ++i) {
        judged += shown[i].banners[3] == '1' && shown[i - 1].banners[3] == '0';
        posedWins += (shown[i].banners[4] == '1' && shown[i - 1].banners[4] == '0') ||
                     (shown[i].banners[5] == '1' && shown[i - 1].banners[5] == '0');
    }
    ASSERT_GE(judged, 1) << "a round judged at time-up";
    ASSERT_GE(posedWins, 2) << "rounds won, and their winners posed";
    for (Endings other : {Endings::ReducedMotion, Endings::Stripped}) {
        const std::vector<FrameRecord> played = PlayStoryBout(other);
        ASSERT_EQ(played.size(), shown.size());
        for (size_t i = 0; i < shown.size(); ++i)
            ASSERT_EQ(played[i], shown[i]) << "frame " << i + 1 << (other == Endings::Stripped ? ", stripped" : "");
    }
}

// --- Time-up ------------------------------------------------------------------

// The whistle sounds in the frame the timer runs out, and the judgement
// shows the counts it weighs: the story's under its banner, the left
// fighter's first; the two-player match's on each player's plate, their own
// first.
TEST(TimeUp, TheWhistleSoundsAndTheJudgementShowsTheCountsItWeighs) {
    struct Case {
        bool versus;
        const char* language;
        int left, right;  // the counts the judgement weighs
        // Each text and what it reads.
        std::vector<std::pair<const char*, std::string>> texts;
    } cases[] = {
        {false, "en", 12, 9, {{"JudgeCounts", "Moves  12 \u2013 9"}}},
        {false, "ja", 3, 17, {{"JudgeCounts", "手数  3 \u2013 17"}}},
        {true, "en", 5, 7,
         {{"JudgeTextP1Label", "Judge!  5 \u2013 7"}, {"JudgeTextP2Label", "Judge!  7 \u2013 5"}}},
        {true, "ja", 20, 4,
         {{"JudgeTextP1Label", "判定！  20 \u2013 4"}, {"JudgeTextP2Label", "判定！  4 \u2013 20"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.versus ? "two-player " : "story ") + c.language);
        FightWorld story({.language = c.language});
        VersusWorld versus({.language = c.language});
        SceneWorld& w = c.versus ? static_cast<SceneWorld&>(versus) : story;
        int& left = c.versus ? Shared().VSPlayerHand.judgeCount : Shared().PlayerHand.judgeCount;
        int& right = c.versus ? Shared().VSEnemyHand.judgeCount : Shared().EnemyHand.judgeCount;
        if (c.versus) {
            versus.LoadAndFight();
        } else {
            story.LoadAndFight();
            story.Passive();
        }
        left = c.left;
        right = c.right;
        GameObject& timeUp = w.Obj("TimeUpText");
        GameObject& judge = w.Obj("JudgeText");
        w.engine->audio.TakePlayed();
        while (!timeUp.activeSelf()) {
            ASSERT_EQ(Count(w.engine->audio.TakePlayed(), "timeUpSE"), 0) << "not before the time is up";
            ASSERT_LT(w.engine->time.frameCount, 40u * 60) << "the time ran out";
            w.Frames(1);
        }
        EXPECT_EQ(Count(w.engine->audio.TakePlayed(), "timeUpSE"), 1) << "in the frame the time-up banner shows";
        ASSERT_TRUE(w.Until([&] { return judge.activeSelf(); }, 200));
        for (const auto& [name, text] : c.texts) {
            EXPECT_TRUE(w.Shown(name)) << name;
            EXPECT_EQ(w.Text(name), text) << name;
        }
        // Until the judgement, the counts stand as shown.
        while (judge.activeSelf()) {
            ASSERT_EQ(left, c.left);
            ASSERT_EQ(right, c.right);
            w.Frames(1);
        }
        for (const auto& [name, text] : c.texts) EXPECT_FALSE(w.Shown(name)) << name << " goes with its banner";
        EXPECT_EQ(Count(w.engine->audio.TakePlayed(), "timeUpSE"), 0) << "one whistle";
    }
}

// --- Game over ------------------------------------------------------------------

TEST(GameOver, ShowsTheStageTheRunReachedAndItsScoreFromBeforeTheReset) {
    struct Case {
        int stage;
        float score;
        const char* language;
        bool continueOffered;  // and declined
        std::string reads;
    } cases[] = {
        {3, 4520, "en", false, "Stage 3\nScore: 4520"},
        {7, 12345.6f, "en", false, "Final Stage\nScore: 12346"},
        {8, 800, "ja", false, "エクストラステージ\nスコア: 800"},
        {2, 999, "en", true, "Stage 2\nScore: 999"},
        {5, 0, "ja", true, "ステージ 5\nスコア: 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reads);
        FightWorld w({.language = c.language});
        w.S().stageCount = c.stage;
        w.S().score = c.score;
        w.S().player2Point = 1;
        w.S().roundCount = 1;
        if (c.continueOffered) {
            // A video to continue for is loaded.
            const std::string& unit = w.engine->settings.rewardedAdUnitId;
            w.engine->ads.LoadRewarded(unit);
            w.ads->Script(AdEvent{AdEventKind::Loaded, unit});
        }
        w.LoadAndFight();
        w.Passive();
        w.S().startFlag = false;
        w.P().StartLose(true);
        ASSERT_TRUE(w.Until([&] { return w.Shown(c.continueOffered ? "ContiModal" : "GameOverText"); }, 300));
        if (c.continueOffered) {
            EXPECT_FALSE(w.Shown("GameOverScore"));
            ASSERT_TRUE(w.Press("ContiNOBtn"));
        }
        ASSERT_TRUE(w.Shown("GameOverScore"));
        EXPECT_EQ(w.Text("GameOverScore"), c.reads);
        EXPECT_EQ(w.S().stageCount, 1) << "the run was reset first";
        EXPECT_EQ(w.S().score, 0.f);
    }
}

// --- The extra stage ------------------------------------------------------------

// Whether two boxes share any area.
bool Overlap(const CanvasRect& a, const CanvasRect& b) {
    return a.left < b.right() && b.left < a.right() && a.bottom < b.top() && b.bottom < a.top();
}

// The box on the canvas of everything a sprite item draws (its shapes and
// their outlines), through its transform.
CanvasRect DrawnBox(const DrawItem& it) {
    const SpriteArt* art = ArtLibrary::Get().Find(it.sprite);
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    auto take = [&](float x, float y, float r) {
        x0 = std::min(x0, x - r), x1 = std::max(x1, x + r);
        y0 = std::min(y0, y - r), y1 = std::max(y1, y + r);
    };
    for (const Shape& s : art->shapes) {
        const float o = s.outline;
        if (s.kind == Shape::Kind::Polygon)
            for (const Point& p : s.points) take(p.x, p.y, o);
        else if (s.kind == Shape::Kind::Capsule) {
            take(s.cx, s.cy, s.radius + o);
            take(s.x2, s.y2, s.radius + o);
        } else {
            take(s.cx - s.rx, s.cy - s.ry, o);
            take(s.cx + s.rx, s.cy + s.ry, o);
        }
    }
    float bx0 = 1e9f, by0 = 1e9f, bx1 = -1e9f, by1 = -1e9f;
    for (float x : {x0, x1})
        for (float y : {y0, y1}) {
            float px, py;
            it.xf.Apply(x, y, px, py);
            bx0 = std::min(bx0, px), bx1 = std::max(bx1, px);
            by0 = std::min(by0, py), by1 = std::max(by1, py);
        }
    return {bx0, by0, bx1 - bx0, by1 - by0};
}

// A won bout of `stage` on a screen of w x h pixels, to its result.
struct Finale {
    FightWorld w;
    Finale(int stage, int difficulty, int screenW = 720, int screenH = 1280, const char* language = "en")
        : w({.language = language}) {
        RegisterGameArt();
        w.engine->SetScreen(screenW, screenH, {0, 0, static_cast<float>(screenW), static_cast<float>(screenH)});
        w.S().stageCount = stage;
        Shared().EnemyHand.Difficulty = difficulty;
        w.S().player1Point = 1;
        w.S().roundCount = 1;
        w.LoadAndFight();
        w.Passive();
        w.S().startFlag = false;
        w.E().StartLose(true);
    }
};

TEST(ExtraStage, ItsWinSaysEveryStageIsClearedUnderTheRibbonAboveTheRectangleAd) {
    struct Case {
        int stage, difficulty;
        const char* language;
        const char* line;  // nullptr: none
    } cases[] = {
        {8, 3, "en", "Every stage cleared!"},
        {8, 5, "ja", "全ステージクリア！"},
        {7, 6, "en", nullptr},  // the game clear, no extra stage
        {7, 5, "en", nullptr},  // the game clear that opens it
        {4, 3, "en", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stage) + " " + c.language);
        Finale f(c.stage, c.difficulty, 720, 1280, c.language);
        FightWorld& w = f.w;
        ASSERT_TRUE(w.Until([&] { return w.Shown("StageClearText"); }, 300));
        w.Frames(2 * 60 + 2);  // the result screen and its rectangle ad
        ASSERT_TRUE(AdsManager::Get(*w.engine).rectanManager->shown());
        EXPECT_EQ(w.Shown("AllClearText"), c.line != nullptr);
        if (!c.line) continue;
        EXPECT_EQ(w.Text("AllClearText"), c.line);
        const CanvasRect line = w.Obj("AllClearText").CanvasBox(), ribbon = w.Obj("StageClearText").CanvasBox();
        const CanvasRect mrec = MrecAdBox();
        EXPECT_GE(line.bottom, mrec.top()) << "above the rectangle ad";
        EXPECT_LT(line.top(), ribbon.top()) << "under the ribbon";
        EXPECT_GE(line.top(), ribbon.bottom) << "tucked under the ribbon's tails, not over its text";
        EXPECT_LT(line.top() - ribbon.bottom, 20.f);
        EXPECT_LE(ribbon.top(), w.engine->SafeRect().top());
    }
}

// The fireworks of a run's end go up and burst beside the rectangle ad the
// result screen shows, on a screen of the canvas's shape and a taller one:
// nothing of any of them is ever drawn where the ad is.
TEST(ExtraStage, TheFireworksAreNeverWhereTheRectangleAdIs) {
    struct Case {
        int stage, difficulty, w, h;
    } cases[] = {{8, 3, 720, 1280}, {8, 3, 780, 1688}, {7, 6, 720, 1280}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stage) + " at " + std::to_string(c.w) + " x " + std::to_string(c.h));
        Finale f(c.stage, c.difficulty, c.w, c.h);
        const CanvasRect mrec = MrecAdBox();
        int bursts = 0, rockets = 0, framesWithAd = 0;
        for (int frame = 0; frame < 13 * 60; ++frame) {
            f.w.Frames(1);
            framesWithAd += AdsManager::Get(*f.w.engine).rectanManager->shown();
            for (const DrawItem& it : f.w.engine->BuildDrawList().items) {
                if (it.sprite.rfind("hanabi_", 0) != 0 || it.color.a <= 0) continue;
                bursts += it.sprite.rfind("hanabi_burst", 0) == 0;
                rockets += it.sprite == "hanabi_rocket";
                ASSERT_FALSE(Overlap(DrawnBox(it), mrec)) << it.sprite << " at frame " << frame;
            }
        }
        EXPECT_GT(framesWithAd, 8 * 60) << "the ad showed through the fireworks";
        EXPECT_GT(bursts, 20 * 60) << "bursts seen";
        EXPECT_GT(rockets, 10 * 30) << "rockets seen";
    }
}

// --- A fighter bought -------------------------------------------------------------

TEST(Unlock, ABoughtFighterShinesAndItsLockFallsAwayWithASoundOfItsOwn) {
    for (bool reduceMotion : {false, true}) {
        SCOPED_TRACE(reduceMotion ? "reduce motion" : "motion");
        SelectWorld w;
        w.StoreInt("COIN", 2500);
        w.engine->reduceMotion = reduceMotion;
        w.Open("PlayerSelect");
        ASSERT_TRUE(w.Lock(3));
        ASSERT_TRUE(w.Lock(3));
        ASSERT_TRUE(w.Shown("ModalPanel"));
        EXPECT_EQ(w.engine->FindIncludingInactive("FallingLock"), nullptr);
        w.engine->audio.TakePlayed();
        GameObject& tile = w.Obj("PlayerIcon3");
        const Vec3 lockAt = w.Obj("PlayerLockIcon3").Position();

        ASSERT_TRUE(w.Press("ModalOKBtn"));
        EXPECT_EQ(w.engine->audio.TakePlayed(), std::vector<std::string>{"unlockSE"}) << "its sound, no click besides";
        GameObject& cover = w.Obj("FallingLock");
        GameObject& shine = w.Obj("UnlockShine");
        EXPECT_EQ(cover.Position(), lockAt) << "where the lock was";
        EXPECT_EQ(shine.Position(), tile.Position());
        EXPECT_FALSE(w.Shown("PlayerLockIcon3"));
        const CanvasRect box = tile.CanvasBox();
        EXPECT_EQ(w.engine->ButtonAt(box.left + box.width / 2, box.bottom + box.height / 2), &tile)
            << "nothing of it takes a touch";

        const float shineFrom = shine.localScale.x;
        w.Frames(30);
        EXPECT_EQ(shine.localScale.x > shineFrom, !reduceMotion) << "the shine grows unless motion is reduced";
        if (reduceMotion) {
            EXPECT_EQ(cover.Position(), lockAt) << "it fades where it was";
            EXPECT_EQ(cover.image->color.a, 0.f) << "gone by now";
        } else {
            EXPECT_LT(cover.Position().y, lockAt.y - 40) << "it falls";
            EXPECT_GT(cover.image->color.a, 0.f);
        }
        w.Frames(static_cast<int>(UnlockFlourish::kLength * 60) - 30 + 2);
        EXPECT_EQ(w.engine->FindIncludingInactive("FallingLock"), nullptr) << "gone after";
        EXPECT_EQ(w.engine->FindIncludingInactive("UnlockShine"), nullptr);
        EXPECT_TRUE(w.Interactable("PlayerIcon3"));
    }
}

TEST(Unlock, APurchaseRefusedClicksAndShowsNothing) {
    SelectWorld w;
    w.StoreInt("COIN", 2499);
    w.Open("PlayerSelect");
    ASSERT_TRUE(w.Lock(2));
    ASSERT_TRUE(w.Lock(2));
    w.engine->audio.TakePlayed();
    ASSERT_TRUE(w.Press("ModalOKBtn"));
    EXPECT_EQ(w.engine->audio.TakePlayed(), std::vector<std::string>{"click"});
    EXPECT_TRUE(w.Shown("NGText"));
    EXPECT_EQ(w.engine->FindIncludingInactive("FallingLock"), nullptr);
    EXPECT_EQ(w.engine->FindIncludingInactive("UnlockShine"), nullptr);
}

}  // namespace
}  // namespace topple::testing
