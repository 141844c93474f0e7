// The renderer keeps what does not change (the backdrop in a texture, still
// runs as their draw calls). A picture drawn that way must be the picture
// drawn without it, pixel for pixel, every frame: while the game moves,
// and right after something a kept run shows has changed.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "scene_world.h"
#include "platform/assets.h"
#include "platform/render/font.h"
#include "platform/picture.h"
#include "platform/render/renderer.h"
#include "presentation/art/art.h"

namespace topple::testing {
namespace {

// A software renderer drawing into a surface, as the headless mode and a
// software window do.
struct Output {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<Renderer> renderer;

    // `keepsPixels`: the renderer is told that the surface keeps its picture
    // (it does), and draws only where something changed. `runs`: it is told
    // its surface, and keeps the backdrop as runs read from it (as a
    // software window does) rather than in a texture. `accelerated`: it
    // draws as on a GPU (triangles, changed areas as clipped passes).
    Output(Uint32 format, bool keep, bool keepsPixels = false, bool runs = false, bool accelerated = false) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, format);
        if (surface) sdl = SDL_CreateSoftwareRenderer(surface);
        if (sdl) {
            renderer = std::make_unique<Renderer>(sdl);
            renderer->SetOutputFormat(format);
            renderer->SetLayerCaching(keep);
            renderer->SetOutputKeepsPixels(keepsPixels);
            if (runs) renderer->SetOutputSurface(surface);
            if (accelerated) renderer->UseAcceleratedPaths();
        }
    }
    ~Output() {
        renderer.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
    }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // The colours of every pixel (alpha left out: the frame is opaque).
    std::vector<uint32_t> Draw(const DrawList& list, int w, int h, ScreenTurn turn = ScreenTurn::None) {
        renderer->Draw(list, w, h, turn);
        SDL_RenderFlush(sdl);
        std::vector<uint32_t> out(static_cast<size_t>(surface->w) * surface->h);
        SDL_LockSurface(surface);
        const uint32_t colour = surface->format->Rmask | surface->format->Gmask | surface->format->Bmask;
        for (int y = 0; y < surface->h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const unsigned char*>(surface->pixels) +
                                                                static_cast<size_t>(y) * surface->pitch);
            for (int x = 0; x < surface->w; ++x) out[static_cast<size_t>(y) * surface->w + x] = row[x] & colour;
        }
        SDL_UnlockSurface(surface);
        return out;
    }
};

// A window drawn by SDL's software renderer, as the desktop game's (the
// window's surface keeps its picture from one present to the next), read
// back before each present.
struct WindowOutput {
    bool videoOpen = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<Renderer> renderer;

    WindowOutput() {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        videoOpen = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (videoOpen) window = SDL_CreateWindow("topple test", 0, 0, 720, 1280, SDL_WINDOW_HIDDEN);
        if (window) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (sdl) {
            renderer = std::make_unique<Renderer>(sdl);
            renderer->SetOutputKeepsPixels(true);
        }
    }
    ~WindowOutput() {
        renderer.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (window) SDL_DestroyWindow(window);
        if (videoOpen) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    WindowOutput(const WindowOutput&) = delete;
    WindowOutput& operator=(const WindowOutput&) = delete;

    Uint32 format() const { return SDL_GetWindowPixelFormat(window); }
    std::vector<uint32_t> Draw(const DrawList& list) {
        renderer->Draw(list, 720, 1280);
        std::vector<uint32_t> out(720 * 1280);
        SDL_RenderReadPixels(sdl, nullptr, format(), out.data(), 720 * 4);
        SDL_RenderPresent(sdl);
        SDL_PixelFormat* f = SDL_AllocFormat(format());
        const uint32_t colour = f ? f->Rmask | f->Gmask | f->Bmask : 0xffffffffu;
        if (f) SDL_FreeFormat(f);
        for (uint32_t& px : out) px &= colour;
        return out;
    }
};

int DifferentPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

struct Frames {
    std::vector<DrawList> fight;  // consecutive frames of a live fight, English
    DrawList japanese;            // the same moment in Japanese
    DrawList otherScene;          // the character select
};

// Every frame of the game is drawn twice per case, so few and small.
const Frames& GameFrames() {
    static const Frames frames = [] {
        RegisterGameArt();
        std::string error;
        if (!FontLibrary::Get().LoadFromAssets(FindAssetsDir(nullptr, TOPPLE_SOURCE_DIR), &error)) {
            ADD_FAILURE() << error;
        }
        Frames f;
        {
            FightWorld w({.language = "en"});
            w.LoadAndFight();
            w.E().PushAtkBtn();  // something moving
            for (int i = 0; i < 6; ++i) {
                f.fight.push_back(w.engine->BuildDrawList());
                w.Frames(1);
            }
        }
        {
            FightWorld w({.language = "ja"});
            w.LoadAndFight();
            f.japanese = w.engine->BuildDrawList();
        }
        {
            GameWorld w;
            w.engine->LoadSceneNow("PlayerSelect");
            w.Frames(30);
            f.otherScene = w.engine->BuildDrawList();
        }
        return f;
    }();
    return frames;
}

// A rect item of w × h units at (x, y).
DrawItem RectItem(float w, float h, Color color, float x = 0, float y = 0) {
    DrawItem r;
    r.kind = DrawItem::Kind::Rect;
    r.w = w;
    r.h = h;
    r.color = color;
    r.xf.tx = x;
    r.xf.ty = y;
    return r;
}

// The last frame's list with the item at `index` changed by `change`.
template <typename Change>
DrawList Changed(DrawList list, size_t index, Change change) {
    change(list.items.at(index));
    return list;
}

size_t LastOfKind(const DrawList& list, DrawItem::Kind kind) {
    for (size_t i = list.items.size(); i-- > 0;)
        if (list.items[i].kind == kind) return i;
    ADD_FAILURE() << "no item of that kind";
    return 0;
}

TEST(LayerCache, KeptRunsShowExactlyWhatDrawingTheItemsWould) {
    const Frames& game = GameFrames();
    ASSERT_FALSE(game.fight.empty());
    const DrawList& still = game.fight.front();
    const size_t lastText = LastOfKind(still, DrawItem::Kind::Text);
    struct Step {
        const char* what;
        DrawList list;
        int w, h;
        int repeat;  // drawn this many times in a row
        ScreenTurn turn = ScreenTurn::None;
    };
    std::vector<Step> steps;
    const int settle = Renderer::kSettledFrames + 1;
    steps.push_back({"a still frame, until kept", still, 720, 1280, settle});
    for (size_t i = 1; i < game.fight.size(); ++i) steps.push_back({"the fight going on", game.fight[i], 720, 1280, 1});
    const DrawList& last = game.fight.back();
    steps.push_back({"the last frame, until kept", last, 720, 1280, settle});
    steps.push_back({"the backdrop moved",
                     Changed(last, 0, [](DrawItem& i) { i.xf.tx += 3; }), 720, 1280, settle});
    steps.push_back({"the backdrop back", last, 720, 1280, settle});
    steps.push_back({"a text's colour changed",
                     Changed(last, lastText, [](DrawItem& i) { i.color.g *= 0.5f; }), 720, 1280, settle});
    steps.push_back({"a text changed",
                     Changed(last, lastText, [](DrawItem& i) { i.text += "!"; }), 720, 1280, settle});
    steps.push_back({"the scene's colour changed",
                     [&] {
                         DrawList l = last;
                         l.clear.r = 1 - l.clear.r;
                         return l;
                     }(),
                     720, 1280, settle});
    steps.push_back({"the language switched", game.japanese, 720, 1280, settle});
    steps.push_back({"a smaller output", game.japanese, 540, 960, settle});
    steps.push_back({"a wider output (a border)", game.japanese, 720, 1000, settle});
    steps.push_back({"turned left on a landscape output", game.japanese, 720, 405, settle, ScreenTurn::Left});
    steps.push_back({"turned right", game.japanese, 720, 405, settle, ScreenTurn::Right});
    steps.push_back({"the fight going on, turned", game.fight[1], 720, 405, 1, ScreenTurn::Right});
    steps.push_back({"the next frame, turned", game.fight[2], 720, 405, settle, ScreenTurn::Right});
    steps.push_back({"upright on the landscape output (a border)", game.fight[2], 720, 405, settle});
    steps.push_back({"the whole output again", game.japanese, 720, 1280, settle});
    steps.push_back({"another scene", game.otherScene, 720, 1280, settle});

    struct Variant {
        Uint32 format;
        bool keepsPixels;
        bool runs;
    };
    for (const Variant& v : {Variant{SDL_PIXELFORMAT_ARGB8888, false, false}, Variant{SDL_PIXELFORMAT_RGBA32, false, false},
                             Variant{SDL_PIXELFORMAT_ARGB8888, true, false}, Variant{SDL_PIXELFORMAT_ARGB8888, false, true},
                             Variant{SDL_PIXELFORMAT_RGBA32, true, true}}) {
        SCOPED_TRACE(std::string(SDL_GetPixelFormatName(v.format)) + (v.keepsPixels ? ", changed areas only" : "") +
                     (v.runs ? ", backdrop as runs" : ""));
        Output kept(v.format, true, v.keepsPixels, v.runs), drawn(v.format, false);
        ASSERT_TRUE(kept.renderer && drawn.renderer) << SDL_GetError();
        int partialFrames = 0;
        for (const Step& step : steps) {
            for (int k = 0; k < step.repeat; ++k) {
                SCOPED_TRACE(std::string(step.what) + ", time " + std::to_string(k + 1));
                const auto expected = drawn.Draw(step.list, step.w, step.h, step.turn);
                const auto got = kept.Draw(step.list, step.w, step.h, step.turn);
                EXPECT_EQ(DifferentPixels(got, expected), 0);
                const RenderStats& stats = kept.renderer->stats();
                partialFrames += !stats.wholePicture && stats.changedPixels > 0;
            }
            // Once settled, the backdrop comes from its texture and nothing
            // is drawn afresh; with a picture kept, nothing is drawn at all.
            if (step.repeat == settle) {
                SCOPED_TRACE(step.what);
                const RenderStats& stats = kept.renderer->stats();
                EXPECT_EQ(stats.layersRedrawn, 0);
                EXPECT_EQ(stats.cachedItems, static_cast<int>(step.list.items.size()));
                if (v.keepsPixels) {
                    EXPECT_FALSE(stats.wholePicture);
                    EXPECT_EQ(stats.changedPixels, 0);
                } else {
                    EXPECT_TRUE(stats.baseLayer);
                }
            }
        }
        if (v.keepsPixels) EXPECT_GT(partialFrames, 0) << "the fight and the changed items draw only their area";
        // Meshes made again (art replaced) are drawn again.
        kept.renderer->meshes().Clear();
        kept.Draw(game.otherScene, 720, 1280);
        EXPECT_GT(kept.renderer->stats().layersRedrawn, 0);
        EXPECT_FALSE(kept.renderer->stats().baseLayer && kept.renderer->stats().cachedItems > 0 &&
                     kept.renderer->stats().layersRedrawn == 0);
    }
}

TEST(LayerCache, MovingItemsAreDrawnBetweenKeptRunsInOrder) {
    // A moving item between two still ones: the back one is kept in the
    // backdrop, the front one as its calls, the moving one drawn between.
    DrawList list;
    list.clear = {0.2f, 0.3f, 0.4f, 1};
    list.items = {RectItem(600, 600, {0.9f, 0.8f, 0.1f, 1}), RectItem(200, 200, {0.1f, 0.6f, 0.2f, 0.7f}),
                  RectItem(300, 100, {0.8f, 0.1f, 0.3f, 0.5f})};
    for (int mode = 0; mode < 4; ++mode) {
        const bool keepsPixels = mode & 1, runs = mode & 2;
        SCOPED_TRACE(std::string(keepsPixels ? "changed areas only" : "whole pictures") +
                     (runs ? ", backdrop as runs" : ""));
        Output kept(SDL_PIXELFORMAT_ARGB8888, true, keepsPixels, runs), drawn(SDL_PIXELFORMAT_ARGB8888, false);
        ASSERT_TRUE(kept.renderer && drawn.renderer) << SDL_GetError();
        for (int frame = 0; frame < 12; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            list.items[1].xf.tx = 20.f * frame - 100;
            EXPECT_EQ(DifferentPixels(kept.Draw(list, 360, 640), drawn.Draw(list, 360, 640)), 0);
            const RenderStats& stats = kept.renderer->stats();
            if (frame >= Renderer::kSettledFrames) {
                EXPECT_TRUE(stats.baseLayer);
                // The front one sent again as its kept calls, in the
                // square's area only when the picture is kept.
                EXPECT_EQ(stats.cachedItems, 2);
                // The square moved by 10 pixels: its old and new place.
                EXPECT_EQ(stats.wholePicture, !keepsPixels);
                if (keepsPixels) EXPECT_LT(stats.changedPixels, 360 * 640 / 4);
            }
        }
    }
}

// Where only the changed areas are drawn again, the kept backdrop is made
// as seldom as possible: an item in it that changes makes it again without
// that item (and without what lies over it), drawn again only where the
// item is, and items that settle later are not taken into it.
TEST(LayerCache, AChangedItemInTheBackdropRedrawsOnlyItsArea) {
    DrawList list;
    list.clear = {0.2f, 0.3f, 0.4f, 1};
    list.items = {RectItem(600, 1000, {0.9f, 0.8f, 0.1f, 1}),
                  // a small part of the backdrop that changes now and then
                  RectItem(60, 60, {0.1f, 0.6f, 0.2f, 0.7f}, -200),
                  // over it, still
                  RectItem(300, 100, {0.8f, 0.1f, 0.3f, 0.5f}, 0, 300)};
    Output kept(SDL_PIXELFORMAT_ARGB8888, true, true), drawn(SDL_PIXELFORMAT_ARGB8888, false);
    ASSERT_TRUE(kept.renderer && drawn.renderer) << SDL_GetError();
    struct Frame {
        const char* what;
        float lampGreen;
        bool backdropMade;  // the kept backdrop made in this frame
        bool whole;
    };
    const Frame frames[] = {
        {"first", 0.6f, false, true},
        {"", 0.6f, false, false},
        // Made from what the window already shows: nothing is drawn again.
        {"settled: the backdrop is made", 0.6f, true, false},
        {"", 0.6f, false, false},
        {"the lamp changes", 0.9f, true, false},
        {"", 0.9f, false, false},
        {"the lamp settled again, not taken in", 0.9f, false, false},
        {"", 0.9f, false, false},
        {"", 0.9f, false, false},
        {"it changes again", 0.3f, false, false},
    };
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.what);
        list.items[1].color.g = f.lampGreen;
        EXPECT_EQ(DifferentPixels(kept.Draw(list, 360, 640), drawn.Draw(list, 360, 640)), 0);
        const RenderStats& stats = kept.renderer->stats();
        EXPECT_EQ(stats.layersRedrawn > 0, f.backdropMade);
        EXPECT_EQ(stats.wholePicture, f.whole);
        if (!f.whole) EXPECT_LT(stats.changedPixels, 360 * 640 / 20);
    }
}

// A settled picture swapped for another of the same size (the freed one's
// memory may be the new one's): the new picture shows, in every mode.
TEST(LayerCache, AReplacedPictureIsNeverShownStale) {
    auto solid = [](uint8_t r, uint8_t g, uint8_t b) {
        std::vector<uint8_t> rgba(16 * 16 * 4);
        for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = r, rgba[i + 1] = g, rgba[i + 2] = b, rgba[i + 3] = 255;
        std::string error;
        return PictureFromRgba(16, 16, std::move(rgba), {}, error);
    };
    DrawList list;
    list.clear = {0.2f, 0.3f, 0.4f, 1};
    DrawItem picture;
    picture.kind = DrawItem::Kind::Picture;
    picture.w = 400;
    picture.h = 400;
    for (bool keepsPixels : {false, true}) {
        SCOPED_TRACE(keepsPixels ? "changed areas only" : "whole pictures");
        Output kept(SDL_PIXELFORMAT_ARGB8888, true, keepsPixels), drawn(SDL_PIXELFORMAT_ARGB8888, false);
        ASSERT_TRUE(kept.renderer && drawn.renderer) << SDL_GetError();
        picture.picture = solid(200, 20, 20);
        list.items = {picture};
        for (int frame = 0; frame < 6; ++frame)
            EXPECT_EQ(DifferentPixels(kept.Draw(list, 360, 640), drawn.Draw(list, 360, 640)), 0);
        list.items.clear();
        picture.picture = nullptr;
        picture.picture = solid(20, 200, 20);
        list.items = {picture};
        for (int frame = 0; frame < 6; ++frame) {
            SCOPED_TRACE("after the swap, frame " + std::to_string(frame));
            EXPECT_EQ(DifferentPixels(kept.Draw(list, 360, 640), drawn.Draw(list, 360, 640)), 0);
        }
    }
}

TEST(LayerCache, ManySmallChangesAreDrawnInAFewAreas) {
    // Confetti: small pieces all over the screen, each moving every frame,
    // more of them than areas drawn again.
    DrawList list;
    list.clear = {0.3f, 0.5f, 0.8f, 1};
    list.items.push_back(RectItem(700, 1200, {0.9f, 0.85f, 0.7f, 1}));
    for (int k = 0; k < 30; ++k)
        list.items.push_back(
            RectItem(14, 8, {k % 3 == 0 ? 1.f : 0.2f, k % 3 == 1 ? 1.f : 0.3f, k % 3 == 2 ? 1.f : 0.1f, 0.9f}));
    list.items.push_back(RectItem(400, 120, {0.1f, 0.1f, 0.2f, 0.6f}));
    Output kept(SDL_PIXELFORMAT_ARGB8888, true, true), drawn(SDL_PIXELFORMAT_ARGB8888, false);
    ASSERT_TRUE(kept.renderer && drawn.renderer) << SDL_GetError();
    for (int frame = 0; frame < 10; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        for (int k = 0; k < 30; ++k) {
            DrawItem& piece = list.items[static_cast<size_t>(k) + 1];
            piece.xf = {std::cos(0.3f * (k + frame)), std::sin(0.3f * (k + frame)), -std::sin(0.3f * (k + frame)),
                        std::cos(0.3f * (k + frame)), -330.f + 22.f * k, 580.f - 38.f * k - 3.f * frame};
        }
        EXPECT_EQ(DifferentPixels(kept.Draw(list, 720, 1280), drawn.Draw(list, 720, 1280)), 0);
        if (frame >= Renderer::kSettledFrames) {
            EXPECT_FALSE(kept.renderer->stats().wholePicture);
            EXPECT_LT(kept.renderer->stats().changedPixels, 720 * 1280 / 2);
        }
    }
}

// On a GPU, where only the changed areas are drawn again, a still opaque
// item keeps the pixels it hides: a change under it is not drawn again
// there. Whatever happens to it or around it, the picture is the one drawn
// whole, and never shows it stale.
TEST(LayerCache, AStillOpaqueItemKeepsWhatItHidesAndNeverShowsStale) {
    DrawList list;
    list.clear = {0.2f, 0.3f, 0.4f, 1};
    list.items = {RectItem(600, 1000, {0.9f, 0.8f, 0.1f, 1}),
                  RectItem(160, 160, {0.1f, 0.6f, 0.9f, 0.6f}),    // moving under the sign
                  RectItem(400, 200, {0.8f, 0.1f, 0.3f, 1}, 0, 100),  // opaque, still
                  RectItem(30, 30, {1, 1, 1, 0.8f})};                // moving over the sign
    struct Frame {
        const char* what;
        float signX, signAlpha, signGreen;
        bool flakeOverSign;
        bool hides;  // some changed pixels are left to the sign
    };
    // An item joins a kept run in its kSettledFrames-th frame the same.
    const Frame frames[] = {
        {"settling", 0, 1, 0.1f, false, false},
        {"", 0, 1, 0.1f, false, false},
        {"settled: the spark moves under the still sign", 0, 1, 0.1f, false, true},
        {"", 0, 1, 0.1f, false, true},
        {"", 0, 1, 0.1f, false, true},
        {"a flake moves over it", 0, 1, 0.1f, true, true},
        {"the sign changes colour", 0, 1, 0.7f, false, false},
        {"", 0, 1, 0.7f, false, false},
        {"", 0, 1, 0.7f, false, true},
        {"", 0, 1, 0.7f, false, true},
        {"the sign moves away", 150, 1, 0.7f, false, false},
        {"", 150, 1, 0.7f, false, false},
        {"", 150, 1, 0.7f, false, true},
        {"the sign turns see-through", 150, 0.5f, 0.7f, false, false},
        {"", 150, 0.5f, 0.7f, false, false},
        {"", 150, 0.5f, 0.7f, false, false},
        {"", 150, 0.5f, 0.7f, false, false},
        {"opaque again", 150, 1, 0.7f, false, false},
        {"", 150, 1, 0.7f, false, false},
        {"", 150, 1, 0.7f, false, true},
    };
    // Upright, and turned a quarter on a landscape output (the sign's core
    // is found in pixels of the turned picture).
    struct Screen {
        const char* what;
        int w, h;
        ScreenTurn turn;
    };
    for (const Screen& screen : {Screen{"upright", 360, 640, ScreenTurn::None}, Screen{"turned", 640, 360, ScreenTurn::Right}}) {
        Output kept(SDL_PIXELFORMAT_ARGB8888, true, true, false, true),
            drawn(SDL_PIXELFORMAT_ARGB8888, false, false, false, true);
        ASSERT_TRUE(kept.renderer && drawn.renderer) << SDL_GetError();
        int frame = 0;
        for (const Frame& f : frames) {
            SCOPED_TRACE(std::string(screen.what) + ": " + f.what + ", frame " + std::to_string(frame));
            list.items[1].xf.tx = 8.f * frame - 60;
            list.items[1].xf.ty = 60 + 4.f * frame;
            list.items[2].xf.tx = f.signX;
            list.items[2].color.a = f.signAlpha;
            list.items[2].color.g = f.signGreen;
            list.items[3].xf.tx = f.signX + 12.f * frame - 120;
            list.items[3].xf.ty = f.flakeOverSign ? 100 : -300;
            ++frame;
            EXPECT_EQ(DifferentPixels(kept.Draw(list, screen.w, screen.h, screen.turn),
                                      drawn.Draw(list, screen.w, screen.h, screen.turn)),
                      0);
            const RenderStats& stats = kept.renderer->stats();
            EXPECT_EQ(stats.occludedPixels > 0, f.hides);
        }
    }
}

// The result screen of a cleared story run, as the software window draws
// it: the confetti and the fireworks drawn again in their areas only, over
// a stage, fighters and a banner that stay, every frame the picture drawn
// whole would be.
TEST(LayerCache, TheConfettiAndFireworksAreDrawnInTheirAreasAsTheWholePictureWouldBe) {
    GameFrames();  // the art and the fonts
    FightWorld w;
    w.S().stageCount = 7;
    w.S().player1Point = 1;
    w.S().roundCount = 2;
    w.LoadAndFight();
    w.Passive();
    w.S().startFlag = false;
    w.E().StartLose(true);
    w.Frames(200);  // the rain has begun and the first fireworks burst
    WindowOutput window;
    ASSERT_TRUE(window.renderer) << SDL_GetError();
    // Kept as the window keeps it: changed areas, the backdrop as runs.
    Output kept(SDL_PIXELFORMAT_RGB888, true, true, true), drawn(SDL_PIXELFORMAT_RGB888, false);
    Output drawnLikeTheWindow(window.format(), false);
    // And as a browser's canvas keeps it: drawn as on a GPU, the still
    // opaque items (the banner, the fighters) keeping what they hide.
    Output keptLikeACanvas(SDL_PIXELFORMAT_ARGB8888, true, true, false, true);
    Output drawnLikeACanvas(SDL_PIXELFORMAT_ARGB8888, false, false, false, true);
    ASSERT_TRUE(kept.renderer && drawn.renderer && drawnLikeTheWindow.renderer && keptLikeACanvas.renderer &&
                drawnLikeACanvas.renderer)
        << SDL_GetError();
    int partialFrames = 0, windowPartialFrames = 0, canvasPartialFrames = 0, pieces = 0, bursts = 0;
    int64_t occluded = 0;
    constexpr int kFrames = 40;
    for (int frame = 0; frame < kFrames; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        w.Frames(frame % 8 == 7 ? 9 : 1);  // now and then a few frames skipped, as a slow window does
        const DrawList list = w.engine->BuildDrawList();
        for (const DrawItem& item : list.items) {
            pieces += item.sprite == "kami";
            bursts += item.sprite.rfind("hanabi_burst", 0) == 0 && item.color.a > 0;
        }
        ASSERT_EQ(DifferentPixels(kept.Draw(list, 720, 1280), drawn.Draw(list, 720, 1280)), 0);
        const RenderStats& stats = kept.renderer->stats();
        if (!stats.wholePicture) {
            ++partialFrames;
            EXPECT_LT(stats.changedPixels, 720 * 1280 / 2);
        }
        ASSERT_EQ(DifferentPixels(window.Draw(list), drawnLikeTheWindow.Draw(list, 720, 1280)), 0) << "the window";
        windowPartialFrames += !window.renderer->stats().wholePicture;
        ASSERT_EQ(DifferentPixels(keptLikeACanvas.Draw(list, 720, 1280), drawnLikeACanvas.Draw(list, 720, 1280)), 0)
            << "the canvas";
        canvasPartialFrames += !keptLikeACanvas.renderer->stats().wholePicture;
        occluded += keptLikeACanvas.renderer->stats().occludedPixels;
    }
    EXPECT_GT(pieces, 10 * kFrames) << "confetti falling";
    EXPECT_GT(bursts, kFrames / 2) << "fireworks bursting";
    EXPECT_GT(partialFrames, kFrames / 2) << "most frames draw only their changed areas";
    EXPECT_EQ(windowPartialFrames, partialFrames);
    EXPECT_GT(canvasPartialFrames, kFrames / 2) << "the canvas too";
    EXPECT_GT(occluded, 0) << "changes under the banner and the fighters left alone";
}

}  // namespace
}  // namespace topple::testing
