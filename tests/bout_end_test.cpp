// The end of a story bout, frame by frame, from the press that decides it
// to the next screen. At every moment, what a quit would keep (the store as
// it stands, saved on the way out) and what a kill would keep (the store as
// last saved) is the store before the bout or the store after it, never a
// mix: no free extra stage, no lost coins, no finished run coming back.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "scene_world.h"
#include "monetisation/ads_manager.h"
#include "state/save_data.h"

namespace topple::testing {
namespace {

enum class Way { Won, Lost, Declined, GaveUp };

struct Ending {
    const char* name;
    int stage, difficulty;
    Way way;
    bool extraStage = false;  // a game clear that grants the extra stage
};

// The keys that differ between two stores, for a failure's message.
std::string Diff(const StoreMap& a, const StoreMap& b) {
    std::ostringstream out;
    for (const auto& [key, value] : a)
        if (!b.count(key) || !(b.at(key) == value)) out << key << ' ';
    for (const auto& [key, value] : b)
        if (!a.count(key)) out << key << ' ';
    return out.str();
}

struct Played {
    StoreMap before, after;
    std::vector<StoreMap> quit, kill;  // one of each per frame and per press
    std::string endScene;
};

// Plays the deciding round of `c`'s bout and the screens after it.
Played Play(const Ending& c, uint64_t seed) {
    FightWorld w({.seed = seed});
    Store& store = w.engine->store;
    auto* memory = dynamic_cast<MemoryStoreBackend*>(&store.backend());
    Shared().EnemyHand.Difficulty = c.difficulty;
    Shared().PlayerSelect.selectedPlayer = 2;
    w.S().stageCount = c.stage;
    w.S().score = c.stage == 8 ? 0 : 1500;
    store.SetInt("COIN", 700);
    store.SetInt("TOTALSTAGE", 3);
    store.SetFloat("BESTSCORE", 100);
    store.SetInt("EXCOUNT", 1);
    if (c.stage > 1) SaveData::StoreRun(store, {c.stage, 1500, 2});
    store.Save();
    if (c.way == Way::Declined) {
        const std::string& unit = w.engine->settings.rewardedAdUnitId;
        w.engine->ads.LoadRewarded(unit);
        w.ads->Script(AdEvent{AdEventKind::Loaded, unit});
    }
    w.S().player1Point = 1;
    w.S().player2Point = 1;
    w.S().roundCount = 2;
    w.LoadAndFight();
    w.Passive();

    Played p;
    p.before = store.values();
    auto look = [&] {
        p.quit.push_back(store.values());
        p.kill.push_back(memory->saved);
    };
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            w.Frames(1);
            look();
        }
    };
    auto press = [&](const char* button) {
        const bool pressed = w.Press(button);
        look();
        return pressed;
    };
    auto until = [&](auto done, int maxFrames) {
        for (int f = 0; f < maxFrames && !done(); ++f) frames(1);
        return done();
    };
    auto shown = [&](const char* name) {
        const GameObject* o = w.engine->FindIncludingInactive(name);
        return o && o->ActiveInHierarchy();
    };
    const uint64_t loads = w.engine->sceneLoads();
    auto left = [&] { return w.engine->sceneLoads() != loads; };

    switch (c.way) {
    case Way::Won:
        // An attack, and the computer is tipped past its limit by it.
        EXPECT_TRUE(press("AtkBtn"));
        frames(20);
        w.EBody().Rotate(-70);
        EXPECT_TRUE(until([&] { return shown("StageClearText"); }, 600));
        EXPECT_TRUE(until([&] { return shown("ClearBtns") && shown("ScoreText"); }, 600));
        frames(260);  // a completed run's buttons come 2 s later
        if (shown("NextBtn"))
            EXPECT_TRUE(press("NextBtn"));
        else
            EXPECT_TRUE(press(shown("GameClearHomeBtn") ? "GameClearHomeBtn" : "HomeBtnObj"));
        break;
    case Way::Lost:
        w.P().StartLose(true);
        break;
    case Way::Declined:
        w.P().StartLose(true);
        EXPECT_TRUE(until([&] { return shown("ContiModal"); }, 600));
        EXPECT_TRUE(press("ContiNOBtn"));
        break;
    case Way::GaveUp:
        EXPECT_TRUE(until([&] { return shown("PauseBtn"); }, 60));
        EXPECT_TRUE(press("PauseBtn"));
        EXPECT_TRUE(press("PreExitBtn"));
        EXPECT_TRUE(press("ExitBtn"));
        break;
    }
    EXPECT_TRUE(until(left, 1200)) << "the next screen comes";
    frames(1);
    p.endScene = w.engine->sceneName();
    p.after = store.values();
    return p;
}

void CheckOutcome(const Ending& c, const Played& p) {
    const Store after = [&] {
        auto memory = std::make_unique<MemoryStoreBackend>();
        memory->saved = p.after;
        Store s(std::move(memory));
        return s;
    }();
    const bool won = c.way == Way::Won;
    const bool runGoesOn = won && (c.stage < 7 || c.extraStage);
    if (runGoesOn) {
        ASSERT_TRUE(SaveData::Run(after));
        EXPECT_EQ(SaveData::Run(after)->stageCount, c.stage + 1);
        EXPECT_EQ(SaveData::Run(after)->selectedPlayer, 2);
    } else {
        EXPECT_FALSE(SaveData::Run(after)) << "the run is over";
        for (const char* key : {"STAGECOUNT", "STAGESCORE", "SELECTPLAYER"}) EXPECT_FALSE(after.HasKey(key)) << key;
    }
    EXPECT_EQ(SaveData::TotalStage(after), won ? 4 : 3);
    if (won)
        EXPECT_GT(SaveData::Coins(after), 700) << "the bout's coins";
    else
        EXPECT_EQ(SaveData::Coins(after), 700);
    EXPECT_EQ(SaveData::ExCount(after), won && c.stage == 7 ? 2 : 1);
    if (won && c.stage == 7) EXPECT_EQ(SaveData::ClearedDifficulty(after), c.difficulty);
}

TEST(BoutEnd, EveryFrameKeepsTheStoreBeforeTheBoutOrAfterIt) {
    const Ending endings[] = {
        {"stage 1 clear", 1, 1, Way::Won},
        {"stage 2 clear", 2, 3, Way::Won},
        {"stage 3 clear", 3, 2, Way::Won},
        {"stage 4 clear", 4, 4, Way::Won},
        {"stage 5 clear", 5, 2, Way::Won},
        {"stage 6 clear", 6, 3, Way::Won},
        {"game clear with the extra stage", 7, 5, Way::Won, true},
        {"game clear without it", 7, 1, Way::Won, false},
        {"the extra stage won", 8, 2, Way::Won},
        {"game over", 4, 3, Way::Lost},
        {"game over on the extra stage", 8, 3, Way::Lost},
        {"a declined continue", 5, 3, Way::Declined},
        {"giving up", 3, 3, Way::GaveUp},
    };
    for (const Ending& c : endings) {
        SCOPED_TRACE(c.name);
        // A game clear grants the extra stage by chance: the first seed
        // that gives the wanted outcome.
        Played p;
        for (uint64_t seed = 1; seed <= 40; ++seed) {
            p = Play(c, seed);
            if (c.stage != 7 || p.after.count("STAGECOUNT") == static_cast<size_t>(c.extraStage)) break;
        }
        ASSERT_FALSE(p.quit.empty());
        EXPECT_NE(p.before, p.after) << "the bout changes the store";
        // The first moment that keeps a mix, if any, is reported.
        bool whole = true;
        for (size_t i = 0; i < p.quit.size() && whole; ++i)
            for (const auto* seen : {&p.quit[i], &p.kill[i]}) {
                whole = *seen == p.before || *seen == p.after;
                EXPECT_TRUE(whole) << (seen == &p.quit[i] ? "a quit" : "a kill") << " at step " << i
                                   << " keeps a mix; differs from before in: " << Diff(p.before, *seen)
                                   << "; from after in: " << Diff(p.after, *seen);
                if (!whole) break;
            }
        EXPECT_EQ(p.kill.back(), p.after) << "the next screen starts with all of it saved";
        CheckOutcome(c, p);
        const bool toHub = c.way == Way::Won && (c.stage < 7 || c.extraStage);
        EXPECT_EQ(p.endScene, toHub ? "Hub" : "Title");
    }
}

// --- Leaving the result screen --------------------------------------------------

TEST(BoutEnd, TheFirstWayOutOfTheResultScreenWins) {
    struct Case {
        const char* first;
        const char* second;
        const char* scene;
        int bannersHidden;
    } cases[] = {
        {"NextBtn", "HomeBtnObj", "Hub", 1},
        {"HomeBtnObj", "NextBtn", "Title", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        FightWorld w;
        Shared().EnemyHand.Difficulty = 3;
        w.S().stageCount = 3;
        w.S().player1Point = 1;
        w.S().roundCount = 1;
        w.LoadAndFight();
        w.Passive();
        w.S().startFlag = false;
        w.E().StartLose(true);
        w.Frames(120 + 120 + 1);
        ASSERT_TRUE(w.Obj("ClearBtns").activeSelf());
        ASSERT_TRUE(w.Press(c.first));
        w.Frames(2);
        w.Press(c.second);  // a second tap while the first fades
        const uint64_t loads = w.engine->sceneLoads();
        w.Frames(60);
        EXPECT_EQ(w.engine->sceneLoads(), loads + 1) << "one scene, once";
        EXPECT_EQ(w.engine->sceneName(), c.scene);
        EXPECT_EQ(w.ads->Count("HideBanner " + w.engine->settings.bannerAdUnitId), c.bannersHidden);
    }
}

}  // namespace
}  // namespace topple::testing
