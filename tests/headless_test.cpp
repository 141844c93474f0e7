// The headless protocol: one command in, exactly one line of JSON out.
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "scene_world.h"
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
    Panel() {
        RegisterHandler("PushOkBtn", &Panel::PushOkBtn);
        RegisterHandler("PickBtn", &Panel::PickBtn);
    }
    void PushOkBtn() { calls.push_back("ok"); }
    void PickBtn(std::optional<int> a) { calls.push_back("pick" + std::to_string(a.value_or(-1))); }
};

// Session has to build its engine in the initializer list, so the options that carry the store are
// put together here. The store moves on to the engine; a null one is passed on as null.
EngineOptions WithStore(std::unique_ptr<StoreBackend> store) {
    EngineOptions options;
    options.store = std::move(store);
    return options;
}

struct Session {
    Engine engine;
    Panel* panel = nullptr;
    HeadlessSession session{engine};
    explicit Session(std::unique_ptr<StoreBackend> store = nullptr) : engine(WithStore(std::move(store))) {
        ResetSharedState();
        engine.RegisterScene("Menu", [this](Engine& e) {
            GameObject& root = e.CreateUIObject("Menu");
            panel = &root.AddBehaviour<Panel>();
            auto button = [&](const char* name, auto method, std::optional<int> arg) -> GameObject& {
                GameObject& b = e.CreateUIObject(name, &root);
                b.image.emplace();
                b.text.emplace();
                b.text->text = name;
                panel->BindButton(b, method, arg);
                return b;
            };
            button("OkBtn", &Panel::PushOkBtn, std::nullopt);
            button("Pick1", &Panel::PickBtn, 1);
            button("Pick2", &Panel::PickBtn, 2);
            button("Locked", &Panel::PushOkBtn, std::nullopt).button->interactable = false;
            button("Hidden", &Panel::PushOkBtn, std::nullopt).SetActive(false);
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

// A target may be an object's name, a handler's name or Class.handler, and the int argument
// narrows the choice: "PickBtn" fits both Pick1 and Pick2, "PickBtn 1" only Pick1. `errorOrCall`
// is the noted call when `ok` is true, otherwise the exact error text.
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
        // Cleared for each line, so the comparison below sees this tap's calls and no earlier
        // ones.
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
    // A listener naming a handler its target lacks, as a renamed one would.
    stray.button.emplace();
    stray.button->onClick.push_back({s.panel, "PushGoneBtn", std::nullopt});
    s.panel->BindButton(stray, &Panel::PushOkBtn);
    const json a = s.Ask("tap Stray");  // must not reach the engine as a fault of the game
    EXPECT_EQ(a["error"], "the button's handler Panel.PushGoneBtn is not registered");
    EXPECT_TRUE(s.panel->calls.empty()) << "nothing of the press happens";
}

// Five buttons exist but four are listed: Hidden is left out, while Locked stays in as the last
// one with interactable false. A button bound without an argument reports null for "arg".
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

// The frame number is a running total: 10 frames, then 0.5 seconds at 60 frames a second adds 30,
// which gives 40. `away` moves the local clock alone.
TEST(Headless, FramesSecondsAndAway) {
    Session s;
    EXPECT_EQ(s.Ask("frames 10")["frame"], 10);
    EXPECT_EQ(s.Ask("seconds 0.5")["frame"], 40);
    // Read after the 40 frames, so the difference below holds the time away and nothing of the
    // time played.
    const double before = s.engine.LocalNowSeconds();
    EXPECT_EQ(s.Ask("away 3600")["ok"], true);
    EXPECT_DOUBLE_EQ(s.engine.LocalNowSeconds() - before, 3600);
    EXPECT_EQ(s.engine.time.frameCount, 40u) << "no frame runs while away";
    for (const char* bad : {"frames -1", "frames 1.5", "frames", "seconds abc", "away -2", "frames 99999999999"})
        EXPECT_EQ(s.Ask(bad)["ok"], false) << bad;
}

TEST(Headless, AudioTellsTheListenerVolumeAndTheMusicAndEffectsGates) {
    Session s;
    s.engine.audio.SetMusicVolume(0);
    s.engine.audio.PlayOneShot(*s.engine.Find("OkBtn"), "click");
    const json a = s.Ask("audio");
    EXPECT_EQ(a["volume"], 1.0);
    EXPECT_EQ(a["musicVolume"], 0.0);
    EXPECT_EQ(a["effectsVolume"], 1.0);
    EXPECT_EQ(a["played"], json::array({"click"}));
}

// `set` checks the value against the type of the field: an int refuses 1.5, a bool refuses 1, a
// float refuses a string. Unknown fields, broken JSON and a missing value are refused too.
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
    // 2147483648 is one above the largest int and -2147483649 one below the smallest.
    // 18446744073709551615 is all 64 bits set and would turn into -1 if it were cut to an int.
    // 1e39 is beyond a float's largest value, about 3.4e38.
    for (const char* bad : {"store-set X true", "store-set X 2147483648", "store-set X 18446744073709551615",
                            "store-set X -2147483649", "store-set X 1e39", "set Main.stageCount 18446744073709551615"})
        EXPECT_EQ(s.Ask(bad)["ok"], false) << bad;
    EXPECT_FALSE(s.engine.store.HasKey("X"));
    EXPECT_EQ(s.engine.store.GetInt("COIN", 0), 150);
    EXPECT_FLOAT_EQ(s.engine.store.GetFloat("BESTSCORE", 0), 10.f);
    bool quit = false;
    // The raw text is searched because parsed JSON can't show the difference: nlohmann compares 10
    // and 10.0 as equal. Written as plain 10, the value would read back as an int.
    const std::string raw = s.session.Handle("store", quit);
    EXPECT_NE(raw.find("\"BESTSCORE\":10.0"), std::string::npos) << "floats keep their point: " << raw;
    // The line sent holds a quoted JSON string with a space and escaped quotes, so the value has
    // to be the whole rest of the line and not just its next word.
    EXPECT_EQ(s.Ask("store-set NAME \"基本 \\\"q\\\"\"")["ok"], true);
    EXPECT_EQ(s.Ask("store")["store"], json({{"BESTSCORE", 10.0}, {"COIN", 150}, {"LASTTIME", "1/2/2026 3:04:05 PM"},
                                             {"NAME", "基本 \"q\""}}));
    EXPECT_EQ(s.Ask("store-delete COIN")["ok"], true);
    EXPECT_FALSE(s.Ask("store")["store"].contains("COIN"));
}

// The bytes ff fe are not valid UTF-8, and nlohmann's dump throws on such text by default. The
// error for an unknown button quotes the target, so it must still come out as JSON that parses.
TEST(Headless, MalformedLinesAnswerErrorsAndTheSessionGoesOn) {
    Session s;
    for (const char* bad : {"", "   ", "bogus", "load NoSuchScene", "object NoSuchThing", "tap \xff\xfe", "\x01\x02"}) {
        const json a = s.Ask(bad);
        EXPECT_EQ(a["ok"], false) << bad;
        EXPECT_TRUE(a["error"].is_string());
    }
    // The failed load among the lines above must have left the current scene in place.
    EXPECT_EQ(s.Ask("scene")["scene"], "Menu");
    bool quit = false;
    s.session.Handle("quit", quit);
    EXPECT_TRUE(quit);
}

// `frame` is the running total: 2, then 5, 6, 7 and 8. The refused lines after that leave it at 8,
// so a command with a wrong word count may not step some frames first.
TEST(Headless, WordsAreSeparatedByAnyRunOfWhiteSpace) {
    struct Case {
        const char* line;
        bool ok;
        int frame;  // after the line, for the frames commands
    };
    const Case cases[] = {
        {"frames 2", true, 2},        {"  frames   3  ", true, 5}, {"frames\t1", true, 6},
        {"\tframes\v1\f", true, 7},  {"frames 1\r", true, 8},     {"frames 1 2", false, 8},
        {"frames\t\t", false, 8},    {"\v\f\r", false, 8},
    };
    Session s;
    for (const Case& c : cases) {
        const json a = s.Ask(c.line);
        EXPECT_EQ(a["ok"], c.ok) << c.line;
        // Zero frames is a valid command that steps nothing, which makes it a way to read the
        // counter.
        EXPECT_EQ(s.Ask("frames 0")["frame"], c.frame) << c.line;
    }
}

// Angles are reported from 0 up to 360, so the -15 set here comes back as 345, with a little room
// for float rounding. Inactive objects can be asked for as well, as Hidden shows.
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

// `rect` is where the object is on the current screen, in pixels from the
// top-left corner: the fit, the anchors, the parents' moves and scales.
TEST(Headless, ObjectGivesItsBoxOnTheScreenInPixels) {
    Session s;
    GameObject& root = s.engine.CreateUIObject("Root");
    root.rectWidth = kCanvasWidth;
    root.rectHeight = kCanvasHeight;
    root.SetAnchor(UIAnchor::Fill);  // the whole screen, as a canvas
    GameObject& badge = s.engine.CreateUIObject("Badge", &root);
    badge.localPosition = {100, 200, 0};
    badge.rectWidth = 80;
    badge.rectHeight = 40;
    GameObject& corner = s.engine.CreateUIObject("Corner", &root);
    corner.rectWidth = corner.rectHeight = 60;
    corner.localPosition = {-300, 600, 0};  // 30 units in from the top-left corner
    corner.SetAnchor(UIAnchor::TopLeft);
    struct Case {
        int w, h;
        float scale;
        const char* object;
        std::array<double, 4> rect;
    } cases[] = {
        {720, 1280, 1, "Badge", {420, 420, 80, 40}},
        {1440, 2560, 1, "Badge", {840, 840, 160, 80}},   // 2x
        {720, 1280, 2, "Badge", {480, 200, 160, 80}},    // its canvas grown 2x about the centre
        {720, 1280, 1, "Corner", {30, 10, 60, 60}},
        {768, 1024, 1, "Corner", {24, 8, 48, 48}},       // a tablet: 0.8x, the corner follows the left
        {720, 1680, 1, "Corner", {30, 10, 60, 60}},      // a tall phone: the corner follows the top
    };
    for (const Case& c : cases) {
        s.engine.SetScreen(c.w, c.h, {0, 0, static_cast<float>(c.w), static_cast<float>(c.h)});
        root.localScale = {c.scale, c.scale, 1};
        const json a = s.Ask(std::string("object ") + c.object)["object"];
        ASSERT_TRUE(a.contains("rect")) << a.dump();
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(a["rect"][i].get<double>(), c.rect[i], 0.01) << c.object << " " << c.w << "x" << c.h << " #" << i;
    }
    s.engine.CreateObject("WorldThing");
    EXPECT_FALSE(s.Ask("object WorldThing")["object"].contains("rect")) << "a world object has no box";
}

// Has the signature of POSIX write, so it can take its place in `storeWriteFunction`. Each call
// fails as a write to a full disk does: -1, with the reason in errno.
ssize_t FullDisk(int, const void*, size_t) {
    errno = ENOSPC;
    return -1;
}

// `save` and `quit` answer once the store is written, or say why nothing was.
TEST(Headless, SaveAndQuitAnswerWhetherTheStoreWasWritten) {
    struct Case {
        const char* command;
        bool diskFull;
    } cases[] = {{"save", false}, {"quit", false}, {"save", true}, {"quit", true}};
    for (const Case& c : cases) {
        const std::string what = std::string(c.command) + (c.diskFull ? " on a full disk" : "");
        // The process id keeps test processes that run at the same time from sharing a file. The
        // file is removed first, so finding it afterwards means this case wrote it.
        const std::string path =
            std::filesystem::temp_directory_path() / ("topple-save-" + std::to_string(::getpid()) + ".json");
        std::filesystem::remove(path);
        Session s(std::make_unique<FileStoreBackend>(path));
        s.Ask("store-set COIN 7");
        if (c.diskFull) storeWriteFunction = FullDisk;
        bool quit = false;
        const json a = json::parse(s.session.Handle(c.command, quit));
        // The function pointer is global. It is put back before the checks, so that later saves in
        // this process write for real.
        storeWriteFunction = ::write;
        EXPECT_EQ(quit, std::string(c.command) == "quit") << what;
        if (quit) EXPECT_EQ(s.session.quitSaved(), !c.diskFull) << what;
        if (c.diskFull) {
            EXPECT_EQ(a["ok"], false) << what;
            EXPECT_EQ(a["saved"], false) << what;
            EXPECT_NE(a["error"].get<std::string>().find(std::strerror(ENOSPC)), std::string::npos) << a.dump();
            EXPECT_FALSE(std::filesystem::exists(path)) << what;
        } else {
            EXPECT_EQ(a, json({{"ok", true}, {"saved", true}})) << what;
            // A new store reads the file from disk, which shows that the value was written and not
            // only held in memory.
            EXPECT_EQ(Store(std::make_unique<FileStoreBackend>(path)).GetInt("COIN", 0), 7) << what;
        }
        EXPECT_EQ(s.Ask("save extra")["ok"], false);
        std::filesystem::remove(path);
    }
}

// Play-testing a fight: the computer can be held, and a hand tells whether
// it is mid-action, so a test's press is never refused by chance.
TEST(Headless, TheComputerCanBeHeldAndAHandReportsItsAction) {
    testing::FightWorld w({.seed = 5});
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
    EXPECT_EQ(Shared().EnemyHand.judgeCount, 0) << "a held computer never acts";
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
    EXPECT_GT(Shared().EnemyHand.judgeCount + w.S().player1Point + w.S().player2Point, 0);
}

// The real binary: stdout carries nothing but answers; bad command lines
// end with code 2; the store is saved at the end of input.
struct ToppleRun {
    // The exit code, or -1 when the shell that ran the command did not exit normally.
    int status;
    std::string out, err;
    // Trailing newlines are skipped first. For "a\nb\n" `end` is 2 and `start` is 1, so one
    // character from index 2 is taken: "b". With no earlier newline the line starts at 0; output
    // that is empty or only newlines gives "".
    std::string LastLine() const {
        const auto end = out.find_last_not_of('\n');
        if (end == std::string::npos) return "";
        const auto start = out.find_last_of('\n', end);
        return out.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
    }
};

// A file that can't be opened reads as an empty string, the same as an empty file.
std::string Slurp(const std::filesystem::path& p) {
    std::stringstream ss;
    ss << std::ifstream(p).rdbuf();
    return ss.str();
}

// `prefix` goes before the binary: environment settings, or setpriv.
ToppleRun RunTopple(const std::string& args, const std::string& input, const std::string& prefix = "") {
    namespace fs = std::filesystem;
    // All runs of this test process share the folder and overwrite its three files, so they must
    // follow one another, and each result is read before the next run starts.
    const fs::path dir = fs::temp_directory_path() / ("topple-headless-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path in = dir / "in.txt", out = dir / "out.txt", err = dir / "err.txt";
    std::ofstream(in) << input;
    // The shell splits this line, so paths in `args` must not contain spaces, and a `prefix` must
    // end with one. The shell opens the redirected files itself, as the user running the test, so
    // they work even when setpriv starts the game as someone else.
    const std::string cmd = "SDL_AUDIODRIVER=dummy " + prefix + TOPPLE_BINARY + " " + args + " < " + in.string() +
                            " > " + out.string() + " 2> " + err.string();
    const int rc = std::system(cmd.c_str());
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, Slurp(out), Slurp(err)};
}

// A folder under /tmp that every user may enter and write.
struct OpenTempDir {
    std::filesystem::path path;
    // mkdtemp writes the final name into `tmpl`, which therefore has to be an array and not a
    // string literal. It makes the folder for its owner alone; the permissions are opened so that
    // a game run as another user can get in.
    OpenTempDir() {
        char tmpl[] = "/tmp/topple-run-XXXXXX";
        path = ::mkdtemp(tmpl);
        std::filesystem::permissions(path, std::filesystem::perms::all);
    }
    // Tests leave folders here that can't be entered or written. Each entry gets its owner's
    // rights back before the iterator steps into it, and remove_all can then empty it. The error
    // codes keep the destructor from throwing over a failed cleanup.
    ~OpenTempDir() {
        std::error_code ec;
        for (const auto& e : std::filesystem::recursive_directory_iterator(path, ec))
            std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path, ec);
    }
    std::string File(const std::string& name) const { return (path / name).string(); }
};

// Taken before and after a run, two equal listings show that no temporary or half-written file
// stayed behind. Only paths are compared, so contents need a check of their own.
std::set<std::string> Listing(const std::filesystem::path& dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) names.insert(e.path().string());
    return names;
}

// Covers an unknown option, a missing value, a negative seed, text that is no date, a well-formed
// date that isn't in the calendar (30 February) and a settings file that doesn't exist.
TEST(HeadlessProcess, BadCommandLinesEndWithCodeTwo) {
    for (const char* args : {"--headless --bogus", "--headless --seed", "--headless --seed -3",
                             "--headless --now yesterday", "--headless --now 2026-02-30T10:00:00",
                             "--headless --settings /no/such/file.json"})
        EXPECT_EQ(RunTopple(args, "").status, 2) << args;
}

TEST(HeadlessProcess, AnswersOneLineEachAndSavesAtTheEnd) {
    const std::string store = std::filesystem::temp_directory_path() / ("topple-hl-store-" + std::to_string(::getpid()) + ".json");
    std::filesystem::remove(store);
    // Four lines go in, and the nonsense one must be answered like the others, so four come out.
    // There is no `quit`: the coins read back below were saved because the input ended.
    const ToppleRun r = RunTopple("--headless --seed 5 --lang ja --now 2026-12-23T10:00:00 --store " + store,
                            "scene\nframes 5\nnonsense here\nstore-set COIN 77\n");
    EXPECT_EQ(r.status, 0);
    std::istringstream lines(r.out);
    int n = 0;
    for (std::string line; std::getline(lines, line); ++n) {
        // With exceptions turned off, a stray line on stdout becomes a discarded value, and the
        // check can print the line itself.
        const json j = json::parse(line, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << line;
        EXPECT_TRUE(j.contains("ok")) << line;
    }
    EXPECT_EQ(n, 4);
    EXPECT_EQ(Store(std::make_unique<FileStoreBackend>(store)).GetInt("COIN", 0), 77);
    std::filesystem::remove(store);
}

// Refused are an unknown key, a top level that is not an object, a review link with the file:
// scheme and a number where text belongs. The `quit` sent as input lets the accepted file end with
// status 0.
TEST(HeadlessProcess, SettingsFileMustBeAKnownJsonObject) {
    const std::string path = std::filesystem::temp_directory_path() / ("topple-settings-" + std::to_string(::getpid()) + ".json");
    struct Case {
        const char* content;
        int status;
    } cases[] = {{"{\"bannerAdUnitId\": \"aaaaaaaaaaaaaaaa\"}", 0}, {"{\"nope\": \"x\"}", 2}, {"[1]", 2},
                 {"{\"reviewUrl\": \"file:///etc/passwd\"}", 2}, {"{\"adSdkKey\": 5}", 2}};
    for (const Case& c : cases) {
        std::ofstream(path) << c.content;
        EXPECT_EQ(RunTopple("--headless --store " + path + ".store --settings " + path, "quit\n").status, c.status) << c.content;
    }
    std::filesystem::remove(path);
    std::filesystem::remove(path + ".store");
}

// `quit` and the end of input save first; the process ends with status 1
// when nothing was written, and says why.
TEST(HeadlessProcess, AFailedLastSaveEndsWithStatusOne) {
    // "plain" is a file, so no folder can be made under that name for plain/store.json. "folder"
    // is a directory with something in it, so a store can't be written in its place, and its
    // content must survive the attempt.
    OpenTempDir dir;
    std::ofstream(dir.File("plain")) << "a file, not a folder";
    std::filesystem::create_directory(dir.File("folder"));
    std::ofstream(dir.File("folder/inside")) << "kept";
    struct Case {
        const char* what;
        const char* store;
        const char* input;
        int status;
        const char* reason;  // in the answer to quit and on stderr
    } cases[] = {
        {"quit", "a.json", "store-set COIN 7\nquit\n", 0, nullptr},
        {"end of input", "b.json", "store-set COIN 7\n", 0, nullptr},
        {"quit, a folder that cannot be made", "plain/store.json", "store-set COIN 7\nquit\n", 1, "Not a directory"},
        {"end of input, a folder that cannot be made", "plain/store.json", "store-set COIN 7\n", 1, "Not a directory"},
        {"quit, a store that is a folder", "folder", "store-set COIN 7\nquit\n", 1, "is a folder"},
    };
    for (const Case& c : cases) {
        const auto before = Listing(dir.path);
        const ToppleRun r = RunTopple("--headless --seed 1 --store " + dir.File(c.store), c.input);
        EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.err;
        const json last = json::parse(r.LastLine(), nullptr, false);
        // When the input just ends, the last line is the answer to store-set, which did succeed.
        // The failed save then shows only in the exit status and on stderr.
        if (std::string(c.input).find("quit") != std::string::npos) {
            EXPECT_EQ(last["ok"], c.status == 0) << c.what << ": " << r.out;
            EXPECT_EQ(last["saved"], c.status == 0) << c.what << ": " << r.out;
            if (c.reason) EXPECT_NE(last.value("error", "").find(c.reason), std::string::npos) << c.what << ": " << r.out;
        }
        if (c.reason) {
            EXPECT_NE(r.err.find(c.reason), std::string::npos) << c.what << ": " << r.err;
            EXPECT_EQ(Listing(dir.path), before) << c.what;
        } else {
            EXPECT_EQ(Store(std::make_unique<FileStoreBackend>(dir.File(c.store))).GetInt("COIN", 0), 7) << c.what;
        }
    }
    EXPECT_EQ(Slurp(dir.File("folder/inside")), "kept");
}

// The desktop game quits after TOPPLE_BENCH_FRAMES frames as a player would.
TEST(HeadlessProcess, TheDesktopGameEndsWithStatusOneWhenItsLastSaveFails) {
    // Runs without --headless. SDL's dummy video driver lets the window code run on a machine with
    // no display, and two frames are enough to reach the normal way out.
    OpenTempDir dir;
    std::ofstream(dir.File("plain")) << "a file, not a folder";
    const std::string window = "SDL_VIDEODRIVER=dummy TOPPLE_BENCH_FRAMES=2 ";
    const ToppleRun good = RunTopple("--seed 1 --store " + dir.File("store.json"), "", window);
    EXPECT_EQ(good.status, 0) << good.err;
    EXPECT_TRUE(std::filesystem::exists(dir.File("store.json")));
    const ToppleRun bad = RunTopple("--seed 1 --store " + dir.File("plain/store.json"), "", window);
    EXPECT_EQ(bad.status, 1) << bad.err;
    EXPECT_NE(bad.err.find("Not a directory"), std::string::npos) << bad.err;
}

// Files a player may not read or write are kept as they are. Tests run as
// root, which ignores permissions: the game runs as an ordinary user here.
TEST(HeadlessProcess, FilesThePlayerMayNotTouchAreKept) {
    std::string asPlayer;
    if (::geteuid() == 0) {
        asPlayer = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
        if (std::system((asPlayer + "true 2>/dev/null").c_str()) != 0)
            GTEST_SKIP() << "setpriv cannot run a command as an ordinary user on this machine";
    }
    OpenTempDir dir;
    const std::string saved = "{\"topple-store\": 1, \"values\": {\"COIN\": 5}}";
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        const char* store;
        fs::perms fileMode, folderMode;
        bool loads;  // the values are read, only the save fails
    } cases[] = {
        {"a store the player may not read", "unreadable/store.json", fs::perms::none, fs::perms::all, false},
        {"a folder the player may not write", "readonly/store.json", fs::perms(0644), fs::perms(0555), true},
        {"a folder the player may not enter", "closed/store.json", fs::perms(0644), fs::perms::none, false},
    };
    for (const Case& c : cases) {
        const fs::path file = dir.File(c.store);
        fs::create_directory(file.parent_path());
        std::ofstream(file) << saved;
        // The player's own file, as a game's store is.
        if (!asPlayer.empty()) ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0) << std::strerror(errno);
        fs::permissions(file, c.fileMode);
        fs::permissions(file.parent_path(), c.folderMode);
        const auto before = Listing(dir.path);
        const ToppleRun r = RunTopple("--headless --seed 1 --store " + file.string(), "store\nstore-set COIN 9\nquit\n", asPlayer);
        EXPECT_EQ(r.status, 1) << c.what << "\n" << r.err;
        std::istringstream lines(r.out);
        std::string first;
        std::getline(lines, first);
        EXPECT_EQ(json::parse(first, nullptr, false)["store"].contains("COIN"), c.loads) << c.what << ": " << first;
        const json last = json::parse(r.LastLine(), nullptr, false);
        EXPECT_EQ(last["saved"], false) << c.what << ": " << r.out;
        EXPECT_NE(last.value("error", "").find(std::strerror(EACCES)), std::string::npos) << c.what << ": " << r.out;
        EXPECT_NE(r.err.find(std::strerror(EACCES)), std::string::npos) << c.what << ": " << r.err;
        EXPECT_EQ(Listing(dir.path), before) << c.what;
        EXPECT_EQ(Slurp(file), saved) << c.what;
        EXPECT_EQ(fs::status(file).permissions(), c.fileMode) << c.what;
    }
}

}  // namespace
}  // namespace topple
