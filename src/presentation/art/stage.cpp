// The arena: the pedestal the fighters stand on and the two backdrops.
// Backdrops are calm and low in contrast (no outlines, neighbouring tones) so
// the outlined fighters stand out in front of them.
#include <cmath>

#include "presentation/art/art.h"
#include "presentation/art/art_kit.h"

namespace topple::art {
namespace {

// The backdrop's picture is drawn to 7.4 x 13 around the canvas; sky, hills,
// crowd and floor reach on to 10.8 x 18, past the edges of every screen
// shape the game takes (3:4 is 9.6 wide, 9:21 is 16.8 high).
constexpr float kHalfW = 3.7f, kHalfH = 6.5f;
constexpr float kOuterHalfW = 5.4f, kOuterHalfH = 9.f;
constexpr float kFloorY = -2.5f;

// Deterministic jitter for crowd placement, so the art is the same every run.
float Jitter(int i, int salt) {
    unsigned h = unsigned(i) * 2654435761u ^ unsigned(salt) * 40503u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return float(h & 0xffff) / 65535.f;  // 0..1
}

// Horizontal bands blending `from` (top) to `to` (bottom) between y0 > y1.
void Bands(Painter& p, float y0, float y1, Color from, Color to, int n) {
    float h = (y0 - y1) / n;
    for (int i = 0; i < n; ++i) {
        float t = n == 1 ? 0.f : float(i) / (n - 1);
        // Each band overlaps the next a little so no seam shows.
        p.Rect(0.f, y0 - h * (i + 0.5f), kOuterHalfW * 2, h + 0.02f, 0.f, Mix(from, to, t));
    }
}

// The sky above the picture and the floor below it, in their end colours.
void Extend(Painter& p, Color sky, Color floor) {
    p.Rect(0.f, (kHalfH + kOuterHalfH) / 2 - 0.01f, kOuterHalfW * 2, kOuterHalfH - kHalfH + 0.02f, 0.f, sky);
    p.Rect(0.f, -(kHalfH + kOuterHalfH) / 2 + 0.01f, kOuterHalfW * 2, kOuterHalfH - kHalfH + 0.02f, 0.f, floor);
}

// A soft cloud from a few overlapping ellipses.
void Cloud(Painter& p, float x, float y, float s, Color c) {
    p.Ellipse(x, y, 0.55f * s, 0.16f * s, c);
    p.Ellipse(x - 0.22f * s, y + 0.08f * s, 0.24f * s, 0.17f * s, c);
    p.Ellipse(x + 0.12f * s, y + 0.14f * s, 0.28f * s, 0.22f * s, c);
}

// A ridge across the whole width through the given heights, filled down to `base`.
void Ridge(Painter& p, std::initializer_list<float> heights, float base, Color c) {
    std::vector<float> h(heights);
    std::vector<Point> pts;
    const int n = int(h.size());
    for (int i = 0; i < n; ++i) pts.push_back({-kHalfW - 0.3f + (2 * kHalfW + 0.6f) * i / (n - 1), h[i]});
    // Smooth only the skyline; the bottom corners stay square.
    std::vector<Point> sky;
    for (int i = 0; i + 1 < n; ++i) {
        for (int s = 0; s < 6; ++s) {
            float t = s / 6.f, e = (1 - std::cos(t * 3.14159265f)) * 0.5f;
            sky.push_back({pts[i].x + (pts[i + 1].x - pts[i].x) * t, pts[i].y + (pts[i + 1].y - pts[i].y) * e});
        }
    }
    sky.push_back(pts.back());
    // Level on past the picture's sides.
    sky.push_back({kOuterHalfW, pts.back().y});
    sky.push_back({kOuterHalfW, base});
    sky.push_back({-kOuterHalfW, base});
    sky.push_back({-kOuterHalfW, pts.front().y});
    p.Poly(sky, c);
}

// Rows of round heads and shoulders behind a barrier: the crowd.
void Crowd(Painter& p, float yTop, float yBottom, Color stand, Color people, float spread, int salt) {
    p.Rect(0.f, (yTop + yBottom) * 0.5f, kOuterHalfW * 2, yTop - yBottom, 0.f, stand);
    const int rows = 4;
    for (int r = 0; r < rows; ++r) {
        float y = yTop - 0.28f - r * (yTop - yBottom - 0.4f) / rows;
        float size = 0.13f + 0.015f * r;
        float step = size * 2.3f;
        float offset = (r % 2) * step * 0.5f;
        // Counted from the picture's left edge, so the people within it stay
        // where they are; the stands go on past both sides.
        const int before = static_cast<int>((kOuterHalfW - kHalfW) / step) + 1;
        for (int i = -before;; ++i) {
            const float x = -kHalfW - 0.2f + offset + static_cast<float>(i) * step;
            if (x >= kOuterHalfW + 0.3f) break;
            float j = Jitter(i + r * 101, salt);
            Color c = Tone(people, (j - 0.5f) * spread);
            float dy = (Jitter(i + r * 37, salt + 1) - 0.5f) * 0.06f;
            p.Ellipse(x, y + dy - size * 1.2f, size * 1.05f, size * 0.8f, c);  // shoulders
            p.Circle(x, y + dy, size * 0.62f, c);                              // head
            if (j > 0.82f) {  // a raised arm, cheering
                p.Capsule(x + size * 0.7f, y + dy - size * 0.5f, x + size * 1.0f, y + dy + size * 0.9f,
                          size * 0.22f, c);
            }
        }
    }
}

SpriteArt Pedestal() {
    const Color ink = Hex(0x3e3530);
    const Color stone = Hex(0xc9bfb0), stoneShade = Hex(0xa89c8a), stoneLight = Hex(0xe4dccf);
    Painter p(0.03f, ink);
    // Shaft, slightly widening toward the base.
    std::vector<Point> shaft = {{-0.55f, -0.2f}, {-0.64f, -2.76f}, {0.64f, -2.76f}, {0.55f, -0.2f}};
    p.Poly(shaft, stoneShade);
    p.Flat([&] {
        p.Poly({{-0.38f, -0.2f}, {-0.44f, -2.76f}, {0.58f, -2.76f}, {0.5f, -0.2f}}, stone);
        // Flutes.
        for (float x : {-0.2f, 0.05f, 0.3f})
            p.Capsule(x, -0.42f, x * 1.1f, -2.55f, 0.035f, WithAlpha(stoneShade, 0.8f));
        // Stone courses.
        for (float y : {-1.05f, -1.9f}) {
            float w = 0.58f + (-y) * 0.03f;
            p.Rect(0.f, y, w * 2, 0.025f, 0.f, WithAlpha(ink, 0.35f));
        }
        // A crack and moss for character.
        const Point crack[] = {{0.22f, -1.3f}, {0.3f, -1.42f}, {0.26f, -1.5f}, {0.34f, -1.64f}};
        for (int i = 0; i < 3; ++i)
            p.Capsule(crack[i].x, crack[i].y, crack[i + 1].x, crack[i + 1].y, 0.012f, WithAlpha(ink, 0.5f));
        p.Ellipse(-0.5f, -2.6f, 0.16f, 0.08f, Hex(0x7fa060, 0.8f));
    });
    // Base steps.
    p.Rect(0.f, -2.82f, 1.5f, 0.18f, 0.04f, stone);
    p.Rect(0.f, -2.97f, 1.64f, 0.14f, 0.04f, stoneShade);
    // Capital: an overhanging slab with a lighter top face the fighter stands on.
    p.Rect(0.f, -0.25f, 1.24f, 0.12f, 0.03f, stoneShade);
    p.Rect(0.f, -0.1f, 1.36f, 0.2f, 0.05f, stone);
    p.Flat([&] { p.Rect(0.f, -0.045f, 1.3f, 0.06f, 0.03f, stoneLight); });
    return p.Done(1.7f, 3.1f);
}

SpriteArt Arena() {
    Painter p(0.f, Hex(0));
    Bands(p, kHalfH, 0.2f, Hex(0x7cbfee), Hex(0xcdebf7), 18);
    Bands(p, 0.2f, -1.0f, Hex(0xcdebf7), Hex(0xe2f3f6), 2);
    // Sun with a soft halo, and clouds.
    p.Circle(2.3f, 4.6f, 0.9f, Hex(0xffffff, 0.18f));
    p.Circle(2.3f, 4.6f, 0.6f, Hex(0xfff6d8, 0.5f));
    p.Circle(2.3f, 4.6f, 0.44f, Hex(0xfffbe8));
    Cloud(p, -2.2f, 3.9f, 1.3f, Hex(0xffffff, 0.75f));
    Cloud(p, 1.2f, 2.5f, 1.0f, Hex(0xffffff, 0.65f));
    Cloud(p, -0.6f, 5.6f, 0.8f, Hex(0xffffff, 0.55f));
    Cloud(p, 3.0f, 1.3f, 0.7f, Hex(0xffffff, 0.5f));
    // Far and near hills.
    Ridge(p, {0.5f, 1.2f, 0.8f, 1.5f, 1.0f, 0.6f, 1.3f, 0.9f}, -1.5f, Hex(0xb4d9d2));
    Ridge(p, {0.2f, -0.1f, 0.5f, 0.1f, 0.6f, 0.0f, 0.3f}, -1.5f, Hex(0x9fcfb4));
    // Stadium stands with a cheering crowd, then the barrier and the floor.
    Crowd(p, -0.55f, -2.3f, Hex(0xc8b7c8), Hex(0xb29fb6), 0.22f, 7);
    p.Rect(0.f, -2.32f, kOuterHalfW * 2, 0.36f, 0.f, Hex(0xd88a6a));
    p.Rect(0.f, -2.2f, kOuterHalfW * 2, 0.07f, 0.f, Hex(0xe8a486));
    for (int i = -2; i < 10; ++i) {
        float x = -kHalfW + 0.45f + i * 0.95f;
        p.Rect(x, -2.32f, 0.36f, 0.12f, 0.05f, Hex(0xf2c2a0));  // banners on the barrier
    }
    Bands(p, kFloorY, -kHalfH, Hex(0xe9d3a6), Hex(0xdcc092), 6);
    Extend(p, Hex(0x7cbfee), Hex(0xdcc092));
    p.Rect(0.f, kFloorY - 0.03f, kOuterHalfW * 2, 0.06f, 0.f, Hex(0xc9a878));  // floor line
    // A faint ring marking on the floor.
    p.Ellipse(0.f, -4.3f, 3.2f, 1.2f, Hex(0xf4e2bc, 0.6f));
    p.Ellipse(0.f, -4.3f, 3.0f, 1.06f, Hex(0xe6cd9e));
    return p.Done(kOuterHalfW * 2, kOuterHalfH * 2);
}

SpriteArt ExtraArena() {
    Painter p(0.f, Hex(0));
    Bands(p, kHalfH, 0.2f, Hex(0x22163e), Hex(0x8a3a6e), 18);
    Bands(p, 0.2f, -1.0f, Hex(0x8a3a6e), Hex(0xb8566a), 2);
    // Stars.
    for (int i = 0; i < 26; ++i) {
        float x = -kHalfW + Jitter(i, 3) * kHalfW * 2, y = 2.0f + Jitter(i, 4) * 4.3f;
        p.Circle(x, y, 0.025f + 0.025f * Jitter(i, 5), Hex(0xf0e0ff, 0.5f + 0.4f * Jitter(i, 6)));
    }
    // More of them beyond the picture: above it, and on both sides.
    for (int i = 0; i < 40; ++i) {
        float x = -kOuterHalfW + Jitter(i, 13) * kOuterHalfW * 2, y = 2.0f + Jitter(i, 14) * (kOuterHalfH - 2.2f);
        if (std::fabs(x) < kHalfW && y < kHalfH) continue;
        p.Circle(x, y, 0.025f + 0.025f * Jitter(i, 15), Hex(0xf0e0ff, 0.5f + 0.4f * Jitter(i, 16)));
    }
    // A large crimson moon.
    p.Circle(-1.9f, 4.3f, 1.25f, Hex(0xff6a6a, 0.12f));
    p.Circle(-1.9f, 4.3f, 0.95f, Hex(0xff8a7a, 0.25f));
    p.Circle(-1.9f, 4.3f, 0.75f, Hex(0xf08a80));
    p.Circle(-2.1f, 4.45f, 0.16f, Hex(0xd86a6a));
    p.Circle(-1.65f, 4.1f, 0.1f, Hex(0xd86a6a));
    // Thin drifting clouds across the moon.
    p.Rect(-1.4f, 4.0f, 2.8f, 0.08f, 0.04f, Hex(0x4a2a5e, 0.8f));
    p.Rect(0.9f, 3.2f, 2.2f, 0.07f, 0.035f, Hex(0x6a3a6e, 0.7f));
    // Jagged peaks and a pagoda silhouette on the ridge.
    p.Poly({{-kOuterHalfW, -1.5f}, {-kOuterHalfW, 0.9f}, {-4.4f, 0.4f}, {-kHalfW - 0.3f, 0.6f}, {-2.9f, 1.5f}, {-2.4f, 0.7f}, {-1.8f, 1.9f},
            {-1.1f, 0.5f}, {-0.3f, 1.1f}, {0.5f, 0.3f}, {1.3f, 1.6f}, {2.0f, 0.6f}, {2.8f, 1.2f},
            {kHalfW + 0.3f, 0.4f}, {4.5f, 1.0f}, {kOuterHalfW, 0.5f}, {kOuterHalfW, -1.5f}},
           Hex(0x4a2a5a));
    const Color tower = Hex(0x3a2048);
    p.Rect(1.3f, 1.9f, 0.36f, 0.7f, 0.f, tower);
    for (int i = 0; i < 3; ++i) {
        float y = 1.65f + i * 0.36f, w = 0.9f - i * 0.2f;
        p.Poly({{1.3f - w * 0.5f, y}, {1.3f + w * 0.5f, y}, {1.3f + w * 0.3f, y + 0.14f}, {1.3f - w * 0.3f, y + 0.14f}},
               tower);
    }
    p.Rect(1.3f, 2.85f, 0.04f, 0.3f, 0.f, tower);
    Ridge(p, {-0.2f, 0.2f, -0.1f, 0.3f, -0.2f, 0.1f, -0.1f}, -1.5f, Hex(0x3a2250));
    // The crowd in shadow, lanterns along the barrier.
    Crowd(p, -0.55f, -2.3f, Hex(0x2e1c3e), Hex(0x24162f), 0.25f, 11);
    p.Rect(0.f, -2.32f, kOuterHalfW * 2, 0.36f, 0.f, Hex(0x5a1e36));
    p.Rect(0.f, -2.2f, kOuterHalfW * 2, 0.07f, 0.f, Hex(0x7a2a44));
    for (int i = -1; i < 7; ++i) {
        float x = -kHalfW + 0.6f + i * 1.25f;
        p.Circle(x, -2.3f, 0.2f, Hex(0xffa040, 0.2f));
        p.Rect(x, -2.3f, 0.16f, 0.2f, 0.06f, Hex(0xffb050));
        p.Rect(x, -2.3f, 0.16f, 0.04f, 0.f, Hex(0xd0602a));
    }
    Bands(p, kFloorY, -kHalfH, Hex(0x4a3a5a), Hex(0x3a2c48), 6);
    Extend(p, Hex(0x22163e), Hex(0x3a2c48));
    p.Rect(0.f, kFloorY - 0.03f, kOuterHalfW * 2, 0.06f, 0.f, Hex(0x2a1e38));
    p.Ellipse(0.f, -4.3f, 3.2f, 1.2f, Hex(0x8a3a8e, 0.35f));
    p.Ellipse(0.f, -4.3f, 3.0f, 1.06f, Hex(0x44344f));
    return p.Done(kOuterHalfW * 2, kOuterHalfH * 2);
}

}  // namespace

void AddStageArt(ArtLibrary& lib) {
    lib.Add("pedestal", Pedestal());
    lib.Add("stage_bg", Arena());
    lib.Add("stage_bg_extra", ExtraArena());
}

}  // namespace topple::art
