// Software rendering of the busiest screen: 400 confetti pieces falling
// over a results panel with a few texts. Reports the time of a whole frame
// (the software renderer rasterises when the frame is flushed), and what
// was sent: triangles (outlines, soft edges) and filled rects (fills).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "platform/assets.h"
#include "platform/render/font.h"
#include "platform/render/renderer.h"
#include "platform/render/shapes.h"

namespace topple {
namespace {

// The library outlives a single run and the benchmark function is entered many times, so the art
// is added once. Finding the strip stands for all three pieces, as they are added together.
void RegisterConfettiArt() {
    auto& lib = ArtLibrary::Get();
    if (lib.Find("bench/confetti strip")) return;
    SpriteArt strip;
    Shape s;
    s.kind = Shape::Kind::Polygon;
    s.points = {{-6, -3}, {6, -3}, {6, 3}, {-6, 3}};
    strip.shapes.push_back(s);
    lib.Add("bench/confetti strip", strip);
    SpriteArt dot;
    Shape e;
    e.kind = Shape::Kind::Ellipse;
    e.rx = e.ry = 5;
    dot.shapes.push_back(e);
    lib.Add("bench/confetti dot", dot);
    SpriteArt panel;
    Shape r;
    r.kind = Shape::Kind::RoundRect;
    r.rx = 300;
    r.ry = 220;
    r.radius = 40;
    r.fill = {0.15f, 0.2f, 0.35f, 1};
    r.outline = 6;
    r.outlineColor = {1, 1, 1, 1};
    panel.shapes.push_back(r);
    lib.Add("bench/panel", panel);
}

constexpr int kConfetti = 400;

// Moves the pieces of the list to time t.
void Animate(DrawList& list, float t) {
    // Item 0 is the panel, so piece i sits at 1 + i; the list must already hold the panel and all
    // the pieces. Texts after them are left alone.
    for (int i = 0; i < kConfetti; ++i) {
        DrawItem& d = list.items[1 + i];
        float angle = i * 0.7f + t * (1 + i % 5);
        // Each piece keeps its column and falls 200 units a second, from 640 down towards -640,
        // where the remainder brings it back to the top. Piece 1 stays at x = -263 and goes from y
        // = 587 at t = 0 to 387 at t = 1.
        float x = std::fmod(i * 97.f, 720.f) - 360;
        float y = 640 - std::fmod(i * 53.f + t * 200, 1280.f);
        d.xf = {std::cos(angle), std::sin(angle), -std::sin(angle), std::cos(angle), x, y};
    }
}

// Builds the list in the order Animate relies on: panel, pieces, then texts.
DrawList ConfettiScreen() {
    DrawList list;
    list.clear = {0.1f, 0.12f, 0.2f, 1};
    DrawItem panel;
    panel.sprite = "bench/panel";
    list.items.push_back(panel);
    for (int i = 0; i < kConfetti; ++i) {
        DrawItem d;
        // Every third piece is a dot: 134 dots and 266 strips.
        d.sprite = i % 3 == 0 ? "bench/confetti dot" : "bench/confetti strip";
        d.color = {0.5f + 0.5f * std::sin(i * 1.3f), 0.5f + 0.5f * std::cos(i * 0.7f), 0.6f, 1};
        list.items.push_back(d);
    }
    // Has to follow the loop above, since it writes into the pieces by index.
    Animate(list, 0);
    auto text = [&](const char* s, float y, float size, bool bold) {
        DrawItem d;
        d.kind = DrawItem::Kind::Text;
        d.text = s;
        d.xf.ty = y;
        d.fontSize = size;
        d.bold = bold;
        list.items.push_back(d);
    };
    text("YOU WIN!", 120, 96, true);
    text("Story complete\nTap to continue", -20, 36, false);
    text("おめでとう！ ★★★", -140, 40, true);
    return list;
}

void BM_SoftwareFrame(benchmark::State& state) {
    // Whole-number height: 720 gives 1280, 360 gives 640 and 1080 gives 1920.
    const int w = static_cast<int>(state.range(0)), h = w * 16 / 9;
    const bool feather = state.range(1) != 0;
    RegisterConfettiArt();
    // Two levels up from this source file is the folder that holds bench.
    std::string sourceDir = std::filesystem::path(__FILE__).parent_path().parent_path().string();
    // Fonts stay loaded in the shared library, so later runs skip the loading.
    if (!FontLibrary::Get().regular().loaded() &&
        !FontLibrary::Get().LoadFromAssets(FindAssetsDir(nullptr, sourceDir))) {
        state.SkipWithError("no fonts");
        return;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!sdl) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    {
        // The inner block ends this object's life before SDL_DestroyRenderer destroys the SDL
        // renderer it was given.
        Renderer renderer(sdl);
        renderer.meshes().SetFeatherPixels(feather ? 1.f : 0.f);
        float t = 0;
        DrawList list = ConfettiScreen();
        for (auto _ : state) {
            // Time advances by a fixed sixtieth per iteration, not by the clock, so frame k shows
            // the same picture however fast the machine is.
            t += 1 / 60.f;
            Animate(list, t);
            renderer.Draw(list, w, h);
            SDL_RenderFlush(sdl);
            benchmark::ClobberMemory();
        }
        state.counters["triangles"] = renderer.stats().triangles;
        state.counters["rects"] = renderer.stats().rects;
        // The inverted rate is elapsed time divided by thousands of frames, which is milliseconds
        // per frame: 600 frames in 3 s give 0.6 / 3 = 0.2, inverted to 5.
        state.counters["ms_per_frame"] = benchmark::Counter(
            static_cast<double>(state.iterations()) / 1000, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}
// Args: output width (height is 16:9 of it), antialiasing ring on/off.
BENCHMARK(BM_SoftwareFrame)
    ->Args({720, 1})
    ->Args({720, 0})
    ->Args({360, 1})
    ->Args({1080, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace topple
