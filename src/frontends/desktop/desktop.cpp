// The desktop front end: the game in a window, with its sounds.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/resource.h>

#include "frontends/common/game.h"
#include "frontends/common/keys.h"
#include "frontends/common/options.h"
#include "platform/app/sdl_app.h"
#include "platform/assets.h"
#include "platform/audio/sdl_audio.h"
#include "platform/render/font.h"
#include "presentation/sound_bank.h"

namespace {

// TOPPLE_BENCH_FRAMES=N: after N presented frames, print the start-up time,
// CPU time per frame and peak memory on stderr and quit as a player would
// (scripts/bench-desktop). TOPPLE_BENCH_SCENE=NAME: load that scene once the
// first frame is on screen (the match: "Main"), to measure a fight.
struct BenchReport {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    long frames = 0;
    double firstFrameMs = 0;
    double cpuAtFirst = 0;

    static double CpuSeconds() {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
               static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    }
    static long PeakKb() {
        std::ifstream in("/proc/self/status");
        for (std::string line; std::getline(in, line);)
            if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
        return 0;
    }
};

}  // namespace

int RunDesktop(const topple::Options& options) {
    BenchReport bench;
    const char* benchEnv = std::getenv("TOPPLE_BENCH_FRAMES");
    const long benchFrames = benchEnv ? std::atol(benchEnv) : 0;
    topple::AppConfig config;
    config.onKey = [](topple::Engine& engine, const std::string& key) { topple::PressKey(engine, key); };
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
    auto engine = topple::MakeGameEngine(options, &audio);
    topple::SdlApp::OpenLinksInBrowser(*engine);
    if (benchFrames > 0) {
        app.onFirstFrame = [&] {
            bench.firstFrameMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - bench.start).count();
            bench.cpuAtFirst = BenchReport::CpuSeconds();
        };
        const char* benchScene = std::getenv("TOPPLE_BENCH_SCENE");
        bool sceneLoaded = !benchScene || !*benchScene;
        if (!sceneLoaded && !engine->HasScene(benchScene)) {
            std::fprintf(stderr, "topple: TOPPLE_BENCH_SCENE: there is no scene \"%s\"\n", benchScene);
            return 2;
        }
        while (app.Frame(*engine) && static_cast<long>(app.presented()) < benchFrames) {
            if (!sceneLoaded) {
                engine->LoadScene(benchScene);
                sceneLoaded = true;
            }
        }
        const double cpu = BenchReport::CpuSeconds() - bench.cpuAtFirst;
        std::fprintf(stderr, "bench: %s renderer; first frame %.1f ms after start; %.3f ms CPU per frame over %ld frames; "
                     "peak memory %ld KB\n",
                     app.rendererName().c_str(), bench.firstFrameMs, cpu * 1000 / static_cast<double>(benchFrames - 1), benchFrames - 1,
                     BenchReport::PeakKb());
    } else {
        app.Run(*engine);
    }
    // A last save that was not written ends with status 1; the store's
    // warning on stderr says why.
    return engine->store.Save() ? 0 : 1;
}
