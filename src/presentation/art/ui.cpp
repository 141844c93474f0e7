// UI sprites in canvas units (the canvas is 720 x 1280), pivot at the centre.
// Same style as the fighters: dark outline, flat face, a darker "lip" below
// for a pressable look, one soft highlight. Faces are mid to dark so the
// white text the scenes draw over them stays readable.
#include <cmath>

#include "presentation/art/art.h"
#include "presentation/art/art_kit.h"

namespace topple::art {
namespace {

const Color kInk = Hex(0x2a1e34);
constexpr float kUiLine = 6.f;

// Outlined in `shade`, with a slightly smaller face on top offset upward:
// a lip along the bottom edge.
void Shaded(Painter& p, const std::vector<Point>& pts, Color face, Color shade) {
    p.Poly(pts, shade);
    p.Flat([&] { p.Poly(Moved(Scaled(pts, 0.99f, 0.9f, {0.f, 0.f}), 0.f, 4.f), face); });
}

// A round button: lip, face, highlight. Icons go in the upper part, the
// label is drawn by the scene in the lower part.
void RoundButton(Painter& p, float r, Color face, Color lip) {
    p.Circle(0.f, -r * 0.06f, r, lip);
    p.Flat([&] {
        p.Circle(0.f, r * 0.02f, r * 0.93f, face);
        p.Ellipse(0.f, r * 0.42f, r * 0.66f, r * 0.36f, Hex(0xffffff, 0.18f));
        p.Circle(-r * 0.48f, r * 0.5f, r * 0.09f, Hex(0xffffff, 0.45f));
    });
}

SpriteArt AttackButton() {
    Painter p(kUiLine, kInk);
    const float r = 100.f;
    RoundButton(p, r, Hex(0xff6a2a), Hex(0xc23a1a));
    // Impact burst behind a fist, in the upper part.
    const float iy = 26.f;
    p.Flat([&] { p.Poly(Star(4.f, iy, 58.f, 46.f, 34.f, 28.f, 9, 100.f), Hex(0xffd23c)); });
    Painter fist(4.f, kInk);
    // Fist seen from the front, knuckles toward +x.
    fist.Rect(-22.f, iy - 4.f, 30.f, 34.f, 8.f, Hex(0xffffff));                    // wrist cuff
    fist.Rect(10.f, iy, 50.f, 50.f, 16.f, Hex(0xe8303c));                          // fist
    fist.Capsule(-2.f, iy - 10.f, 22.f, iy - 14.f, 9.f, Hex(0xe8303c));            // thumb
    fist.Flat([&] {
        fist.Capsule(28.f, iy + 16.f, 28.f, iy - 2.f, 2.5f, Hex(0xa81824));
        fist.Ellipse(2.f, iy + 12.f, 10.f, 6.f, Hex(0xffffff, 0.45f));
    });
    for (Shape& s : fist.shapes) p.shapes.push_back(s);
    // Speed lines behind the fist.
    p.Flat([&] {
        for (float y : {iy + 14.f, iy, iy - 14.f})
            p.Capsule(-66.f, y, -44.f, y, 4.f, Hex(0xffffff, 0.8f));
    });
    return p.Done(2 * r + kUiLine * 2, 2 * r + kUiLine * 2);
}

SpriteArt DodgeButton() {
    Painter p(kUiLine, kInk);
    const float r = 100.f;
    RoundButton(p, r, Hex(0x2f8ee8), Hex(0x1a5aa8));
    const float iy = 26.f;
    // A curved arrow swerving back: the dodge.
    std::vector<Point> band = Arc(6.f, iy - 8.f, 44.f, 38.f, 10.f, 175.f, 14);
    std::vector<Point> inner = Arc(6.f, iy - 8.f, 26.f, 22.f, 175.f, 10.f, 14);
    band.insert(band.end(), inner.begin(), inner.end());
    Painter icon(4.f, kInk);
    icon.Poly(band, Hex(0xffffff));
    // Arrowhead at the left end, pointing down.
    icon.Poly({{-52.f, iy - 2.f}, {-10.f, iy - 2.f}, {-31.f, iy - 34.f}}, Hex(0xffffff));
    for (Shape& s : icon.shapes) p.shapes.push_back(s);
    // Ghost of the figure that stepped away.
    p.Flat([&] {
        p.Circle(48.f, iy + 34.f, 9.f, Hex(0xffffff, 0.5f));
        p.Capsule(48.f, iy + 20.f, 48.f, iy - 4.f, 8.f, Hex(0xffffff, 0.5f));
    });
    return p.Done(2 * r + kUiLine * 2, 2 * r + kUiLine * 2);
}

SpriteArt PauseButton() {
    Painter p(5.f, kInk);
    const float r = 45.f;
    p.Circle(0.f, -3.f, r, Hex(0xb8c2d8));
    p.Flat([&] {
        p.Circle(0.f, 1.f, r * 0.92f, Hex(0xf7f8fc));
        p.Ellipse(0.f, r * 0.4f, r * 0.6f, r * 0.3f, Hex(0xffffff, 0.5f));
    });
    p.Rect(-11.f, 0.f, 13.f, 40.f, 4.f, Hex(0x3a4a7a));
    p.Rect(11.f, 0.f, 13.f, 40.f, 4.f, Hex(0x3a4a7a));
    return p.Done(2 * r + 10.f, 2 * r + 10.f);
}

// A rounded pill button `w` x `h` with a darker lip below: green for the
// safe choices, red for one that costs the player a run or a match under
// way (the scene kit's destructive style).
SpriteArt PillButton(float w, float h, bool destructive = false) {
    Painter p(kUiLine, kInk);
    const float lip = h * 0.08f, r = h * 0.34f;
    const Color face = destructive ? Hex(0xd83a36) : Hex(0x2fae6a);
    const Color lipColour = destructive ? Hex(0x98201e) : Hex(0x1c7a48);
    p.Rect(0.f, -lip * 0.5f, w - kUiLine * 2, h - kUiLine * 2 - lip * 0.0f, r, lipColour);
    p.Flat([&] {
        p.Rect(0.f, lip * 0.5f, w - kUiLine * 2 - 4.f, h - kUiLine * 2 - lip - 2.f, r - 2.f, face);
        p.Rect(0.f, h * 0.2f, w - kUiLine * 2 - h * 0.5f, h * 0.18f, h * 0.09f, Hex(0xffffff, 0.22f));
    });
    return p.Done(w, h);
}

std::vector<Point> StarShape(float r) { return Star(0.f, r * 0.04f, r, r, r * 0.46f, r * 0.46f, 5); }

SpriteArt WinIcon() {
    Painter p(4.f, kInk);
    const float r = 28.f;
    p.Flat([&] { p.Circle(0.f, 0.f, r + 4.f, Hex(0xfff2b0, 0.45f)); });
    std::vector<Point> star = StarShape(r);
    p.Poly(star, Hex(0xe09a10));
    p.Flat([&] {
        p.Poly(Scaled(star, 0.8f, 0.8f, {-3.f, 4.f}), Hex(0xffd23c));
        p.Ellipse(-6.f, 9.f, 6.f, 4.f, Hex(0xffffff, 0.7f));
    });
    return p.Done(64.f, 64.f);
}

SpriteArt WinIconEmpty() {
    Painter p(4.f, Hex(0x3a3848, 0.8f));
    const float r = 28.f;
    std::vector<Point> star = StarShape(r);
    p.Poly(star, Hex(0x5a5a6e, 0.85f));
    p.Flat([&] { p.Poly(Scaled(star, 0.7f, 0.7f, {0.f, 0.f}), Hex(0x48485a, 0.9f)); });
    return p.Done(64.f, 64.f);
}

SpriteArt Banner() {
    Painter p(kUiLine, kInk);
    const Color red = Hex(0xe2323c), dark = Hex(0xa01c2a), darker = Hex(0x701222);
    // Tails behind each end, with a V notch, and the fold where each tucks
    // behind the band.
    for (float side : {-1.f, 1.f}) {
        p.Poly({{side * 236.f, 16.f}, {side * 316.f, 16.f}, {side * 284.f, -34.f}, {side * 316.f, -84.f},
                {side * 236.f, -84.f}},
               dark);
        p.Poly({{side * 236.f, -84.f}, {side * 272.f, -62.f}, {side * 272.f, -40.f}, {side * 236.f, -62.f}}, darker);
    }
    // Main band, arched a little; `Edge` is its outline at height y0.
    const float half = 272.f, arch = 14.f;
    auto edge = [&](float y0, bool leftToRight, float inset) {
        std::vector<Point> pts;
        for (int i = 0; i <= 16; ++i) {
            float t = float(i) / 16.f, x = -half + inset + (2 * (half - inset)) * (leftToRight ? t : 1 - t);
            float u = x / half;
            pts.push_back({x, y0 + arch * (1 - u * u)});
        }
        return pts;
    };
    // Ends from -62 to 50, the middle 14 higher: text centred on the pivot
    // sits in the middle of the band.
    std::vector<Point> band = edge(-62.f, true, 0.f), top = edge(50.f, false, 0.f);
    band.insert(band.end(), top.begin(), top.end());
    Shaded(p, band, red, Hex(0xc42634));
    p.Flat([&] {
        // Gold trim along both edges.
        for (float y : {36.f, -54.f}) {
            std::vector<Point> trim = edge(y, true, 14.f), back = edge(y + 6.f, false, 14.f);
            trim.insert(trim.end(), back.begin(), back.end());
            p.Poly(trim, Hex(0xffd23c));
        }
    });
    return p.Done(640.f, 170.f);
}

SpriteArt TimerPlate() {
    Painter p(5.f, kInk);
    const float w = 170.f, h = 110.f;
    p.Rect(0.f, -3.f, w - 10.f, h - 10.f, 30.f, Hex(0x1e2244));
    p.Flat([&] {
        p.Rect(0.f, 2.f, w - 20.f, h - 22.f, 24.f, Hex(0x343c72));
        p.Rect(0.f, h * 0.24f, w - 56.f, 12.f, 6.f, Hex(0xffffff, 0.16f));
    });
    // A small clock tab on top.
    p.Rect(0.f, h * 0.5f - 4.f, 26.f, 14.f, 5.f, Hex(0xffd23c));
    return p.Done(w, h + 6.f);
}

SpriteArt CounterBurst() {
    Painter p(5.f, Hex(0x7a1a10));
    // Irregular comic burst: jitter the spike lengths in a fixed pattern.
    std::vector<Point> outer = Star(0.f, 0.f, 126.f, 66.f, 106.f, 50.f, 16, 90.f);
    static const float kJitter[] = {1.0f, 0.9f, 1.08f, 0.94f, 1.02f, 0.88f, 1.1f};
    for (size_t i = 0; i < outer.size(); i += 2) {
        float k = kJitter[(i / 2) % 7];
        outer[i].x *= k;
        outer[i].y *= k;
    }
    p.Poly(outer, Hex(0xffd23c));
    p.Flat([&] {
        p.Poly(Scaled(outer, 0.88f, 0.84f, {0.f, 0.f}), Hex(0xff8a2a));
        // A wide core for the text.
        p.Ellipse(0.f, 0.f, 104.f, 40.f, Hex(0xe8402a));
        p.Ellipse(-24.f, 20.f, 50.f, 9.f, Hex(0xffffff, 0.22f));
    });
    return p.Done(260.f, 140.f);
}

SpriteArt PortraitFrame() {
    Painter p(kUiLine, kInk);
    const float w = 220.f, h = 260.f;
    p.Rect(0.f, -3.f, w - 12.f, h - 12.f, 28.f, Hex(0xb07a10));
    p.Flat([&] {
        p.Rect(0.f, 2.f, w - 20.f, h - 22.f, 24.f, Hex(0xf2c230));
        // Picture area: a sky-coloured backdrop the portrait is drawn over.
        const float pw = w - 44.f, ph = h - 46.f;
        p.Rect(0.f, 0.f, pw, ph, 16.f, Hex(0x9fd0f0));
        p.Rect(0.f, ph * 0.25f, pw, ph * 0.5f, 16.f, Hex(0xb6dcf4));
        p.Rect(0.f, -ph * 0.3f, pw, ph * 0.4f, 16.f, Hex(0x88c0e6));
        // Corner rivets.
        for (float sx : {-1.f, 1.f})
            for (float sy : {-1.f, 1.f}) p.Circle(sx * (w * 0.5f - 18.f), sy * (h * 0.5f - 18.f), 5.f, Hex(0xfff0b0));
    });
    return p.Done(w, h);
}

}  // namespace

SpriteArt PanelArt(float w, float h, float header) {
    Painter p(kUiLine, kInk);
    const float r = 36.f;
    const float iw = w - kUiLine * 2, ih = h - kUiLine * 2;
    p.Rect(0.f, -4.f, iw, ih, r, Hex(0x1e2244));  // lip / shadow
    p.Flat([&] {
        p.Rect(0.f, 2.f, iw - 4.f, ih - 8.f, r - 2.f, Hex(0x2e3462));
        // Inner content area, a little lighter.
        float top = ih * 0.5f - header - 10.f, bottom = -ih * 0.5f + 24.f;
        p.Rect(0.f, (top + bottom) * 0.5f, iw - 40.f, top - bottom, 22.f, Hex(0x3a4176));
    });
    // Header band.
    const float hy = ih * 0.5f - header * 0.5f - 6.f;
    p.Rect(0.f, hy, iw - 20.f, header - 10.f, 26.f, Hex(0xf07a2a));
    p.Flat([&] {
        p.Rect(0.f, hy + header * 0.18f, iw - 70.f, header * 0.2f, header * 0.1f, Hex(0xffffff, 0.22f));
        for (float x : {-iw * 0.5f + 34.f, iw * 0.5f - 34.f}) p.Circle(x, hy, 7.f, Hex(0xffd8a0));
    });
    return p.Done(w, h);
}

void AddUiArt(ArtLibrary& lib) {
    lib.Add("btn_attack", AttackButton());
    lib.Add("btn_dodge", DodgeButton());
    lib.Add("btn_pause", PauseButton());
    lib.Add("btn_plain", PillButton(360.f, 110.f));
    lib.Add("btn_small", PillButton(220.f, 90.f));
    lib.Add("btn_plain_destructive", PillButton(360.f, 110.f, true));
    lib.Add("btn_small_destructive", PillButton(220.f, 90.f, true));
    lib.Add("win_icon", WinIcon());
    lib.Add("win_icon_empty", WinIconEmpty());
    lib.Add("banner", Banner());
    lib.Add("panel", PanelArt(600.f, 700.f, 110.f));
    lib.Add("panel_small", PanelArt(560.f, 400.f, 84.f));
    lib.Add("timer_bg", TimerPlate());
    lib.Add("counter_burst", CounterBurst());
    lib.Add("portrait_frame", PortraitFrame());
}

}  // namespace topple::art
