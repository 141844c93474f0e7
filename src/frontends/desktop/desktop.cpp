// The desktop front end: the game in a window, with its sounds.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <ctime>
#include <utility>
#include <vector>

#include "frontends/common/game.h"
#include "frontends/common/keys.h"
#include "frontends/common/pads.h"
#include "frontends/common/options.h"
#include "frontends/headless/protocol.h"
#include "platform/app/pad_rumble.h"
#include "platform/app/sdl_app.h"
#include "platform/assets.h"
#include "platform/audio/sdl_audio.h"
#include "platform/render/font.h"
#include "presentation/sound_bank.h"

namespace {

// TOPPLE_BENCH_FRAMES=N: the figures scripts/bench-desktop compares with a
// bare SDL2 program (bench/baseline/): the time from start to the first
// presented frame (from TOPPLE_BENCH_T0, the launcher's wall clock in ns,
// when given), then, after TOPPLE_BENCH_SETUP (headless protocol commands
// separated by ';', run once the first frame is on screen: "load Main"),
// the process's CPU time per presented frame (the median over the next N
// frames), presents per second, peak memory and the longest frame (the
// wall time of the window's frame until it sleeps for the next one, the
// worst of those N), on one line on stderr. Then the game quits as a
// player would. TOPPLE_BENCH_FRAME_TIMES=FILE also writes every counted
// frame to FILE, a line each: its start on the monotonic clock in seconds
// and its wall time in ms, for a script that looks at the frames around a
// moment of its own (scripts/bench-picture: a picture's arrival).
struct BenchReport {
    static double Clock(clockid_t clock) {
        timespec t{};
        clock_gettime(clock, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
    }
    static long PeakKb() {
        std::ifstream in("/proc/self/status");
        for (std::string line; std::getline(in, line);)
            if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
        return 0;
    }
};

// Runs the setup commands; false with the failing command's answer.
bool RunBenchSetup(topple::Engine& engine, const std::string& commands, std::string& error) {
    topple::HeadlessSession session(engine);
    size_t start = 0;
    while (start <= commands.size()) {
        size_t end = commands.find(';', start);
        if (end == std::string::npos) end = commands.size();
        const std::string line = commands.substr(start, end - start);
        start = end + 1;
        if (line.find_first_not_of(' ') == std::string::npos) continue;
        bool quit = false;
        const std::string answer = session.Handle(line, quit);
        if (answer.rfind("{\"ok\":true", 0) != 0 || quit) {
            error = line + ": " + answer;
            return false;
        }
    }
    return true;
}

}  // namespace

int RunDesktop(const topple::Options& options) {
    const double launched = [] {
        const char* t0 = std::getenv("TOPPLE_BENCH_T0");
        return t0 ? std::atof(t0) / 1e9 : BenchReport::Clock(CLOCK_REALTIME);
    }();
    const char* benchEnv = std::getenv("TOPPLE_BENCH_FRAMES");
    const long benchFrames = benchEnv ? std::atol(benchEnv) : 0;
    topple::AppConfig config;
    if (options.windowWidth > 0) {
        config.windowWidth = options.windowWidth;
        config.windowHeight = options.windowHeight;
    }
    config.renderer = options.renderer;
    // The end of each frame's work: where it goes to sleep for the next.
    static double benchWorkEnd = -1;
    if (benchFrames > 0)
        config.sleep = [](double seconds) {
            benchWorkEnd = BenchReport::Clock(CLOCK_MONOTONIC);
            std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<long>(std::ceil(seconds * 1000))));
        };
    config.onKey = [](topple::Engine& engine, const std::string& key) { topple::PressKey(engine, key); };
    // Gamepads for two, taken and released as they connect and drop.
    static topple::GamePads pads;
    config.onPad = [](topple::Engine& engine, const topple::PadEvent& e) { pads.Handle(engine, e); };
    config.beforeStep = [](topple::Engine& engine) { pads.BeforeStep(engine); };
    // A replay holds the player's input until its end, unless the player
    // takes the game back at once.
    topple::SessionReplay* playing = nullptr;
    config.onTakeOver = [&playing](topple::Engine& engine) {
        if (!playing || playing->done()) return false;
        playing->GiveToPlayer();
        std::fprintf(stderr, "topple: the replay was ended by the player at frame %llu; the game is yours\n",
                     static_cast<unsigned long long>(engine.time.frameCount));
        return true;
    };
    // --safe-area: a phone's notch and bars on the window's edges.
    const topple::ScreenInsets insets = options.safeArea;
    config.insets = [insets](int, int) { return insets; };
    topple::SdlApp app;
    std::string error;
    if (!app.Open(config, error)) {
        std::fprintf(stderr, "topple: %s; to play without a window, run: build/topple --headless\n", error.c_str());
        return 1;
    }
    if (!topple::LoadGameFonts(options.argv0.c_str(), TOPPLE_SOURCE_DIR, error))
        std::fprintf(stderr, "topple: %s\n", error.c_str());
    topple::SdlAudioBackend audio(topple::GameSounds());
    topple::GameSession game;
    if (!topple::MakeGameSession(options, &audio, game, error)) {
        std::fprintf(stderr, "topple: %s\n", error.c_str());
        return 2;
    }
    topple::Engine* engine = game.engine.get();
    topple::SdlApp::OpenLinksInBrowser(*engine);
    // A desktop is no phone: what the fighters feel goes to their players' pads.
    engine->haptics.SetBackend(std::make_unique<topple::DeviceHaptics>(
        nullptr, std::make_unique<topple::SdlPadMotors>(),
        [](std::optional<topple::Seat> seat) { return pads.PadsOf(seat); }));
    // A replay plays at the game's own pace, the player's input held until
    // its end; then the game goes on as the player's.
    std::unique_ptr<topple::HeadlessSession> replayCommands;
    if (game.replay) {
        replayCommands = std::make_unique<topple::HeadlessSession>(*engine);
        game.replay->runCommand = [&replayCommands](const std::string& line) {
            bool quit = false;
            replayCommands->Handle(line, quit);
        };
        game.replay->Begin();
        playing = game.replay.get();
    }
    if (benchFrames > 0) {
        double firstFrameMs = 0;
        while (app.presented() == 0 && app.Frame(*engine)) {
        }
        firstFrameMs = (BenchReport::Clock(CLOCK_REALTIME) - launched) * 1000;
        const char* setup = std::getenv("TOPPLE_BENCH_SETUP");
        if (setup && !RunBenchSetup(*engine, setup, error)) {
            std::fprintf(stderr, "topple: bench setup failed: %s\n", error.c_str());
            return 1;
        }
        // The frame after the setup runs the steps its time held back; the
        // count starts at the one after it.
        for (const uint64_t at = app.presented(); app.presented() < at + 2 && app.Frame(*engine);) {
        }
        std::vector<double> cpuMs;
        cpuMs.reserve(static_cast<size_t>(benchFrames));
        double cpuMark = BenchReport::Clock(CLOCK_PROCESS_CPUTIME_ID);
        const double wallMark = BenchReport::Clock(CLOCK_MONOTONIC);
        uint64_t seen = app.presented();
        double longestMs = 0;
        std::vector<std::pair<double, double>> frameTimes;  // start (s), wall time (ms)
        frameTimes.reserve(static_cast<size_t>(benchFrames) * 2);
        for (;;) {
            if (static_cast<long>(cpuMs.size()) >= benchFrames) break;
            const double start = BenchReport::Clock(CLOCK_MONOTONIC);
            benchWorkEnd = -1;
            if (!app.Frame(*engine)) break;
            const double end = benchWorkEnd >= 0 ? benchWorkEnd : BenchReport::Clock(CLOCK_MONOTONIC);
            longestMs = std::max(longestMs, (end - start) * 1000);
            frameTimes.emplace_back(start, (end - start) * 1000);
            if (app.presented() == seen) continue;
            seen = app.presented();
            const double cpu = BenchReport::Clock(CLOCK_PROCESS_CPUTIME_ID);
            cpuMs.push_back((cpu - cpuMark) * 1000);
            cpuMark = cpu;
        }
        const double seconds = BenchReport::Clock(CLOCK_MONOTONIC) - wallMark;
        std::sort(cpuMs.begin(), cpuMs.end());
        std::fprintf(stderr,
                     "bench: %s renderer; first frame %.1f ms after start; %.3f ms CPU per frame (median of %zu); "
                     "%.1f presents per second; peak memory %ld KB; longest frame %.1f ms\n",
                     app.rendererName().c_str(), firstFrameMs, cpuMs.empty() ? 0.0 : cpuMs[cpuMs.size() / 2],
                     cpuMs.size(), static_cast<double>(cpuMs.size()) / seconds, BenchReport::PeakKb(), longestMs);
        if (const char* file = std::getenv("TOPPLE_BENCH_FRAME_TIMES")) {
            std::ofstream out(file);
            for (const auto& [start, ms] : frameTimes) out << std::fixed << start << ' ' << ms << '\n';
            if (!out) std::fprintf(stderr, "topple: the frame times could not be written to %s\n", file);
        }
    } else {
        bool told = false;
        while (app.Frame(*engine)) {
            if (!game.replay || told || !game.replay->done()) continue;
            told = true;
            if (game.replay->givenToPlayer()) continue;
            if (game.replay->failed()) {
                std::fprintf(stderr, "topple: %s\n", game.replay->error().c_str());
                return 3;
            }
            std::fprintf(stderr, "topple: the replay played to its end at frame %llu as recorded; the game is yours\n",
                         static_cast<unsigned long long>(game.replay->endFrame()));
        }
    }
    bool recorded = true;
    if (game.recorder && game.recorder->writing() && !game.recorder->Stop(error)) {
        std::fprintf(stderr, "topple: %s\n", error.c_str());
        recorded = false;
    }
    // A last save that was not written ends with status 1; the store's
    // warning on stderr says why.
    return engine->store.Save() && recorded ? 0 : 1;
}
