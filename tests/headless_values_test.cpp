// Values from the headless protocol: `set` and `store-set` take only what
// their type holds, the game's arithmetic on every settable value stays in
// range, and a screenshot that cannot be written is an error.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "scene_world.h"
#include "frontends/headless/protocol.h"
#include "presentation/art/art.h"
#include "state/shared_state.h"

namespace topple {
namespace {

using nlohmann::json;

json Ask(HeadlessSession& s, const std::string& line) {
    bool quit = false;
    return json::parse(s.Handle(line, quit));
}

TEST(HeadlessValues, SetAndStoreSetRefuseValuesTheirTypeCannotHold) {
    testing::FightWorld w;
    HeadlessSession s(*w.engine);
    struct Case {
        const char* line;
        bool ok;
    } cases[] = {
        {"set Main.stageCount 2147483647", true},
        {"set Main.stageCount -2147483648", true},
        {"set Main.stageCount 2147483648", false},
        {"set Main.stageCount -2147483649", false},
        {"set Main.stageCount 18446744073709551615", false},  // not -1
        {"set Main.stageCount 99999999999999999999999", false},
        {"set Main.score 3.4e38", true},
        {"set Main.score -3.4e38", true},
        {"set Main.score 1e-50", true},
        {"set Main.score 7", true},
        {"set Main.score 1e39", false},
        {"set Main.score -1e39", false},
        {"set Main.score 1e400", false},
        {"set Main.score 18446744073709551615", true},
        {"store-set COIN 2147483647", true},
        {"store-set COIN -2147483648", true},
        {"store-set COIN 2147483648", false},
        {"store-set COIN 18446744073709551615", false},
        {"store-set BEST 3.4e38", true},
        {"store-set BEST 1e39", false},
        {"store-set BEST -1e39", false},
        {"store-set BEST 1e400", false},
    };
    for (const Case& c : cases) {
        const MainState before = Shared().Main;
        const json a = Ask(s, c.line);
        EXPECT_EQ(a["ok"], c.ok) << c.line << " -> " << a.dump();
        if (!c.ok) {
            EXPECT_EQ(Shared().Main.stageCount, before.stageCount) << c.line;
            EXPECT_EQ(Shared().Main.score, before.score) << c.line;
        }
    }
    EXPECT_TRUE(std::isfinite(Shared().Main.score));
    EXPECT_EQ(w.engine->store.GetInt("COIN", 0), INT_MIN);
    EXPECT_FLOAT_EQ(w.engine->store.GetFloat("BEST", 0), 3.4e38f);
}

// Each value set to an end of its type, then a whole round played: nothing
// wraps or overflows (the sanitizer build stops on any that does), and the
// round comes out as the rules say.
TEST(HeadlessValues, ExtremeSharedValuesPlayThroughARound) {
    using testing::FightWorld;
    struct Case {
        const char* name;
        std::vector<std::string> beforeLoad;  // before the scene is loaded
        std::vector<std::string> inFight;     // once the fight is live
        std::function<void(FightWorld&)> afterIntro, afterRound;
        std::function<void(FightWorld&)> afterPresses = nullptr;
    } cases[] = {
        {"rounds at the top",
         {"set Main.roundCount 2147483647"},
         {},
         [](FightWorld& w) {
             EXPECT_EQ(w.S().roundCount, INT_MAX);
             EXPECT_EQ(w.Obj("RoundText").text->text, "Round2147483647");
         },
         nullptr},
        {"rounds at the bottom", {"set Main.roundCount -2147483648"}, {},
         [](FightWorld& w) { EXPECT_EQ(w.S().roundCount, INT_MIN + 1); }, nullptr},
        {"stage at the bottom", {"set Main.stageCount -2147483648"}, {},
         [](FightWorld& w) { EXPECT_EQ(w.Obj("EBody").sprite->sprite, "body1") << "the first stage's opponent"; },
         nullptr},
        {"stage at the top", {"set Main.stageCount 2147483647"}, {},
         [](FightWorld& w) { EXPECT_EQ(w.Obj("EBody").sprite->sprite, "body8") << "the last opponent"; }, nullptr},
        {"characters and difficulty at the ends",
         {"set PlayerSelect.selectedPlayer -2147483648", "set EnemyHand.Difficulty 2147483647"},
         {},
         [](FightWorld& w) { EXPECT_EQ(w.Obj("PBody").sprite->sprite, "body0"); },
         nullptr},
        {"characters at the top",
         {"set PlayerSelect.selectedPlayer 2147483647", "set EnemyHand.Difficulty -2147483648"},
         {},
         [](FightWorld& w) { EXPECT_EQ(w.Obj("PBody").sprite->sprite, "body8"); },
         nullptr},
        // The human wins on the judgement: one press against a held computer.
        {"player 1 points at the top",
         {"set Main.player1Point 2147483647"},
         {"computer off", "tap AtkBtn"},
         nullptr,
         [](FightWorld& w) {
             EXPECT_EQ(w.S().player1Point, 0) << "the bout is over";
             EXPECT_TRUE(w.Obj("ClearBtns").activeSelf()) << "and its result is shown";
         }},
        {"player 2 points at the top",
         {"set Main.player2Point 2147483647"},
         {"computer off", "set EnemyHand.JudgeCountE 1"},
         nullptr,
         [](FightWorld& w) { EXPECT_EQ(w.S().player2Point, 0) << "the bout is over and a new one starts"; }},
        {"the human's count at the top",
         {},
         {"computer off", "set PlayerHand.JudgeCountP 2147483647", "tap AtkBtn"},
         nullptr,
         [](FightWorld& w) { EXPECT_EQ(w.S().player1Point, 1) << "the busier fighter won"; }},
        // The computer acts and wins, by a topple or on the judgement.
        {"the computer's count at the top", {}, {"set EnemyHand.JudgeCountE 2147483647"}, nullptr,
         [](FightWorld& w) { EXPECT_EQ(w.S().player2Point, 1); }},
        // The strongest arm against a held computer: the human wins.
        {"attack power at the top",
         {},
         {"computer off", "set PlayerHand.atkPower 3.4e38", "tap AtkBtn"},
         nullptr,
         [](FightWorld& w) { EXPECT_EQ(w.S().player1Point, 1); }},
        {"attack power at the bottom", {}, {"set EnemyHand.atkPower -3.4e38", "tap AtkBtn"}, nullptr, nullptr},
        {"scores at the top",
         {},
         {"computer off", "set Main.teqDecline -3e38", "set Main.score 3e38", "set Main.stageTeqScore 3e38",
          "tap AtkBtn"},
         nullptr,
         [](FightWorld& w) {
             EXPECT_EQ(w.S().player1Point, 1);
             EXPECT_TRUE(std::isfinite(w.S().score)) << w.S().score;
             EXPECT_TRUE(std::isfinite(w.S().stageTeqScore)) << w.S().stageTeqScore;
         }},
        {"scores at the bottom",
         {},
         {"computer off", "set Main.teqDecline 3e38", "set Main.timeScore -3.4e38", "tap AtkBtn", "frames 40",
          "tap AtkBtn"},
         nullptr, nullptr,
         [](FightWorld& w) {
             EXPECT_TRUE(std::isfinite(w.S().teqScore)) << w.S().teqScore;
             EXPECT_TRUE(std::isfinite(w.S().timeScore)) << w.S().timeScore;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FightWorld w({.seed = 3});
        HeadlessSession s(*w.engine);
        for (const std::string& line : c.beforeLoad) ASSERT_EQ(Ask(s, line)["ok"], true) << line;
        ASSERT_EQ(Ask(s, "load Main")["ok"], true);
        Ask(s, "frames 90");  // the round text is up
        if (c.afterIntro) c.afterIntro(w);
        Ask(s, "frames " + std::to_string(testing::kIntroFrames - 90));
        ASSERT_TRUE(w.S().startFlag);
        for (const std::string& line : c.inFight) ASSERT_EQ(Ask(s, line)["ok"], true) << line;
        if (c.afterPresses) c.afterPresses(w);
        // Until the round is decided and the next scene is loaded, or a
        // won bout's result screen offers its buttons.
        const uint64_t loads = w.engine->sceneLoads();
        auto ended = [&] { return w.engine->sceneLoads() != loads || w.Obj("ClearBtns").activeSelf(); };
        for (int f = 0; f < 60 * 45 && !ended(); ++f) w.engine->Step();
        ASSERT_TRUE(ended()) << "the round ended";
        if (c.afterRound) c.afterRound(w);
    }
}

// A screenshot that cannot be written completely answers an error.
TEST(HeadlessValues, AScreenshotThatCannotBeWrittenIsAnError) {
    RegisterGameArt();  // a sprite without art is a programmer error
    Engine engine{EngineOptions{}};
    engine.RegisterScene("Blank", [](Engine& e) {
        GameObject& o = e.CreateObject("Square");
        o.sprite.emplace();
        o.sprite->sprite = "pedestal";
    });
    engine.LoadSceneNow("Blank");
    HeadlessSession s(engine);
    const std::string good = std::filesystem::temp_directory_path() / ("topple-shot-" + std::to_string(::getpid()) + ".png");
    struct Case {
        std::string path;
        bool ok;
    } cases[] = {
        {good, true},
        {"/dev/full", false},                         // the disk is full
        {"/no/such/folder/shot.png", false},          // a missing folder
        {"/proc/version", false},                     // a place that takes no writes
        {std::filesystem::temp_directory_path().string(), false},  // a folder
    };
    for (const Case& c : cases) {
        const json a = Ask(s, "screenshot " + c.path);
        EXPECT_EQ(a["ok"], c.ok) << c.path << " -> " << a.dump();
        if (!c.ok) EXPECT_TRUE(a["error"].is_string()) << c.path;
    }
    EXPECT_GT(std::filesystem::file_size(good), 100u);
    std::filesystem::remove(good);
}

}  // namespace
}  // namespace topple
