// The title screen's art, in canvas units with the pivot at the centre
// (title_rays is a world sprite, in world units): the logo plate, the two
// mode buttons, the coin plate and the free-coin button, the round icon
// buttons (sound on and off, how to play, close) and the coin.
// Same style as the rest of the interface: dark outline, flat faces, a
// darker lip below, one soft highlight.
#include <cmath>

#include "presentation/art/art.h"
#include "presentation/art/art_kit.h"

namespace topple::art {
namespace {

const Color kInk = Hex(0x2a1e34);
constexpr float kLine = 6.f;

// A pill `w` x `h` in `face` with a `lip` below and a highlight.
void Pill(Painter& p, float w, float h, Color face, Color lip) {
    const float r = h * 0.36f;
    p.Rect(0.f, -3.f, w - kLine * 2, h - kLine * 2, r, lip);
    p.Flat([&] {
        p.Rect(0.f, 3.f, w - kLine * 2 - 4.f, h - kLine * 2 - 10.f, r - 2.f, face);
        p.Rect(0.f, h * 0.2f, w - kLine * 2 - h * 0.55f, h * 0.16f, h * 0.08f, Hex(0xffffff, 0.24f));
    });
}

// A round button of diameter `d`.
void Round(Painter& p, float d, Color face, Color lip) {
    const float r = d * 0.5f - kLine;
    p.Circle(0.f, -2.f, r, lip);
    p.Flat([&] {
        p.Circle(0.f, 2.f, r * 0.9f, face);
        p.Ellipse(0.f, r * 0.42f, r * 0.6f, r * 0.28f, Hex(0xffffff, 0.2f));
    });
}

void CoinShape(Painter& p, float cx, float cy, float r) {
    p.Circle(cx, cy, r, Hex(0xe09a10));
    p.Flat([&] {
        p.Circle(cx - r * 0.06f, cy + r * 0.06f, r * 0.76f, Hex(0xffd23c));
        p.Rect(cx - r * 0.06f, cy + r * 0.06f, r * 0.22f, r * 0.9f, r * 0.1f, Hex(0xe8a818));
        p.Ellipse(cx - r * 0.36f, cy + r * 0.4f, r * 0.2f, r * 0.12f, Hex(0xffffff, 0.7f));
    });
}

// Soft rays from behind the logo, over the arena backdrop.
SpriteArt Rays() {
    Painter p(0.f, kInk);
    const int n = 14;
    for (int i = 0; i < n; ++i) {
        const float a0 = (360.f / n) * i, a1 = a0 + 360.f / n * 0.5f;
        const float k = 3.14159265f / 180.f, r = 7.5f;
        p.Poly({{0.f, 0.f}, {r * std::cos(a0 * k), r * std::sin(a0 * k)}, {r * std::cos(a1 * k), r * std::sin(a1 * k)}},
               Hex(0xfff2c0, 0.16f));
    }
    p.Circle(0.f, 0.f, 1.9f, Hex(0xfff2c0, 0.18f));
    return p.Done(15.f, 15.f);
}

SpriteArt LogoPlate() {
    Painter p(kLine, kInk);
    const float w = 620.f, h = 200.f;
    // A slanted plate: dark body, gold rim, red stripe under the name.
    const float s = 22.f;
    std::vector<Point> body = {{-w * 0.5f + 12.f + s, -h * 0.5f + 10.f}, {w * 0.5f - 12.f, -h * 0.5f + 10.f},
                               {w * 0.5f - 12.f - s, h * 0.5f - 10.f}, {-w * 0.5f + 12.f, h * 0.5f - 10.f}};
    p.Poly(body, Hex(0xb07a10));
    p.Flat([&] {
        p.Poly(Scaled(body, 0.965f, 0.88f, {0.f, 0.f}), Hex(0x2e2452));
        p.Poly({{-w * 0.5f + 60.f, -h * 0.5f + 40.f}, {w * 0.5f - 40.f, -h * 0.5f + 40.f},
                {w * 0.5f - 46.f, -h * 0.5f + 56.f}, {-w * 0.5f + 54.f, -h * 0.5f + 56.f}},
               Hex(0xe2323c));
        p.Poly({{-w * 0.5f + 70.f, h * 0.5f - 36.f}, {w * 0.5f - 90.f, h * 0.5f - 36.f},
                {w * 0.5f - 94.f, h * 0.5f - 44.f}, {-w * 0.5f + 66.f, h * 0.5f - 44.f}},
               Hex(0xffffff, 0.14f));
    });
    // Two stars for sparkle at the corners.
    for (float sx : {-1.f, 1.f}) {
        p.Poly(Star(sx * (w * 0.5f - 30.f), sx * 60.f, 20.f, 20.f, 8.f, 8.f, 4), Hex(0xffd23c));
    }
    return p.Done(w, h);
}

SpriteArt StoryButton() {
    Painter p(kLine, kInk);
    Pill(p, 480.f, 140.f, Hex(0xff7a2a), Hex(0xc2461a));
    return p.Done(480.f, 140.f);
}

SpriteArt VsButton() {
    Painter p(kLine, kInk);
    Pill(p, 420.f, 116.f, Hex(0x2f8ee8), Hex(0x1a5aa8));
    return p.Done(420.f, 116.f);
}

SpriteArt CoinPlate() {
    Painter p(5.f, kInk);
    const float w = 300.f, h = 84.f;
    p.Rect(0.f, 0.f, w - 10.f, h - 10.f, (h - 10.f) * 0.5f, Hex(0x1e2244, 0.92f));
    p.Flat([&] { p.Rect(14.f, 14.f, w - 90.f, 8.f, 4.f, Hex(0xffffff, 0.12f)); });
    CoinShape(p, -w * 0.5f + 40.f, 0.f, 30.f);
    return p.Done(w, h);
}

// The free-coin button: a gold pill with a play sign in a disc at its left.
SpriteArt CoinButton() {
    Painter p(kLine, kInk);
    const float w = 250.f, h = 96.f;
    Pill(p, w, h, Hex(0xffc22e), Hex(0xc0860e));
    const float cx = -w * 0.5f + 46.f;
    p.Circle(cx, 3.f, 28.f, Hex(0xe2323c));
    p.Flat([&] { p.Poly({{cx - 9.f, 17.f}, {cx - 9.f, -11.f}, {cx + 15.f, 3.f}}, Hex(0xffffff)); });
    return p.Done(w, h);
}

// A speaker, with sound waves when on and a cross when off.
SpriteArt SoundButton(bool on) {
    Painter p(kLine, kInk);
    const float d = 96.f;
    Round(p, d, on ? Hex(0x2fae6a) : Hex(0x6a6a80), on ? Hex(0x1c7a48) : Hex(0x44445a));
    Painter icon(3.f, kInk);
    icon.Rect(-18.f, 2.f, 14.f, 20.f, 2.f, Hex(0xffffff));
    icon.Poly({{-12.f, 10.f}, {2.f, 22.f}, {2.f, -18.f}, {-12.f, -6.f}}, Hex(0xffffff));
    for (Shape& s : icon.shapes) p.shapes.push_back(s);
    p.Flat([&] {
        if (on) {
            p.Poly(Arc(4.f, 2.f, 14.f, 14.f, -50.f, 50.f, 8), Hex(0xffffff));
            std::vector<Point> wave = Arc(4.f, 2.f, 26.f, 26.f, -50.f, 50.f, 10);
            std::vector<Point> inner = Arc(4.f, 2.f, 20.f, 20.f, 50.f, -50.f, 10);
            wave.insert(wave.end(), inner.begin(), inner.end());
            p.Poly(wave, Hex(0xffffff));
        } else {
            p.Capsule(10.f, 14.f, 28.f, -10.f, 4.f, Hex(0xff5a5a));
            p.Capsule(10.f, -10.f, 28.f, 14.f, 4.f, Hex(0xff5a5a));
        }
    });
    return p.Done(d, d);
}

// A plain round button; the scene writes its sign ("?") over it.
SpriteArt RoundPlain() {
    Painter p(kLine, kInk);
    Round(p, 96.f, Hex(0x8a5ad8), Hex(0x5a3498));
    return p.Done(96.f, 96.f);
}

SpriteArt CloseButton() {
    Painter p(5.f, kInk);
    const float d = 76.f;
    Round(p, d, Hex(0xe2323c), Hex(0xa01c2a));
    p.Flat([&] {
        p.Capsule(-12.f, 14.f, 12.f, -10.f, 5.f, Hex(0xffffff));
        p.Capsule(-12.f, -10.f, 12.f, 14.f, 5.f, Hex(0xffffff));
    });
    return p.Done(d, d);
}

SpriteArt Coin() {
    Painter p(4.f, kInk);
    CoinShape(p, 0.f, 0.f, 24.f);
    return p.Done(56.f, 56.f);
}

// A dark plate under a line of text that must read over the arena.
SpriteArt HintPlate() {
    Painter p(0.f, kInk);
    p.Rect(0.f, 0.f, 620.f, 64.f, 32.f, Hex(0x1e2244, 0.85f));
    return p.Done(620.f, 64.f);
}

// The plate the free-coin wait ("2:59") is read on, under the coin
// button: dark and solid, so the white time reads over the sky, the clouds
// and the sun alike.
SpriteArt WaitPlate() {
    Painter p(4.f, Hex(0xffd23c));
    const float w = 136.f, h = 46.f;
    p.Rect(0.f, 0.f, w - 8.f, h - 8.f, (h - 8.f) * 0.5f, Hex(0x1e2244));
    return p.Done(w, h);
}

// The badge on a mode that is still locked: a padlock on a dark disc.
SpriteArt LockBadge() {
    Painter p(5.f, kInk);
    const float d = 72.f;
    p.Circle(0.f, 0.f, d * 0.5f - 5.f, Hex(0x1e2244));
    Padlock(p, 0.f, -3.f, 0.52f);
    return p.Done(d, d);
}

}  // namespace

void AddTitleArt(ArtLibrary& lib) {
    lib.Add("title_rays", Rays());
    lib.Add("title_logo", LogoPlate());
    lib.Add("title_btn_story", StoryButton());
    lib.Add("title_btn_vs", VsButton());
    lib.Add("title_coin_plate", CoinPlate());
    lib.Add("title_coin_btn", CoinButton());
    lib.Add("title_sound_on", SoundButton(true));
    lib.Add("title_sound_off", SoundButton(false));
    lib.Add("title_round", RoundPlain());
    lib.Add("title_close", CloseButton());
    lib.Add("title_coin", Coin());
    lib.Add("title_hint_plate", HintPlate());
    lib.Add("title_wait_plate", WaitPlate());
    lib.Add("title_lock_badge", LockBadge());
}

}  // namespace topple::art
