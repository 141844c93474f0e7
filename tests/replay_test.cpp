// Replays: the reader refuses bad files with the line at fault, a session
// recorded through the headless protocol plays back to the same end state,
// a replay stops at the first frame where the game parts from its
// recording, and a promotion picture decoded beside the game arrives in the
// replay at the frame it arrived in the recording, at its size.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>
#include <stb_image_write.h>

#include "local_http_server.h"
#include "frontends/common/game.h"
#include "frontends/headless/protocol.h"
#include "platform/replay.h"
#include "platform/settings.h"
#include "state/play_testing.h"
#include "app/version.h"
#include "state/shared_state.h"

namespace topple::testing {
namespace {

using nlohmann::json;

const std::string kHeader =
    "topple-replay 2\nversion 1.0.0\nseed 7\nlang en\nnow 0\ndebug 0\nsettings {}\n"
    "shared Main.stageCount 2\nstore [\"COIN\",30]\nbegin\n";

TEST(ReplayReader, RefusesBadFilesNamingTheLine) {
    struct Case {
        const char* what;
        std::string text;
        const char* error;  // how the reason starts
    };
    const Case cases[] = {
        {"not a replay", "hello\n", "line 1: not a replay file"},
        {"empty", "", "line 1: not a replay file"},
        {"fields out of order", "topple-replay 2\nseed 7\n", "line 2: expected \"version"},
        {"seed not a number", "topple-replay 2\nversion 1\nseed -3\n", "line 3: the seed"},
        {"bad language", "topple-replay 2\nversion 1\nseed 1\nlang ../x\n", "line 4: the language"},
        {"settings not an object", "topple-replay 2\nversion 1\nseed 1\nlang en\nnow 0\ndebug 0\nsettings [1]\n",
         "line 7: the settings"},
        {"shared value of text", kHeader.substr(0, kHeader.find("shared")) + "shared Main.stageCount \"x\"\nbegin\n",
         "line 8: a shared value"},
        {"int past int32", kHeader + "0 press A.B 2147483648 Btn\n0 end\n", "line 11: a press's argument"},
        {"unknown event", kHeader + "0 jump\n", "line 11: unknown event"},
        {"command a replay never runs", kHeader + "0 cmd screenshot /tmp/x.png\n0 end\n",
         "line 11: \"screenshot\" is not a command"},
        {"frames going backwards", kHeader + "5 pause\n4 resume\n", "line 12: the frame numbers go backwards"},
        {"frame past the limit", kHeader + "99999999999 end\n", "line 11: an event line starts"},
        {"bad checksum", kHeader + "60 check 12G4\n", "line 11: a check is 16"},
        {"ad of an unknown kind", kHeader + "1 ad [\"Exploded\",\"u\",0,\"\",0,0]\n", "line 11: unknown ad event"},
        {"ad not JSON", kHeader + "1 ad [\"Loaded\",\n", "line 11: the ad event is not JSON"},
        {"odd hex body", kHeader + "1 http [1,\"None\",200,\"text\",\"abc\",0,0]\n", "line 11: an HTTP body"},
        {"huge picture", kHeader + "1 http [1,\"None\",200,\"picture\",\"\",2048,2048]\n", "line 11: a picture's size"},
        {"control characters", kHeader + "0 press A.B - x\x01y\n", "line 11: a line of control characters"},
        {"cut short", kHeader + "0 pause\n", "line 12: the recording has no \"end\" line"},
        {"events after the end", kHeader + "0 end\n0 pause\n", "line 12: nothing comes after"},
        {"an older format", "topple-replay 1\nversion 1.0.0\n", "line 1: a recording of format 1; this game reads format 2"},
        {"an end with no check of its own", kHeader + "60 check 00ff00ff00ff00ff\n72 end\n",
         "line 12: the end at frame 72 has no check of its own"},
        {"an end far past its check", kHeader + "518400000 check 00ff00ff00ff00ff\n518400000 end\n",
         "line 11: more than 60 frames pass without a check"},
        {"a long gap between checks", kHeader + "60 check 00ff00ff00ff00ff\n121 pause\n",
         "line 12: more than 60 frames pass without a check"},
        {"too large", std::string(kMaxReplayBytes + 1, 'x'), "the file is larger"},
    };
    for (const Case& c : cases) {
        Replay r;
        std::string error;
        EXPECT_FALSE(ParseReplay(c.text, r, error)) << c.what;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.what << ": " << error;
    }
}

// Text is parsed and formatted again, and must come back byte for byte, so the lines here have to
// be in the writer's own spacing and number style.
TEST(ReplayReader, ReadsBackWhatItWrites) {
    const std::string text = kHeader +
                             "0 cmd load Main\n"
                             "2 ad [\"Loaded\",\"2123456789abcdef\",0,\"\",0,0.25]\n"
                             "2 ready [\"rewarded\",\"3123456789abcdef\",true]\n"
                             "3 http [1,\"None\",200,\"picture\",\"\",3,2]\n"
                             "4 http [2,\"None\",200,\"text\",\"7b7d\",0,0]\n"
                             "9 press PlayerHand.PushAtkBtn - AtkBtn\n"
                             "9 press Hub.Pick -12 Pin Button\n"
                             "9 pause\n9 resume\n60 check 00ff00ff00ff00ff\n60 end\n";
    Replay r;
    std::string error;
    ASSERT_TRUE(ParseReplay(text, r, error)) << error;
    // Events keep their order in the file, the end line included: index 3 is the picture, 4 the
    // text body and 6 the second press. The size is asserted first because the checks below index
    // into the vector.
    ASSERT_EQ(r.events.size(), 11u);
    EXPECT_EQ(r.events[6].object, "Pin Button");
    EXPECT_EQ(r.events[6].arg, -12);
    EXPECT_EQ(r.events[3].pictureWidth, 3);
    // A text body is written as hex, two digits to a byte: 7b is '{' and 7d is '}'.
    EXPECT_EQ(r.events[4].httpBytes, (std::vector<uint8_t>{'{', '}'}));
    std::string back = FormatReplayHeader(r.header);
    for (const ReplayEvent& e : r.events) back += FormatReplayEvent(e);
    EXPECT_EQ(back, text);
}

// A game through the headless protocol: recording, or playing a replay.
struct ReplayGame {
    // Declared before session and so destroyed after it: the session is built on this engine and
    // is handed raw pointers to the recorder and the replay owned here.
    GameSession game;
    std::unique_ptr<HeadlessSession> session;

    explicit ReplayGame(std::shared_ptr<const Replay> replay = nullptr, const Settings& settings = {}) {
        ResetSharedState();
        PlayTest().computerHeld = false;
        Options o;
        o.seed = 21;
        o.seedGiven = true;
        o.language = "en";
        o.now = LocalDateTime{2026, 5, 2, 8, 15, 0};
        o.replay = std::move(replay);
        o.settings = settings;
        std::string error;
        if (!MakeGameSession(o, nullptr, game, error, std::make_unique<MemoryStoreBackend>()))
            throw std::runtime_error(error);
        session = std::make_unique<HeadlessSession>(*game.engine);
        session->recorder = game.recorder.get();
        session->replay = game.replay.get();
        if (game.replay)
            game.replay->runCommand = [this](const std::string& line) {
                bool quit = false;
                session->Handle(line, quit);
            };
    }
    json Ask(const std::string& line) {
        bool quit = false;
        return json::parse(session->Handle(line, quit));
    }
};

std::string TempFile(const char* name) { return ::testing::TempDir() + name; }

// Binary mode keeps newlines as written. A file that cannot be opened gives an empty string, which
// ParseReplay then refuses.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A story fight with presses, a pause, a test command and time away,
// recorded from a `record` given after the session had begun.
std::string RecordFight(const std::string& path, json& endState, json& endAds) {
    ReplayGame g;
    // At 60 frames a second, "seconds 2.2" is 132 frames, so the first press falls on frame 132.
    // The playback tests rely on that frame and on the number of taps and commands, so a change to
    // this script means a change there.
    const char* lines[] = {"set EnemyHand.Difficulty 2", "load Main", "seconds 2.2", "tap PlayerHand.PushAtkBtn",
                           "frames 25", "tap PlayerHand.PushAvoidBtn", "frames 40", "pause", "away 30", "resume",
                           "tap PlayerHand.PushAtkBtn", "frames 95", "tap PlayerHand.PushAtkBtn", "frames 7"};
    for (const char* line : lines) g.Ask(line);
    const json started = g.Ask("record " + path);
    // EXPECT and not ASSERT, since gtest's ASSERT macros need a function that returns void.
    EXPECT_EQ(started["ok"], true) << started.dump();
    g.Ask("tap PlayerHand.PushAtkBtn");
    g.Ask("seconds 3");
    const json stopped = g.Ask("record-stop");
    EXPECT_EQ(stopped["ok"], true) << stopped.dump();
    EXPECT_EQ(g.Ask("record-stop")["error"], "not recording");
    // Asked before any more frames are run, so both answers describe the moment the recording
    // ended.
    endState = g.Ask("state")["state"];
    endAds = g.Ask("ads")["ads"];
    return Slurp(path);
}

TEST(Replay, ARecordedFightPlaysBackToTheSameEnd) {
    const std::string path = TempFile("topple-replay-fight.txt");
    json state, ads;
    const std::string text = RecordFight(path, state, ads);
    auto replay = std::make_shared<Replay>();
    std::string error;
    ASSERT_TRUE(ParseReplay(text, *replay, error)) << error;
    // A recording may be passed around: the ad SDK's key is not in it.
    EXPECT_EQ(text.find(Settings{}.adSdkKey), std::string::npos);
    EXPECT_EQ(text.find("adSdkKey"), std::string::npos);
    int presses = 0, checks = 0, pauses = 0, commands = 0, adEvents = 0;
    for (const ReplayEvent& e : replay->events) {
        presses += e.kind == ReplayKind::Press;
        checks += e.kind == ReplayKind::Check;
        pauses += e.kind == ReplayKind::Pause || e.kind == ReplayKind::Resume;
        commands += e.kind == ReplayKind::Command;
        adEvents += e.kind == ReplayKind::Ad;
    }
    EXPECT_EQ(presses, 5);  // those before `record` too
    EXPECT_EQ(pauses, 2);
    EXPECT_EQ(commands, 3);  // set, load, away
    EXPECT_GT(adEvents, 0);
    // One a second, and the end's own.
    EXPECT_EQ(checks, static_cast<int>(replay->events.back().frame / kReplayCheckFrames) + 1);

    ReplayGame again(replay);
    again.game.replay->Begin();
    ASSERT_TRUE(again.game.replay->RunToEnd()) << again.game.replay->error();
    EXPECT_EQ(again.Ask("state")["state"], state);
    EXPECT_EQ(again.Ask("ads")["ads"], ads);
    EXPECT_EQ(again.Ask("replay")["replay"]["state"], "done");
    // The game is the player's again once the replay has ended.
    EXPECT_EQ(again.Ask("tap PlayerHand.PushAvoidBtn")["ok"], true);
    EXPECT_EQ(again.Ask("record /tmp/x")["ok"], false);
    std::remove(path.c_str());
}

TEST(Replay, StopsAtTheFirstFrameWhereTheGamePartsFromItsRecording) {
    const std::string path = TempFile("topple-replay-part.txt");
    json state, ads;
    const std::string text = RecordFight(path, state, ads);
    std::remove(path.c_str());
    struct Case {
        const char* what;
        std::string from, to;
        const char* error;
    };
    const Case cases[] = {
        {"a press made earlier", "\n132 press", "\n126 press", "at frame 180 "},
        {"a press of a button not there", "AtkBtn\n", "NoSuchBtn\n", "there is no shown button NoSuchBtn"},
        {"a checksum changed", " check ", " check 0", ""},
        {"another version", std::string("version ") + kGameVersion, "version 0.9.9", "the replay was recorded by version 0.9.9"},
        {"another seed", "seed 21", "seed 22", "at frame 60 "},
    };
    for (const Case& c : cases) {
        std::string tampered = text;
        const size_t at = tampered.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.what;
        tampered.replace(at, c.from.size(), c.to);
        if (std::string(c.what) == "a checksum changed") {
            // One checksum's last digit dropped for a leading 0: still 16 digits.
            const size_t end = tampered.find('\n', at);
            tampered.erase(end - 1, 1);
        }
        auto replay = std::make_shared<Replay>();
        std::string error;
        ASSERT_TRUE(ParseReplay(tampered, *replay, error)) << c.what << ": " << error;
        ReplayGame g(replay);
        g.game.replay->Begin();
        EXPECT_FALSE(g.game.replay->RunToEnd()) << c.what;
        EXPECT_NE(g.game.replay->error().find(c.error), std::string::npos) << c.what << ": " << g.game.replay->error();
        EXPECT_EQ(g.Ask("replay")["replay"]["state"], "failed") << c.what;
    }
}

// A recorded fight's replay, begun; the fight's end state in `state`.
std::unique_ptr<ReplayGame> BegunReplay(const char* file, json& state) {
    const std::string path = TempFile(file);
    json ads;
    const std::string text = RecordFight(path, state, ads);
    std::remove(path.c_str());
    auto replay = std::make_shared<Replay>();
    std::string error;
    EXPECT_TRUE(ParseReplay(text, *replay, error)) << error;
    auto g = std::make_unique<ReplayGame>(replay);
    g->game.replay->Begin();
    return g;
}

TEST(Replay, PlayerInputIsHeldWhileAReplayPlays) {
    json state;
    const std::unique_ptr<ReplayGame> played = BegunReplay("topple-replay-held.txt", state);
    ReplayGame& g = *played;
    // Part way: the player's own press and pause are not taken.
    for (int i = 0; i < 150; ++i) g.game.engine->Step();
    GameObject* atk = g.game.engine->Find("AtkBtn");
    ASSERT_NE(atk, nullptr);
    EXPECT_FALSE(g.game.engine->PressButton(*atk));
    g.game.engine->ApplicationPause(true);
    ASSERT_TRUE(g.game.replay->RunToEnd()) << g.game.replay->error();
    EXPECT_EQ(g.Ask("state")["state"], state);
}

// What happens after the last check of a second is checked at the end: a
// command left out of the file there no longer replays as done.
TEST(Replay, TheLastFramesBeforeTheEndAreChecked) {
    const std::string path = TempFile("topple-replay-tail.txt");
    ReplayGame g;
    for (const char* line : {"load Main", "seconds 2.2", "tap PlayerHand.PushAtkBtn"}) g.Ask(line);
    ASSERT_EQ(g.Ask("record " + path)["ok"], true);
    g.Ask("frames 70");  // past a check, and 10 frames on
    g.Ask("set Main.score 4321");
    ASSERT_EQ(g.Ask("record-stop")["ok"], true);
    const std::string text = Slurp(path);
    std::remove(path.c_str());
    for (bool tampered : {false, true}) {
        SCOPED_TRACE(tampered);
        std::string played = text;
        if (tampered) {
            const size_t at = played.find(" cmd set Main.score 4321\n");
            ASSERT_NE(at, std::string::npos);
            const size_t from = played.rfind('\n', at) + 1;
            played.erase(from, played.find('\n', at) + 1 - from);
        }
        auto replay = std::make_shared<Replay>();
        std::string error;
        ASSERT_TRUE(ParseReplay(played, *replay, error)) << error;
        ReplayGame again(replay);
        again.game.replay->Begin();
        EXPECT_EQ(again.game.replay->RunToEnd(), !tampered) << again.game.replay->error();
        if (tampered) EXPECT_NE(again.game.replay->error().find("checksum"), std::string::npos);
    }
}

// The player may take the game back before a replay's end: from there on
// it is the player's, input included.
TEST(Replay, ThePlayerCanEndAReplayAtOnce) {
    json state;
    const std::unique_ptr<ReplayGame> played = BegunReplay("topple-replay-give.txt", state);
    ReplayGame& g = *played;
    for (int i = 0; i < 150; ++i) g.game.engine->Step();
    ASSERT_TRUE(g.game.engine->outsideInputHeld());
    g.game.replay->GiveToPlayer();
    EXPECT_TRUE(g.game.replay->done());
    EXPECT_FALSE(g.game.replay->failed());
    EXPECT_TRUE(g.game.replay->givenToPlayer());
    EXPECT_FALSE(g.game.engine->outsideInputHeld());
    GameObject* atk = g.game.engine->Find("AtkBtn");
    ASSERT_NE(atk, nullptr);
    EXPECT_TRUE(g.game.engine->PressButton(*atk));
    g.game.engine->Step();  // and the rest of the recording plays no more
    EXPECT_EQ(g.game.engine->time.frameCount, 151u);
}

// A recording is written only to a regular file: a FIFO with no reader is
// refused at once (never waited on), one with a reader too, and a device.
TEST(Replay, RecordWritesOnlyRegularFiles) {
    const std::string fifo = TempFile("topple-replay-fifo");
    std::remove(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    {
        ReplayGame g;
        auto answer = std::async(std::launch::async, [&g, &fifo] { return g.Ask("record " + fifo); });
        if (answer.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << "record waits for a reader of the FIFO";
            const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);  // lets it go
            answer.wait();
            ::close(fd);
        }
        const json a = answer.get();
        EXPECT_EQ(a["ok"], false);
        EXPECT_NE(a["error"].get<std::string>().find("is not a regular file"), std::string::npos) << a.dump();
    }
    {
        // With a reader the FIFO opens, and is still refused.
        const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        ReplayGame g;
        EXPECT_EQ(g.Ask("record " + fifo)["ok"], false);
        ::close(reader);
    }
    ReplayGame g;
    EXPECT_EQ(g.Ask("record /dev/null")["ok"], false);
    std::remove(fifo.c_str());
}

// The history kept for a recording made mid-session has a byte budget:
// past it the session can be recorded from its start only with --record.
TEST(Replay, TheSessionsHistoryKeepsToItsByteBudget) {
    for (const size_t lines : {size_t{100}, size_t{1200}}) {
        SCOPED_TRACE(lines);
        ReplayGame g;
        const std::string big = "set Main.score " + std::string(1000, '1');  // a 1 KB event, as a large answer is
        for (size_t i = 0; i < lines; ++i) g.game.recorder->Command(big);
        const std::string path = TempFile("topple-replay-budget.txt");
        const json a = g.Ask("record " + path);
        const bool within = lines * big.size() < kMaxKeptReplayBytes;
        EXPECT_EQ(a["ok"], within) << a.dump();
        if (!within) EXPECT_NE(a["error"].get<std::string>().find("--record"), std::string::npos) << a.dump();
        g.Ask("record-stop");
        std::remove(path.c_str());
    }
}

// A refused `record` leaves the session as it was: after the missing folder a good path is
// accepted, and after the second `record` the first recording is still there to be stopped.
TEST(Replay, RecordRefusesWhatItCannotWrite) {
    ReplayGame g;
    EXPECT_EQ(g.Ask("record /no/such/folder/r.txt")["ok"], false);
    const std::string path = TempFile("topple-replay-twice.txt");
    EXPECT_EQ(g.Ask("record " + path)["ok"], true);
    const json twice = g.Ask("record " + path + "2");
    EXPECT_EQ(twice["ok"], false);
    EXPECT_EQ(g.Ask("record-stop")["ok"], true);
    std::remove(path.c_str());
}

void CollectBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

TEST(Replay, APromotionPictureDecodedBesideTheGameArrivesAtItsRecordedFrameAndSize) {
    for (const char* v : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        unsetenv(v);
    test_net::TestServer server;
    ASSERT_TRUE(server.ok());
    const std::vector<uint8_t> rgba(300 * 430 * 4, 200);
    std::string png;
    stbi_write_png_to_func(CollectBytes, &png, 300, 430, 4, rgba.data(), 300 * 4);
    server.SetReply("/myAppAd/zorbelAd",
                    test_net::Fixed("200 OK", R"({"adKey": true, "iosUrl": "itms-apps://apps.example/1", )"
                                              R"("androidUrl": "market://details?id=example", "imgUrl": ")" +
                                                  server.Url("/promo.png") + R"("})"));
    server.SetReply("/promo.png", test_net::Fixed("200 OK", png));
    Settings settings;
    settings.promotionBaseUrl = server.Url("/");

    // Recorded: frame by frame, with real time for the download and the
    // decode, until the panel shows.
    const std::string path = TempFile("topple-replay-promotion.txt");
    uint64_t shownAt = 0;
    {
        ReplayGame g(nullptr, settings);
        ASSERT_EQ(g.Ask("store-set TUTORIAL 1")["ok"], true);
        ASSERT_EQ(g.Ask("record " + path)["ok"], true);
        for (int i = 0; i < 20000 && shownAt == 0; ++i) {
            const json frame = g.Ask("frames 1");
            const json promotion = g.Ask("promotion")["promotion"];
            ASSERT_NE(promotion["state"], "done") << promotion.dump();
            if (promotion["state"] == "shown") shownAt = frame["frame"].get<uint64_t>();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_GT(shownAt, 0u);
        g.Ask("frames 5");
        ASSERT_EQ(g.Ask("record-stop")["ok"], true);
    }
    auto replay = std::make_shared<Replay>();
    std::string error;
    ASSERT_TRUE(ParseReplay(Slurp(path), *replay, error)) << error;
    std::remove(path.c_str());
    uint64_t arrivedAt = 0;
    for (const ReplayEvent& e : replay->events)
        if (e.kind == ReplayKind::Http && e.httpBody == HttpBody::Picture) {
            EXPECT_EQ(e.pictureWidth, 300);
            EXPECT_EQ(e.pictureHeight, 430);
            arrivedAt = e.frame;
        }
    ASSERT_GT(arrivedAt, 0u);
    EXPECT_LE(arrivedAt, shownAt);

    // Replayed as fast as it goes: the picture reaches the game at the same
    // service point, and the panel shows in the same frame.
    ReplayGame again(replay);
    again.game.replay->Begin();
    while (again.game.engine->time.frameCount < shownAt) {
        const json promotion = again.Ask("promotion")["promotion"];
        EXPECT_NE(promotion["state"], "shown") << "frame " << again.game.engine->time.frameCount;
        again.game.engine->Step();
    }
    EXPECT_EQ(again.Ask("promotion")["promotion"]["state"], "shown");
    const json picture = again.Ask("object RawImg")["object"];
    EXPECT_EQ(picture["active"], true);
    ASSERT_TRUE(again.game.replay->RunToEnd()) << again.game.replay->error();
}

}  // namespace
}  // namespace topple::testing
