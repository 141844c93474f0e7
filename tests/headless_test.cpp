// The headless protocol: one command in, exactly one line of JSON out.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "fight_world.h"
#include "frontends/headless/protocol.h"
#include "platform/engine.h"
#include "state/shared_state.h"

namespace topple {
namespace {

using nlohmann::json;

class Panel final : public Behaviour {
public:
    const char* ClassName() const override { return "Panel"; }
    std::vector<std::string> calls;
    void Awake() override {
        RegisterHandler("PushOkBtn", [this] { calls.push_back("ok"); });
        RegisterHandler("PickBtn", [this](std::optional<int> a) { calls.push_back("pick" + std::to_string(a.value_or(-1))); });
    }
};

struct Session {
    Engine engine{EngineOptions{}};
    Panel* panel = nullptr;
    HeadlessSession session{engine};
    Session() {
        ResetSharedState();
        engine.RegisterScene("Menu", [this](Engine& e) {
            GameObject& root = e.CreateUIObject("Menu");
            panel = &root.AddBehaviour<Panel>();
            auto button = [&](const char* name, const char* method, std::optional<int> arg) -> GameObject& {
                GameObject& b = e.CreateUIObject(name, &root);
                b.image.emplace();
                b.text.emplace();
                b.text->text = name;
                panel->BindButton(b, method, arg);
                return b;
            };
            button("OkBtn", "PushOkBtn", std::nullopt);
            button("Pick1", "PickBtn", 1);
            button("Pick2", "PickBtn", 2);
            button("Locked", "PushOkBtn", std::nullopt).button->interactable = false;
            button("Hidden", "PushOkBtn", std::nullopt).SetActive(false);
        });
        engine.LoadSceneNow("Menu");
    }
    json Ask(const std::string& line) {
        bool quit = false;
        const std::string answer = session.Handle(line, quit);
        EXPECT_EQ(answer.find('\n'), std::string::npos) << line;
        return json::parse(answer);
    }
};

TEST(Headless, TapByNameHandlerAndArgument) {
    Session s;
    struct Case {
        const char* line;
        bool ok;
        const char* errorOrCall;
    } cases[] = {
        {"tap OkBtn", true, "ok"},
        {"tap Pick2", true, "pick2"},
        {"tap PickBtn 1", true, "pick1"},
        {"tap Panel.PickBtn 2", true, "pick2"},
        {"tap PickBtn", false, "ambiguous"},
        {"tap PushOkBtn", false, "ambiguous"},  // OkBtn and the locked one are both shown
        {"tap Locked", false, "the button is not interactable"},
        {"tap Hidden", false, "the button is hidden"},
        {"tap Nothing", false, "no button matches \"Nothing\""},
        {"tap PickBtn x", false, "the argument of tap must be an int"},
        {"tap", false, "tap needs a target and an optional int argument"},
    };
    for (const Case& c : cases) {
        s.panel->calls.clear();
        const json a = s.Ask(c.line);
        EXPECT_EQ(a["ok"], c.ok) << c.line << " -> " << a.dump();
        if (c.ok) {
            EXPECT_EQ(s.panel->calls, std::vector<std::string>{c.errorOrCall}) << c.line;
        } else {
            EXPECT_EQ(a["error"], c.errorOrCall) << c.line;
            EXPECT_TRUE(s.panel->calls.empty()) << c.line;
        }
    }
}

TEST(Headless, TapOnAButtonWhoseHandlerIsMissingIsAnErrorAnswer) {
    Session s;
    GameObject& stray = s.engine.CreateUIObject("Stray");
    stray.image.emplace();
    s.panel->BindButton(stray, "PushGoneBtn");
    s.panel->BindButton(stray, "PushOkBtn");
    const json a = s.Ask("tap Stray");  // must not reach the engine as a fault of the game
    EXPECT_EQ(a["error"], "the button's handler Panel.PushGoneBtn is not registered");
    EXPECT_TRUE(s.panel->calls.empty()) << "nothing of the press happens";
}

TEST(Headless, ListsShownButtonsAndTextsInSceneOrder) {
    Session s;
    const json b = s.Ask("buttons")["buttons"];
    ASSERT_EQ(b.size(), 4u);
    EXPECT_EQ(b[0], json({{"object", "OkBtn"}, {"interactable", true}, {"handler", "Panel.PushOkBtn"}, {"arg", nullptr}}));
    EXPECT_EQ(b[2]["arg"], 2);
    EXPECT_EQ(b[3]["interactable"], false);
    const json t = s.Ask("texts")["texts"];
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[1], json({{"object", "Pick1"}, {"text", "Pick1"}}));
}

TEST(Headless, FramesSecondsAndAway) {
    Session s;
    EXPECT_EQ(s.Ask("frames 10")["frame"], 10);
    EXPECT_EQ(s.Ask("seconds 0.5")["frame"], 40);
    const double before = s.engine.LocalNowSeconds();
    EXPECT_EQ(s.Ask("away 3600")["ok"], true);
    EXPECT_DOUBLE_EQ(s.engine.LocalNowSeconds() - before, 3600);
    EXPECT_EQ(s.engine.time.frameCount, 40u) << "no frame runs while away";
    for (const char* bad : {"frames -1", "frames 1.5", "frames", "seconds abc", "away -2", "frames 99999999999"})
        EXPECT_EQ(s.Ask(bad)["ok"], false) << bad;
}

TEST(Headless, SetAndStoreTakeTypedValues) {
    Session s;
    EXPECT_EQ(s.Ask("set Main.stageCount 7")["ok"], true);
    EXPECT_EQ(Shared().Main.stageCount, 7);
    EXPECT_EQ(s.Ask("set Main.startFlag true")["ok"], true);
    EXPECT_TRUE(Shared().Main.startFlag);
    EXPECT_EQ(s.Ask("set Main.score 12.5")["ok"], true);
    EXPECT_FLOAT_EQ(Shared().Main.score, 12.5f);
    for (const char* bad : {"set Main.stageCount 1.5", "set Main.startFlag 1", "set Main.score \"x\"",
                            "set Nobody.nothing 1", "set Main.stageCount {", "set Main.stageCount"})
        EXPECT_EQ(s.Ask(bad)["ok"], false) << bad;
    const json st = s.Ask("state")["state"];
    EXPECT_EQ(st["Main.stageCount"], 7);
    EXPECT_EQ(st["EnemyHand.Difficulty"], 4);
    EXPECT_TRUE(st["Main.teqDecline"].is_number_float());

    EXPECT_EQ(s.Ask("store-set COIN 150")["ok"], true);
    EXPECT_EQ(s.Ask("store-set BESTSCORE 10.0")["ok"], true);
    EXPECT_EQ(s.Ask("store-set LASTTIME \"1/2/2026 3:04:05 PM\"")["ok"], true);
    EXPECT_EQ(s.Ask("store-set X true")["ok"], false);
    EXPECT_EQ(s.engine.store.GetInt("COIN", 0), 150);
    EXPECT_FLOAT_EQ(s.engine.store.GetFloat("BESTSCORE", 0), 10.f);
    bool quit = false;
    const std::string raw = s.session.Handle("store", quit);
    EXPECT_NE(raw.find("\"BESTSCORE\":10.0"), std::string::npos) << "floats keep their point: " << raw;
    EXPECT_EQ(s.Ask("store-delete COIN")["ok"], true);
    EXPECT_FALSE(s.Ask("store")["store"].contains("COIN"));
}

TEST(Headless, MalformedLinesAnswerErrorsAndTheSessionGoesOn) {
    Session s;
    for (const char* bad : {"", "   ", "bogus", "load NoSuchScene", "object NoSuchThing", "tap \xff\xfe", "\x01\x02"}) {
        const json a = s.Ask(bad);
        EXPECT_EQ(a["ok"], false) << bad;
        EXPECT_TRUE(a["error"].is_string());
    }
    EXPECT_EQ(s.Ask("scene")["scene"], "Menu");
    bool quit = false;
    s.session.Handle("quit", quit);
    EXPECT_TRUE(quit);
}

TEST(Headless, ObjectDescribesTransformSpriteAndText) {
    Session s;
    GameObject& o = s.engine.CreateObject("Body");
    o.sprite.emplace();
    o.sprite->sprite = "body3";
    o.SetAngle(-15);
    o.localPosition = {1, 2, 0};
    const json a = s.Ask("object Body")["object"];
    EXPECT_EQ(a["name"], "Body");
    EXPECT_EQ(a["sprite"], "body3");
    EXPECT_NEAR(a["angle"].get<double>(), 345, 1e-4);
    EXPECT_EQ(a["position"], json({1.0, 2.0, 0.0}));
    EXPECT_EQ(s.Ask("object Hidden")["object"]["active"], false);
}

// Play-testing a fight: the computer can be held, and a hand tells whether
// it is mid-action, so a test's press is never refused by chance.
TEST(Headless, TheComputerCanBeHeldAndAHandReportsItsAction) {
    testing::FightWorld w(5);
    HeadlessSession session(*w.engine);
    auto ask = [&](const std::string& line) {
        bool quit = false;
        return json::parse(session.Handle(line, quit));
    };
    w.Load();
    EXPECT_EQ(ask("computer")["computer"], "on");
    EXPECT_EQ(ask("computer off")["computer"], "off");
    EXPECT_EQ(ask("computer maybe")["error"], "computer takes on or off");
    ask("frames 121");
    ASSERT_TRUE(w.S().startFlag);
    ask("frames 600");
    EXPECT_EQ(Shared().EnemyHand.JudgeCountE, 0) << "a held computer never acts";
    EXPECT_EQ(ask("object Ehand")["object"]["hand"]["doing"], false);
    ASSERT_EQ(ask("tap AtkBtn")["ok"], true);
    json hand = ask("object Phand")["object"]["hand"];
    EXPECT_EQ(hand["doing"], true);
    EXPECT_EQ(hand["counter"], true);
    EXPECT_EQ(hand["damaging"], false);
    EXPECT_EQ(hand["toppled"], false);
    EXPECT_FALSE(ask("object AtkBtn")["object"].contains("hand"));
    ask("frames 40");
    EXPECT_EQ(ask("object Phand")["object"]["hand"]["doing"], false) << "an attack takes about 0.6 s";
    EXPECT_EQ(ask("computer on")["computer"], "on");
    ask("frames 600");
    EXPECT_GT(Shared().EnemyHand.JudgeCountE + w.S().player1Point + w.S().player2Point, 0);
}

// The real binary: stdout carries nothing but answers; bad command lines
// end with code 2; the store is saved at the end of input.
struct ToppleRun {
    int status;
    std::string out;
};

ToppleRun RunTopple(const std::string& args, const std::string& input) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("topple-headless-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path in = dir / "in.txt", out = dir / "out.txt";
    std::ofstream(in) << input;
    const std::string cmd = std::string("SDL_AUDIODRIVER=dummy ") + TOPPLE_BINARY + " " + args + " < " + in.string() +
                            " > " + out.string() + " 2>/dev/null";
    const int rc = std::system(cmd.c_str());
    std::stringstream ss;
    ss << std::ifstream(out).rdbuf();
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, ss.str()};
}

TEST(HeadlessProcess, BadCommandLinesEndWithCodeTwo) {
    for (const char* args : {"--headless --bogus", "--headless --seed", "--headless --seed -3",
                             "--headless --now yesterday", "--headless --now 2026-02-30T10:00:00",
                             "--headless --settings /no/such/file.json"})
        EXPECT_EQ(RunTopple(args, "").status, 2) << args;
}

TEST(HeadlessProcess, AnswersOneLineEachAndSavesAtTheEnd) {
    const std::string store = std::filesystem::temp_directory_path() / ("topple-hl-store-" + std::to_string(::getpid()) + ".json");
    std::filesystem::remove(store);
    const ToppleRun r = RunTopple("--headless --seed 5 --lang ja --now 2026-12-23T10:00:00 --store " + store,
                            "scene\nframes 5\nnonsense here\nstore-set COIN 77\n");
    EXPECT_EQ(r.status, 0);
    std::istringstream lines(r.out);
    int n = 0;
    for (std::string line; std::getline(lines, line); ++n) {
        const json j = json::parse(line, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << line;
        EXPECT_TRUE(j.contains("ok")) << line;
    }
    EXPECT_EQ(n, 4);
    EXPECT_EQ(Store(std::make_unique<FileStoreBackend>(store)).GetInt("COIN", 0), 77);
    std::filesystem::remove(store);
}

TEST(HeadlessProcess, SettingsFileMustBeAKnownJsonObject) {
    const std::string path = std::filesystem::temp_directory_path() / ("topple-settings-" + std::to_string(::getpid()) + ".json");
    struct Case {
        const char* content;
        int status;
    } cases[] = {{"{\"bannerAdUnitId\": \"aaaaaaaaaaaaaaaa\"}", 0}, {"{\"nope\": \"x\"}", 2}, {"[1]", 2},
                 {"{\"reviewUrl\": \"file:///etc/passwd\"}", 2}, {"{\"adSdkKey\": 5}", 2}};
    for (const Case& c : cases) {
        std::ofstream(path) << c.content;
        EXPECT_EQ(RunTopple("--headless --store /dev/null/x --settings " + path, "quit\n").status, c.status) << c.content;
    }
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace topple
