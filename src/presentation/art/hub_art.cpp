// The stage hub's art: its backdrop (a world sprite, 7.4 x 13), the map of
// the story ladder with its pin and the veil over the extra stage, the VS
// badge and the fighters' name plates (UI, canvas units, pivot at the
// centre).
//
// The map's stops sit on one line, y = kHubMapStopY of the map: the seven
// ladder stages from left to right, then a gap and the extra stage's island
// at the right end (kHubMapStopX has their x).
#include <cmath>

#include "presentation/art/art.h"
#include "presentation/art/art_kit.h"

namespace topple {

const std::vector<std::string>& HubArtNames() {
    static const std::vector<std::string> kNames = {"hub_bg", "hub_map", "hub_pin", "hub_ex_filter", "hub_vs",
                                                    "hub_nameplate"};
    return kNames;
}

namespace art {
namespace {

const Color kInk = Hex(0x2a1e34);
constexpr float kLine = 6.f;
constexpr float kHalfW = 3.7f, kHalfH = 6.5f;

SpriteArt Backdrop() {
    Painter p(0.f, kInk);
    // Evening sky from deep blue at the top to a warm glow behind the fighters.
    const Color top = Hex(0x1b1f4a), mid = Hex(0x43307a), low = Hex(0xb0527a);
    const int bands = 14;
    const float y0 = kHalfH, y1 = -1.2f, h = (y0 - y1) / bands;
    for (int i = 0; i < bands; ++i) {
        const float t = float(i) / (bands - 1);
        const Color c = t < 0.6f ? Mix(top, mid, t / 0.6f) : Mix(mid, low, (t - 0.6f) / 0.4f);
        p.Rect(0.f, y0 - h * (i + 0.5f), kHalfW * 2 + 0.2f, h + 0.02f, 0.f, c);
    }
    // Spotlight rays fanning up from between the fighters.
    for (int i = 0; i < 9; ++i) {
        const float a = (-64.f + 16.f * i) * 3.14159265f / 180.f;
        const float w = 0.09f;
        const Point o{0.f, -1.6f};
        const Point l{o.x + 9.f * std::sin(a - w), o.y + 9.f * std::cos(a - w)};
        const Point r{o.x + 9.f * std::sin(a + w), o.y + 9.f * std::cos(a + w)};
        p.Poly({o, r, l}, Hex(0xffffff, i % 2 ? 0.05f : 0.08f));
    }
    // A glow on the floor where the fighters stand.
    p.Ellipse(0.f, -1.3f, 3.4f, 0.9f, Hex(0xffd9a0, 0.18f));
    // The floor: a stage of boards under the pedestals.
    p.Rect(0.f, (-1.2f - kHalfH) / 2, kHalfW * 2 + 0.2f, kHalfH - 1.2f, 0.f, Hex(0x3a2440));
    for (int i = 0; i < 6; ++i) p.Rect(0.f, -1.45f - 0.9f * i, kHalfW * 2 + 0.2f, 0.05f, 0.f, Hex(0x2c1a34));
    // Little stars in the top of the sky.
    const Point stars[] = {{-3.1f, 6.0f}, {-2.2f, 5.2f}, {-0.9f, 6.2f}, {0.6f, 5.5f}, {1.9f, 6.1f},
                           {3.0f, 5.3f},  {-2.9f, 4.1f}, {2.7f, 4.3f},  {-1.5f, 4.6f}, {1.2f, 4.8f}};
    for (const Point& s : stars) p.Circle(s.x, s.y, 0.035f, Hex(0xfff4d0, 0.8f));
    return p.Done(kHalfW * 2, kHalfH * 2);
}

SpriteArt Map() {
    Painter p(kLine, kInk);
    const float w = 680.f, h = 200.f;
    // A parchment scroll.
    p.Rect(0.f, -3.f, w - 12.f, h - 12.f, 30.f, Hex(0xb98a4a));
    p.Flat([&] {
        p.Rect(0.f, 2.f, w - 22.f, h - 24.f, 24.f, Hex(0xf3dfae));
        p.Rect(0.f, -40.f, w - 40.f, 40.f, 20.f, Hex(0xe9cf98));
        // Hills along the bottom of the map.
        for (int i = 0; i < 6; ++i) p.Ellipse(-270.f + 108.f * i, -62.f, 60.f, 22.f, Hex(0xcfe0a0));
    });
    // The road through the seven ladder stages.
    const float y = kHubMapStopY;
    p.Capsule(kHubMapStopX[0], y, kHubMapStopX[6], y, 12.f, Hex(0xc8955a));
    p.Flat([&] {
        // The dotted way over to the extra stage.
        for (float x = kHubMapStopX[6] + 26.f; x < kHubMapStopX[7] - 24.f; x += 16.f)
            p.Circle(x, y, 4.f, Hex(0x8a5a7a));
    });
    // The stops: six plain ones, the final stage's larger and golden.
    for (int i = 0; i < 6; ++i) p.Circle(kHubMapStopX[i], y, 15.f, Hex(0xfff6e0));
    p.Circle(kHubMapStopX[6], y, 22.f, Hex(0xf2c230));
    p.Flat([&] { p.Poly(Star(kHubMapStopX[6], y, 13.f, 13.f, 6.f, 6.f, 5), Hex(0xfff6e0)); });
    // The extra stage: a dark island with a crimson star.
    p.Ellipse(kHubMapStopX[7], y - 6.f, 34.f, 24.f, Hex(0x2a1e36));
    p.Flat([&] { p.Poly(Star(kHubMapStopX[7], y - 2.f, 16.f, 16.f, 7.f, 7.f, 5), Hex(0xc8102e)); });
    return p.Done(w, h);
}

SpriteArt Pin() {
    Painter p(5.f, kInk);
    // A map pin, its point at the bottom centre of the sprite.
    const float w = 60.f, h = 84.f, r = 24.f, cy = h / 2 - r - 5.f;
    std::vector<Point> drop = Arc(0.f, cy, r, r, -40.f, 220.f, 20);
    drop.push_back({0.f, -h / 2 + 3.f});
    p.Poly(drop, Hex(0xe2323c));
    p.Flat([&] {
        p.Circle(0.f, cy, r * 0.42f, Hex(0xffffff));
        p.Ellipse(-r * 0.45f, cy + r * 0.45f, r * 0.22f, r * 0.14f, Hex(0xffffff, 0.5f));
    });
    return p.Done(w, h);
}

SpriteArt ExFilter() {
    Painter p(0.f, kInk);
    // A cloud of mist hiding the extra stage until it is reached.
    const Color mist = Hex(0xe6e0ee);
    p.Ellipse(0.f, -6.f, 52.f, 30.f, mist);
    p.Ellipse(-28.f, 8.f, 30.f, 26.f, mist);
    p.Ellipse(22.f, 14.f, 34.f, 30.f, mist);
    p.Ellipse(0.f, 24.f, 26.f, 20.f, Hex(0xf4f0f8));
    return p.Done(120.f, 100.f);
}

SpriteArt VsBadge() {
    Painter p(kLine, kInk);
    p.Poly(Star(0.f, 0.f, 84.f, 74.f, 58.f, 50.f, 14, 90.f), Hex(0xf2c230));
    p.Flat([&] { p.Poly(Star(0.f, 2.f, 70.f, 60.f, 48.f, 42.f, 14, 90.f), Hex(0xe2323c)); });
    return p.Done(180.f, 160.f);
}

SpriteArt NamePlate() {
    Painter p(kLine, kInk);
    const float w = 280.f, h = 84.f;
    p.Rect(0.f, -3.f, w - 12.f, h - 12.f, 26.f, Hex(0x1a1226));
    p.Flat([&] {
        p.Rect(0.f, 2.f, w - 22.f, h - 22.f, 20.f, Hex(0x3b2a58));
        p.Rect(0.f, 14.f, w - 44.f, 14.f, 7.f, Hex(0xffffff, 0.12f));
    });
    return p.Done(w, h);
}

}  // namespace

void AddHubArt(ArtLibrary& lib) {
    lib.Add("hub_bg", Backdrop());
    lib.Add("hub_map", Map());
    lib.Add("hub_pin", Pin());
    lib.Add("hub_ex_filter", ExFilter());
    lib.Add("hub_vs", VsBadge());
    lib.Add("hub_nameplate", NamePlate());
}

}  // namespace art
}  // namespace topple
