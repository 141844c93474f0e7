// The result screen of a cleared story run (the game clear banner, 400
// pieces of confetti, fireworks), frame by frame as the software window
// draws it: the game's step, its draw list (with the simulated ads over it),
// the renderer's work and SDL's rasteriser (run when the frame is flushed),
// on a surface of the window's format at 720 x 1280. Each part's mean time
// per frame is a counter, so a change shows where it went.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "frontends/common/game.h"
#include "frontends/headless/protocol.h"
#include "platform/render/renderer.h"
#include "platform/screen.h"
#include "platform/services/simulated_ads.h"
#include "platform/store.h"

namespace topple {
namespace {

// As scripts/bench-desktop's RESULT_SETUP: the last stage won on the
// time-up judgement; the rain begins just after.
constexpr const char* kResultSetup[] = {
    "ad-fill off", "set Main.stageCount 7", "set Main.player1Point 1", "set Main.roundCount 1",
    "set EnemyHand.Difficulty 1", "load Main", "computer off", "seconds 3.5", "tap AtkBtn", "seconds 33.4",
};

double Ms(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

void BM_ResultScreenFrame(benchmark::State& state) {
    const bool keepsPixels = state.range(0) != 0;
    Options options;
    options.seed = 1;
    options.seedGiven = true;
    options.language = "en";
    std::string error;
    if (!LoadGameFonts(nullptr, TOPPLE_SOURCE_DIR, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::unique_ptr<Engine> engine = MakeGameEngine(options, nullptr, std::make_unique<MemoryStoreBackend>());
    {
        HeadlessSession session(*engine);
        for (const char* line : kResultSetup) {
            bool quit = false;
            const std::string answer = session.Handle(line, quit);
            if (answer.rfind("{\"ok\":true", 0) != 0) {
                state.SkipWithError((std::string(line) + ": " + answer).c_str());
                return;
            }
        }
    }
    constexpr int kW = 720, kH = 1280;
    const ScreenFit fit = ScreenFit::For(kW, kH);
    engine->SetScreen(fit.screenW, fit.screenH, SafeAreaFor(fit, {}));
    // A 24-bit X window's surface.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!sdl) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    {
        Renderer renderer(sdl);
        renderer.SetOutputFormat(SDL_PIXELFORMAT_RGB888);
        renderer.SetOutputKeepsPixels(keepsPixels);
        SimulatedAdNetwork* ads = SimulatedAdNetwork::Of(*engine);
        double step = 0, list = 0, draw = 0, flush = 0, changed = 0, partial = 0, rects = 0;
        for (auto _ : state) {
            const auto t0 = std::chrono::steady_clock::now();
            engine->Step();
            const auto t1 = std::chrono::steady_clock::now();
            DrawList frame = engine->BuildDrawList();
            if (ads) ads->Draw(frame, engine->ScreenRect(), engine->SafeRect());
            const auto t2 = std::chrono::steady_clock::now();
            renderer.Draw(frame, kW, kH);
            const auto t3 = std::chrono::steady_clock::now();
            SDL_RenderFlush(sdl);
            const auto t4 = std::chrono::steady_clock::now();
            changed += renderer.stats().wholePicture ? kW * kH : renderer.stats().changedPixels;
            partial += !renderer.stats().wholePicture;
            rects += renderer.stats().rects;
            step += Ms(t0, t1), list += Ms(t1, t2), draw += Ms(t2, t3), flush += Ms(t3, t4);
            benchmark::ClobberMemory();
        }
        const double n = static_cast<double>(state.iterations());
        state.counters["step_ms"] = step / n;
        state.counters["list_ms"] = list / n;
        state.counters["render_ms"] = draw / n;
        state.counters["sdl_ms"] = flush / n;
        state.counters["rects"] = rects / n;                   // filled rects sent to SDL
        state.counters["redrawn"] = changed / n / (kW * kH);  // share of the picture drawn again
        state.counters["partial"] = partial / n;              // frames drawn in their changed areas only
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}
// Arg: the output keeps its pixels (only the changed areas drawn again).
// 600 frames: the ten seconds scripts/bench-desktop counts.
BENCHMARK(BM_ResultScreenFrame)->Arg(0)->Arg(1)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace topple
