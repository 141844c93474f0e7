// Celebration art: the confetti piece, the fireworks' rocket and their three
// bursts, and the small pictures of the result screen (coin, video).
//
// The confetti piece is drawn in white and pale greys: the piece's image
// colour tints it, so one sprite gives every colour of the rain. Fireworks
// glow rather than carry outlines: soft translucent halos under bright
// strokes, so they read against both backdrops.
#include <algorithm>
#include <cmath>

#include "presentation/art/art.h"
#include "presentation/art/art_kit.h"

namespace topple::art {
namespace {

constexpr float kPi = 3.14159265f;

// A paper strip, canvas units (the piece is a UI image of 44 x 26).
SpriteArt KamiPiece() {
    Painter p(0.f, Hex(0x000000));
    p.Rect(0.f, 0.f, 42.f, 24.f, 4.f, Hex(0xcfcfcf));  // the fold's shade shows along the bottom
    p.Rect(0.f, 2.5f, 40.f, 18.f, 4.f, Hex(0xffffff));
    return p.Done(44.f, 26.f);
}

// The result screen's plates behind the score and the coins: dark and
// solid, with a gold rim, so the lines read the same whatever falls or
// stands behind them (the confetti, the pedestals).
SpriteArt Plate(float w, float h) {
    Painter p(4.f, Hex(0xffd23c));
    const float r = std::min(h * 0.4f, 40.f);
    p.Rect(0.f, 0.f, w - 8.f, h - 8.f, r, Hex(0x1e2244));
    p.Flat([&] { p.Rect(0.f, h * 0.25f, w - 8.f - r * 1.5f, h * 0.12f, h * 0.06f, Hex(0xffffff, 0.08f)); });
    return p.Done(w, h);
}

// The rising shell, world units: a bright head and a fading trail below.
SpriteArt Rocket() {
    Painter p(0.f, Hex(0x000000));
    for (int i = 0; i < 5; ++i) {
        const float y = -0.12f - 0.11f * i, r = 0.06f - 0.009f * i;
        p.Circle(0.f, y, r, Hex(0xffd890, 0.55f - 0.09f * i));
    }
    p.Circle(0.f, 0.f, 0.14f, Hex(0xfff2c0, 0.35f));
    p.Circle(0.f, 0.f, 0.075f, Hex(0xffffff));
    return p.Done(0.3f, 0.9f);
}

struct BurstLook {
    Color outer, inner, tips;
    int rays;
    float twist;  // degrees the inner ring is turned against the outer
};

// A chrysanthemum burst, world units, about 3 across: a halo, long outer
// rays with bright tips, a shorter inner ring in the second colour and a
// white core.
SpriteArt Burst(const BurstLook& look) {
    Painter p(0.f, Hex(0x000000));
    p.Circle(0.f, 0.f, 1.5f, WithAlpha(look.outer, 0.12f));
    p.Circle(0.f, 0.f, 0.9f, WithAlpha(look.inner, 0.14f));
    for (int i = 0; i < look.rays; ++i) {
        const float a = 2 * kPi * i / look.rays, c = std::cos(a), s = std::sin(a);
        p.Capsule(0.42f * c, 0.42f * s, 1.3f * c, 1.3f * s, 0.045f, look.outer);
        p.Circle(1.38f * c, 1.38f * s, 0.085f, look.tips);
    }
    const int inner = look.rays / 2;
    for (int i = 0; i < inner; ++i) {
        const float a = 2 * kPi * i / inner + look.twist * kPi / 180.f, c = std::cos(a), s = std::sin(a);
        p.Capsule(0.2f * c, 0.2f * s, 0.72f * c, 0.72f * s, 0.04f, look.inner);
        p.Circle(0.78f * c, 0.78f * s, 0.06f, Hex(0xffffff));
    }
    p.Circle(0.f, 0.f, 0.22f, WithAlpha(look.tips, 0.6f));
    p.Circle(0.f, 0.f, 0.12f, Hex(0xffffff));
    return p.Done(3.1f, 3.1f);
}

// A gold coin, canvas units, for the coins line.
SpriteArt CoinIcon() {
    Painter p(4.f, Hex(0x5a3a08));
    p.Circle(0.f, -2.f, 26.f, Hex(0xc88a10));
    p.Flat([&] {
        p.Circle(0.f, 1.f, 23.f, Hex(0xffc83a));
        p.Circle(0.f, 1.f, 16.f, Hex(0xf0a820));
        p.Poly(Star(0.f, 1.f, 11.f, 11.f, 5.f, 5.f, 5), Hex(0xfff0a0));
        p.Ellipse(-9.f, 12.f, 7.f, 4.f, Hex(0xffffff, 0.6f));
    });
    return p.Done(60.f, 60.f);
}

// A film screen with a play mark: "watch a video", canvas units.
SpriteArt VideoIcon() {
    Painter p(4.f, Hex(0x2a1e34));
    p.Rect(0.f, 0.f, 52.f, 40.f, 9.f, Hex(0xffffff));
    p.Poly({{-8.f, -11.f}, {13.f, 0.f}, {-8.f, 11.f}}, Hex(0xe8303c));
    return p.Done(60.f, 48.f);
}

// A quieter pill for the answer that turns an offer down.
SpriteArt QuietPill(float w, float h) {
    Painter p(6.f, Hex(0x2a1e34));
    const float lip = h * 0.08f, r = h * 0.34f;
    p.Rect(0.f, -lip * 0.5f, w - 12.f, h - 12.f, r, Hex(0x4a5270));
    p.Flat([&] {
        p.Rect(0.f, lip * 0.5f, w - 16.f, h - 12.f - lip - 2.f, r - 2.f, Hex(0x6c7596));
        p.Rect(0.f, h * 0.2f, w - 12.f - h * 0.5f, h * 0.18f, h * 0.09f, Hex(0xffffff, 0.18f));
    });
    return p.Done(w, h);
}

}  // namespace

void AddCelebrationArt(ArtLibrary& lib) {
    lib.Add("kami", KamiPiece());
    lib.Add("hanabi_rocket", Rocket());
    lib.Add("hanabi_burst0", Burst({Hex(0xffc23a), Hex(0xff6a2a), Hex(0xfff4c8), 20, 9.f}));   // gold and orange
    lib.Add("hanabi_burst1", Burst({Hex(0xff4fa8), Hex(0xffffff), Hex(0xffc0e4), 24, 7.5f}));  // pink with white
    lib.Add("hanabi_burst2", Burst({Hex(0x3ae0e8), Hex(0x8cf04a), Hex(0xd8fff8), 18, 10.f}));  // cyan and green
    lib.Add("coin_icon", CoinIcon());
    lib.Add("video_icon", VideoIcon());
    lib.Add("btn_quiet", QuietPill(260.f, 90.f));
    lib.Add("score_plate", Plate(560.f, 130.f));
    lib.Add("coin_plate", Plate(300.f, 84.f));
    lib.Add("banner_plate", Plate(440.f, 92.f));  // a line under a banner
}

}  // namespace topple::art
