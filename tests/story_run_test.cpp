// A new player's whole story run through the headless protocol, from the
// start-up scene to the game clear: taps only, with `set` used only to make
// each bout one round long. The screens, texts, stored keys and music are
// checked on the way.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "frontends/common/game.h"
#include "frontends/headless/protocol.h"
#include "state/shared_state.h"

namespace topple::testing {
namespace {

using nlohmann::json;

struct StoryRunGame {
    std::unique_ptr<Engine> engine;
    std::unique_ptr<HeadlessSession> session;

    explicit StoryRunGame(uint64_t seed) {
        ResetSharedState();
        Options o;
        o.seed = seed;
        o.seedGiven = true;
        o.language = "en";
        o.now = LocalDateTime{2026, 12, 24, 10, 0, 0};
        engine = MakeGameEngine(o, nullptr, std::make_unique<MemoryStoreBackend>());
        session = std::make_unique<HeadlessSession>(*engine);
    }
    json Ask(const std::string& line) {
        bool quit = false;
        return json::parse(session->Handle(line, quit));
    }
    std::string Scene() { return Ask("scene")["scene"]; }
    json State() { return Ask("state")["state"]; }
    json Store() { return Ask("store")["store"]; }
    // Runs frames; a full-screen ad that opens meanwhile is closed by the
    // player, as one would.
    void Frames(int n) {
        const json a = Ask("frames " + std::to_string(n));
        if (a.contains("fullScreenAd")) ASSERT_EQ(Ask("ad-close")["ok"], true);
        ASSERT_TRUE(a["ok"] == true || a.contains("fullScreenAd")) << a.dump();
    }
    // Steps until `scene` is on, at most `seconds` of game time.
    bool Until(const std::string& scene, int seconds = 10) {
        for (int f = 0; f < seconds * 12; ++f) {
            if (Scene() == scene) return true;
            Frames(5);
        }
        return Scene() == scene;
    }
    bool Shown(const std::string& object) {
        const json o = Ask("object " + object);
        return o["ok"] == true && o["object"]["active"] == true;
    }
    void Tap(const std::string& target) {
        const json a = Ask("tap " + target);
        ASSERT_EQ(a["ok"], true) << target << ": " << a.dump();
    }
    std::string Text(const std::string& object) { return Ask("object " + object)["object"]["text"]; }
    json Music() { return Ask("audio")["music"]; }
};

bool Plays(const json& music, const std::string& clip) {
    for (const json& m : music)
        if (m == clip) return true;
    return false;
}

TEST(StoryRun, ANewPlayerPlaysFromTheStartUpSceneToTheGameClear) {
    StoryRunGame r(4);
    EXPECT_EQ(r.Scene(), "PreLoad");
    ASSERT_TRUE(r.Until("Title"));
    r.Frames(5);
    EXPECT_TRUE(Plays(r.Music(), "HomeBGM"));
    EXPECT_EQ(r.Text("CoinText"), "2000");

    // Story: no stored run, straight to the character select.
    r.Tap("StoryBtn");
    ASSERT_TRUE(r.Until("PlayerSelect"));
    r.Frames(5);
    r.Tap("PlayerIcon0");  // highlight
    r.Tap("PlayerIcon0");  // confirm
    ASSERT_TRUE(r.Until("DifficultySelect"));
    r.Frames(5);
    EXPECT_TRUE(Plays(r.Music(), "HomeBGM")) << "the title music plays through the selects";
    // A new player has only the easiest difficulty, which leads through the
    // tutorial first.
    r.Tap("DifficultyBtn1");
    ASSERT_TRUE(r.Until("Tutorial"));
    for (int i = 0; i < 600 && r.Scene() == "Tutorial"; ++i) {
        r.Frames(5);
        const json shown = r.Ask("buttons");
        for (const json& b : shown["buttons"])
            if (b["interactable"] == true && r.Scene() == "Tutorial") r.Ask("tap " + b["object"].get<std::string>());
    }
    EXPECT_EQ(r.Store()["TUTORIAL"], 1);
    ASSERT_EQ(r.Scene(), "Hub");
    EXPECT_EQ(r.State()["EnemyHand.Difficulty"], 1);

    int coins = r.Store().value("COIN", 2000);
    for (int stage = 1; stage <= 7; ++stage) {
        ASSERT_EQ(r.Scene(), "Hub") << "stage " << stage;
        EXPECT_EQ(r.Text("StageText"), stage == 7 ? "Final Stage" : "Stage " + std::to_string(stage));
        r.Frames(1);
        EXPECT_TRUE(r.Music().empty()) << "the hub is silent";
        ASSERT_TRUE(r.Until("Main"));
        // The fight: one round decides the bout; the computer is held, the
        // human presses once and wins the time-up judgement.
        ASSERT_EQ(r.Ask("computer off")["ok"], true);
        ASSERT_EQ(r.Ask("set Main.player1Point 1")["ok"], true);
        for (int f = 0; f < 300 && r.State()["Main.startFlag"] != true; ++f) r.Frames(1);
        r.Frames(2);
        EXPECT_TRUE(Plays(r.Music(), stage % 2 ? "BattleBGM1" : "BattleBGM2")) << "stage " << stage;
        r.Tap("AtkBtn");
        // Time-up, the judgement, the banner and the result screen's buttons.
        for (int f = 0; f < 60 * 45 && !r.Shown("ClearBtns"); f += 10) r.Frames(10);
        ASSERT_TRUE(r.Shown("ClearBtns")) << "stage " << stage;
        EXPECT_EQ(r.Text("StageClearText"), stage == 7 ? "Game Clear!" : "Stage Clear!");
        const json store = r.Store();
        EXPECT_GT(store.value("COIN", 0), coins) << "a won bout pays coins";
        coins = store.value("COIN", 0);
        EXPECT_EQ(store.value("TOTALSTAGE", 0), stage);
        if (stage < 7) {
            EXPECT_EQ(store.value("STAGECOUNT", 0), stage + 1) << "the run is stored to resume";
            EXPECT_EQ(store.value("SELECTPLAYER", -1), 0);
            r.Tap("NextBtn");
            ASSERT_TRUE(r.Until("Hub"));
        }
    }
    // The game clear: at the easiest difficulty this seed's draw gives no
    // extra stage, so the run is complete.
    const json store = r.Store();
    EXPECT_EQ(store.value("CLEAREDDIF", 0), 1);
    EXPECT_EQ(store.value("EXCOUNT", 0), 1);
    EXPECT_GT(store.value("BESTSCORE", 0.0), 0.0);
    EXPECT_FALSE(store.contains("STAGECOUNT")) << "a completed run is no longer offered";
    EXPECT_FALSE(r.Shown("NextBtn"));
    r.Tap("GameClearHomeBtn");
    ASSERT_TRUE(r.Until("Title"));
    r.Frames(5);
    EXPECT_TRUE(Plays(r.Music(), "HomeBGM"));
    EXPECT_EQ(r.Text("CoinText"), std::to_string(coins));
}

}  // namespace
}  // namespace topple::testing
