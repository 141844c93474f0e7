// The nine fighters, five rig sprites each, drawn for the left fighter facing
// +x. Each character differs in silhouette (hair/headgear, build, gloves) and
// in a palette chosen to differ in lightness as well as hue.
#include <algorithm>
#include <cmath>
#include <functional>

#include "presentation/art/art.h"
#include "presentation/art/art_kit.h"

namespace topple::art {
namespace {

constexpr float kLine = 0.028f;          // outline width, world units
// 0.028 / 0.5 gives 0.056 hand units, which the rig's half scale brings back to 0.028 in the
// world.
constexpr float kHandLine = kLine / kHandScale;  // same on screen for the hand

// One fighter's finished sprites. The builder functions below fill the fields from separate
// painters, and AddFighterArt moves them into the library.
struct Rig {
    SpriteArt foot, body, upper, fore, hand;
};

// ---------------------------------------------------------------- shared parts

// A shape drawn with its outline in the shade tone, then a lighter copy
// scaled toward the front-top so the shade shows as a rim on the back side.
void Shaded(Painter& p, const std::vector<Point>& pts, Color main, Color shade, Point light,
            float sx = 0.86f, float sy = 0.94f) {
    // The first polygon carries the outline and the shade; the second must be flat, or a second
    // outline would run inside the shape. With light x = 0.2 and sx = 0.86, a back edge at -0.36
    // moves to -0.28 and a front edge at 0.36 to 0.34, so the rim is about 0.08 behind and 0.02 in
    // front. Keep the light inside the shape or near its edge: from far outside, the copy would
    // slide past the outline.
    p.Poly(pts, shade);
    p.Flat([&] { p.Poly(Scaled(pts, sx, sy, light), main); });
}

// Torso silhouette from the hip up to the shoulders: chest half-width,
// waist half-width and shoulder top.
std::vector<Point> TorsoShape(float chest, float waist, float top, float belly = 0.f) {
    // Points run up the front, across the shoulders and down the back. The belly pushes the front
    // out more than the back: with chest 0.46, waist 0.4 and belly 0.06, the half-width at y = 0.5
    // is 0.493 in front and 0.463 behind. The lowest point dips below the hip pivot so that the
    // torso overlaps the hip piece.
    std::vector<Point> pts = {
        {0.f, -0.03f},
        {waist + belly * 0.6f, 0.03f},
        {waist + (chest - waist) * 0.55f + belly, 0.5f},
        {chest, 0.92f},
        {chest - 0.03f, top - 0.1f},
        {chest - 0.16f, top},
        {-chest + 0.16f, top},
        {-chest + 0.03f, top - 0.1f},
        {-chest, 0.92f},
        {-waist - (chest - waist) * 0.55f - belly * 0.5f, 0.5f},
        {-waist - belly * 0.3f, 0.03f},
    };
    // Eleven control points at five steps each give 55 outline points, with the straight runs
    // rounded off.
    return Smooth(pts, 5);
}

// MouthShape has a case for each value, and Grin and Fangs share one base. A new value draws no
// mouth until it gets its own case there.
enum class Mouth { Grin, Smile, Flat, Smirk, Fangs, Open };

// Settings that Head and its helpers read to draw one face. Positions are offsets from the head
// centre (cx, cy), so moving the centre carries the features along. Skin and skinShade have no
// default here, so each builder sets them.
struct Face {
    // The centre sits 0.05 ahead of the hip line. The default head spans y 1.20 to 1.74, so its
    // chin overlaps a torso that ends near 1.27 and no gap opens at the neck.
    float cx = 0.05f, cy = 1.47f, rx = 0.27f, ry = 0.27f;
    Color skin, skinShade;
    Color eye = Hex(0x231a24);
    float eyeRy = 0.048f;
    // With the defaults the eyes land at x = 0.10 and 0.235, both in front of the head centre at
    // 0.05. That offset is what turns the face toward +x.
    float eyeGap = 0.135f;   // between the two eyes
    float eyeX = 0.05f;      // back eye, from the head centre
    float eyeY = 0.01f;
    float browTilt = 0.015f;  // inner ends lower: determined; negative: friendly
    float browY = 0.1f;
    float browThick = 0.021f;
    Color brow = Hex(0x231a24);
    Mouth mouth = Mouth::Grin;
    bool blush = true;
    bool ear = true;
    bool nose = true;
    // Switches Eye to the slanted glowing form, which ignores eyeRy and draws no white highlight.
    // glowColor matters only when this is set.
    bool glow = false;
    Color glowColor;
    // Replaces just the head's outline. The back shade and the ear are still placed from rx and
    // ry, so keep those close to the real size of the custom shape.
    std::vector<Point> headShape;  // empty: an ellipse
};

void Eye(Painter& p, const Face& f, float x, float y) {
    p.Flat([&] {
        if (f.glow) {
            // Narrow slanted eyes glowing through a halo.
            p.Ellipse(x, y, 0.085f, 0.07f, WithAlpha(f.glowColor, 0.22f));
            // A second, smaller halo over the first makes the glow strongest next to the eye and
            // fainter outward.
            p.Ellipse(x, y, 0.06f, 0.045f, WithAlpha(f.glowColor, 0.45f));
            // The back corner is 0.025 above the eye line and the front corner lies on it, so both
            // eyes slant down toward the front.
            p.Poly({{x - 0.05f, y + 0.025f}, {x + 0.05f, y - 0.0f}, {x + 0.035f, y - 0.032f},
                    {x - 0.035f, y - 0.022f}},
                   f.eye);
            // This leaves the lambda, not Eye itself, so Flat still gets to restore the outline
            // width.
            return;
        }
        p.Ellipse(x, y, 0.031f, f.eyeRy, f.eye);
        // The highlight rises with the eye's height: for eyeRy 0.048 it sits 0.019 up and reaches
        // 0.031, well inside the pupil. Squinting eyes therefore keep theirs inside too.
        p.Circle(x + 0.011f, y + f.eyeRy * 0.4f, 0.012f, Hex(0xffffff));
    });
}

void Brow(Painter& p, const Face& f, float x0, float y0, float x1, float y1) {
    // browThick is a half-width, so the default 0.021 draws a brow 0.042 thick.
    p.Flat([&] { p.Capsule(x0, y0, x1, y1, f.browThick, f.brow); });
}

void MouthShape(Painter& p, const Face& f) {
    // The mouth is centred a little past halfway between the eyes: with the defaults x = 0.05 +
    // 0.05 + 0.074 = 0.174. It follows the eyes and the head centre but not rx or ry, so a much
    // smaller head needs its eye settings changed as well.
    float mx = f.cx + f.eyeX + f.eyeGap * 0.55f, my = f.cy - 0.12f;
    Color dark = Hex(0x6e1f2b);
    p.Flat([&] {
        switch (f.mouth) {
        case Mouth::Grin:
        case Mouth::Fangs: {
            // The arc covers the lower half of an ellipse, and the polygon's closing edge becomes
            // the straight upper lip. Starting at 185 and stopping at 355 degrees puts that lip at
            // about my + 0.014, which is why the fangs start at my + 0.012.
            std::vector<Point> m = Arc(mx, my + 0.02f, 0.075f, 0.07f, 185.f, 355.f, 10);
            p.Poly(m, dark);
            // The tongue goes over the dark mouth but under the teeth or fangs that follow.
            p.Ellipse(mx + 0.01f, my - 0.025f, 0.035f, 0.018f, Hex(0xe8707a));
            if (f.mouth == Mouth::Fangs) {
                p.Poly({{mx - 0.06f, my + 0.012f}, {mx - 0.03f, my + 0.012f}, {mx - 0.045f, my - 0.03f}},
                       Hex(0xffffff));
                p.Poly({{mx + 0.03f, my + 0.012f}, {mx + 0.06f, my + 0.012f}, {mx + 0.045f, my - 0.03f}},
                       Hex(0xffffff));
            } else {
                p.Rect(mx, my + 0.006f, 0.12f, 0.022f, 0.008f, Hex(0xffffff));
            }
            break;
        }
        case Mouth::Smile: {
            std::vector<Point> outer = Arc(mx, my + 0.03f, 0.07f, 0.055f, 200.f, 340.f, 8);
            // The inner arc is flatter and runs backwards, from 340 to 200 degrees. Appended to
            // the outer arc it closes a crescent about 0.023 thick in the middle; run the same way
            // as the outer arc, the joining edges would cross.
            std::vector<Point> inner = Arc(mx, my + 0.03f, 0.055f, 0.032f, 340.f, 200.f, 8);
            outer.insert(outer.end(), inner.begin(), inner.end());
            p.Poly(outer, dark);
            break;
        }
        case Mouth::Flat:
            p.Capsule(mx - 0.05f, my + 0.005f, mx + 0.05f, my - 0.005f, 0.015f, dark);
            break;
        case Mouth::Smirk:
            // The front end is 0.025 higher than the back end, which gives the one-sided smile.
            p.Capsule(mx - 0.05f, my - 0.005f, mx + 0.045f, my + 0.02f, 0.015f, dark);
            break;
        case Mouth::Open:
            p.Ellipse(mx, my, 0.04f, 0.045f, dark);
            p.Ellipse(mx, my - 0.022f, 0.025f, 0.015f, Hex(0xe8707a));
            break;
        }
    });
}

// Head, ear and face. Hair and headgear are drawn by the caller afterwards.
void Head(Painter& p, const Face& f) {
    // Drawing order matters here: skin first, then back shade and cheeks, the ear, eyes, brows,
    // nose and finally the mouth. Callers put hair and headgear on afterwards, so those can cover
    // the brow line and the top of the head.
    if (f.headShape.empty()) {
        p.Ellipse(f.cx, f.cy, f.rx, f.ry, f.skin);
    } else {
        p.Poly(f.headShape, f.skin);
    }
    p.Flat([&] {
        // Shade on the back of the head and under the jaw.
        p.Ellipse(f.cx - f.rx * 0.62f, f.cy - f.ry * 0.15f, f.rx * 0.34f, f.ry * 0.7f,
                  WithAlpha(f.skinShade, 0.55f));
        // The cheeks are placed from the eye positions, one ahead of the front eye and one behind
        // the back eye. The front one is larger and stronger, in keeping with the turned head.
        if (f.blush) {
            p.Ellipse(f.cx + f.eyeX + f.eyeGap + 0.03f, f.cy - 0.075f, 0.045f, 0.026f,
                      Hex(0xff7a8a, 0.45f));
            p.Ellipse(f.cx + f.eyeX - 0.05f, f.cy - 0.075f, 0.04f, 0.024f, Hex(0xff7a8a, 0.35f));
        }
    });
    if (f.ear) {
        // The ear lies behind the head centre, at x = -0.053 for the default face. Jack and Alex
        // switch it off because a hood or helmet covers that side.
        float ex = f.cx - f.rx * 0.38f, ey = f.cy - 0.02f;
        p.Ellipse(ex, ey, 0.055f, 0.075f, f.skin);
        p.Flat([&] { p.Ellipse(ex + 0.005f, ey, 0.026f, 0.042f, f.skinShade); });
    }
    // Isaac repeats these three formulas to set his glasses on the eyes, so change both places
    // together.
    float ex0 = f.cx + f.eyeX, ex1 = ex0 + f.eyeGap, ey = f.cy + f.eyeY;
    Eye(p, f, ex0, ey);
    Eye(p, f, ex1, ey);
    float by = f.cy + f.browY, t = f.browTilt;
    // The inner end of each brow drops by the full tilt while the outer end rises by only 0.3 of
    // it. A tilt of 0.05 gives inner ends 0.05 lower and outer ends 0.015 higher, a scowl; a
    // negative tilt reverses both and softens the look.
    Brow(p, f, ex0 - 0.05f, by + t * 0.3f, ex0 + 0.035f, by - t);
    Brow(p, f, ex1 - 0.035f, by - t, ex1 + 0.055f, by + t * 0.3f);
    if (f.nose) {
        p.Flat([&] {
            // The nose is a flat bump of shade just ahead of the front eye, near the edge of the
            // head. Without an outline it reads as part of the skin.
            p.Ellipse(ex1 + 0.055f, f.cy - 0.045f, 0.03f, 0.022f, f.skinShade);
        });
    }
    MouthShape(p, f);
}

// A shoe standing on y = 0, toe toward +x.
// Footwear outlines sit on y = 0: the curve is flattened where it dips
// below the sole and lifted by the outline width.
std::vector<Point> OnGround(std::vector<Point> pts, float line) {
    // Clamping comes before lifting. With a line of 0.028, a dip to y = -0.01 becomes 0 and then
    // 0.028, while a point at 0.11 becomes 0.138. Pass the painter's own line, since a thicker
    // outline needs a larger lift.
    for (Point& q : pts) q.y = std::max(q.y, 0.f) + line;
    return pts;
}

void Shoe(Painter& p, float cx, float len, float h, Color upper, Color sole) {
    // The toe reaches 0.55 of the length ahead of cx while the heel stays at 0.5 behind, so the
    // shoe points toward +x. The smoothed curve can bulge below its flat bottom edge, hence
    // OnGround.
    std::vector<Point> pts = Smooth({{cx - len * 0.5f, 0.f},
                                     {cx + len * 0.5f, 0.f},
                                     {cx + len * 0.55f, h * 0.45f},
                                     {cx + len * 0.3f, h},
                                     {cx - len * 0.45f, h}},
                                    4);
    p.Poly(OnGround(pts, p.line), upper);
    // The sole strip is raised by the same line width as the upper. At 0.028 it spans about y
    // 0.031 to 0.066, just inside the bottom outline.
    p.Flat([&] { p.Rect(cx + 0.01f, 0.02f + p.line, len * 0.98f, 0.035f, 0.015f, sole); });
}

// Trouser legs from the hip (hidden under the body) to the ankles.
void Trousers(Painter& p, float half, float hemY, Color cloth, Color shade, float flare = 0.f) {
    // The middle point at y = 0.22 is the notch that separates the legs. The top edge at 0.42 lies
    // above the body's hip pivot at 0.3, leaving an overlap for the hip piece to cover. Flare
    // widens the hem on both sides of a leg: with half 0.3 and flare 0.04, the back leg's hem runs
    // from -0.37 to -0.038.
    std::vector<Point> pts = {{-half, 0.42f},
                              {-half - 0.03f - flare, hemY},
                              {-0.05f + flare * 0.3f, hemY},
                              {0.f, 0.22f},
                              {0.05f - flare * 0.3f, hemY},
                              {half + 0.03f + flare, hemY},
                              {half, 0.42f}};
    Shaded(p, pts, cloth, shade, {half * 0.9f, 0.42f}, 0.9f, 0.95f);
}

// A soft shadow on the pedestal under the feet.
void GroundShadow(Painter& p, float half) {
    // Foot painters call this before anything else, so the legs and shoes cover the shadow. It
    // reaches 0.16 past the given half-width: 0.3 gives a radius of 0.46.
    p.Flat([&] { p.Ellipse(0.f, 0.01f, half + 0.16f, 0.05f, Hex(0x1a1020, 0.22f)); });
}

// The hip piece of the body sprite: covers the top of the legs at any tilt.
void Hips(Painter& p, float half, Color cloth) { p.Ellipse(0.f, 0.07f, half, 0.14f, cloth); }

// Upper arm / forearm: a capsule hanging from the pivot along -y.
void Limb(Painter& p, float len, float r, Color main, Color shade) {
    // The round ends reach one radius past both pivots, so neighbouring parts overlap at the joint
    // and no wedge opens when the elbow bends. A 0.65 arm of radius 0.115 runs from y = 0.115 to
    // -0.765.
    p.Capsule(0.f, 0.f, 0.f, -len, r, shade);
    // The lit strip runs from -0.52r to 0.92r, which leaves a wide shade rim at the back and a
    // thin one in front.
    p.Flat([&] { p.Capsule(r * 0.2f, 0.f, r * 0.2f, -len, r * 0.72f, main); });
}

// Look and size of one glove, measured before the rig halves the hand. Width and length change the
// drawing alone, since the hit box is fixed by kGloveWidth and kGloveLength.
struct GloveStyle {
    Color glove, shade, cuff, cuffShade;
    float w = kGloveWidth, len = kGloveLength;  // fist size in hand units
    float cuffLen = 0.2f, cuffW = 0.42f;
    bool bare = false;           // a bare fist: finger lines instead of a thumb pad
    Color detail = Hex(0x231a24);
};

// A fist hanging from the wrist along -y, thumb on the +x (front) side.
SpriteArt Glove(const GloveStyle& g, Color ink, const std::function<void(Painter&)>& extra = {}) {
    Painter p(kHandLine, ink);
    // The fist starts at 60% of the cuff, so the two overlap. With the defaults top is -0.12,
    // bottom is -0.7 and h is 0.58; a longer cuff shortens the fist, because len is measured from
    // the wrist.
    float top = -g.cuffLen * 0.6f, bottom = -g.len;
    float cy = (top + bottom) * 0.5f, h = top - bottom;
    // The extra 0.04 of height puts the cuff's upper edge 0.02 above the wrist pivot, over the end
    // of the forearm.
    p.Rect(0.f, -g.cuffLen * 0.5f, g.cuffW, g.cuffLen + 0.04f, 0.06f, g.cuffShade);
    p.Flat([&] { p.Rect(0.02f, -g.cuffLen * 0.5f, g.cuffW * 0.8f, g.cuffLen, 0.05f, g.cuff); });
    std::vector<Point> fist = Smooth({{-g.w * 0.5f, top - h * 0.1f},
                                      {-g.w * 0.5f, bottom + h * 0.3f},
                                      {-g.w * 0.32f, bottom},
                                      {g.w * 0.3f, bottom},
                                      {g.w * 0.5f, bottom + h * 0.3f},
                                      {g.w * 0.48f, top - h * 0.05f},
                                      {0.f, top + 0.02f}},
                                     5);
    // The light sits toward the front at mid-height, so the shade stays on the back of the fist,
    // matching the limbs.
    Shaded(p, fist, g.glove, g.shade, {g.w * 0.35f, cy}, 0.84f, 0.9f);
    if (g.bare) {
        p.Flat([&] {
            for (int i = 0; i < 3; ++i) {
                // The lines fall at -0.2w, 0 and 0.2w, which splits the fist into four fingers.
                // For a width of 0.5 that is x = -0.1, 0 and 0.1.
                float x = -g.w * 0.3f + g.w * 0.2f * (i + 0.5f);
                p.Capsule(x, bottom + 0.06f, x, bottom + h * 0.3f, 0.013f, g.shade);
            }
        });
    } else {
        p.Flat([&] {
            p.Ellipse(-g.w * 0.12f, top - h * 0.25f, g.w * 0.16f, h * 0.14f, WithAlpha(Hex(0xffffff), 0.35f));
        });
    }
    // Thumb on the front.
    p.Capsule(g.w * 0.36f, top - h * 0.12f, g.w * 0.42f, top - h * 0.5f, g.w * 0.13f, g.glove);
    // The default argument is an empty function, which tests false. Details given here are drawn
    // last and can lie over the cuff, the fist and the thumb.
    if (extra) extra(p);
    // The sprite's width follows whichever is wider, cuff or fist, plus a margin of 0.1.
    return p.Done(std::max(g.w, g.cuffW) + 0.1f, g.len + 0.1f);
}

// ------------------------------------------------------------ the characters

// 0 Sho and 8 Evil Sho share one silhouette: spiky hair, headband with tails,
// a gi with a belt, wrapped fists.
struct ShoColours {
    // Colours for MakeShoLike. They have no defaults here, so a new variant must fill in the whole
    // set.
    Color skin, skinShade, gi, giShade, lapel, band, bandShade, belt, hair, ink, glove, gloveShade,
        wrap, wrapShade;
    // Changes shapes as well as colours: thicker outlines, the aura, the glowing eyes, fangs,
    // lower brows and a larger body sprite.
    bool evil = false;
};

Rig MakeShoLike(const ShoColours& c) {
    Rig r;
    // Evil Sho's outline becomes 0.042 on the foot, body and arms. The hand is not affected,
    // because Glove makes its own painter with kHandLine.
    const float line = c.evil ? kLine * 1.5f : kLine;
    {
        Painter p(line, c.ink);
        GroundShadow(p, 0.3f);
        Trousers(p, 0.3f, 0.11f, c.gi, c.giShade, 0.04f);
        // Bare feet.
        for (float fx : {-0.2f, 0.2f}) {
            // The feet come after the trousers and rise past the hem at 0.11, so they cover its
            // lower edge. OnGround gets this variant's line, so both variants stand on the same
            // ground.
            p.Poly(OnGround(Smooth({{fx - 0.13f, 0.f}, {fx + 0.17f, 0.f}, {fx + 0.18f, 0.06f}, {fx + 0.05f, 0.11f},
                                    {fx - 0.12f, 0.12f}},
                                   4),
                            line),
                   c.skin);
        }
        r.foot = p.Done(0.84f, 0.45f);
    }
    {
        Painter p(line, c.ink);
        if (c.evil) {
            // Aura: a translucent flame silhouette behind the whole figure.
            p.Flat([&] {
                // The aura has to be the first shape of the body, so that the figure hides its
                // middle and the flames show around the edge.
                std::vector<Point> aura = Smooth({{0.f, -0.1f}, {0.48f, 0.05f}, {0.5f, 0.9f},
                                                  {0.44f, 1.4f}, {0.4f, 1.85f}, {0.22f, 1.74f},
                                                  {0.08f, 2.02f}, {-0.08f, 1.8f}, {-0.3f, 2.0f},
                                                  {-0.42f, 1.62f}, {-0.62f, 1.7f}, {-0.52f, 1.2f},
                                                  {-0.5f, 0.6f}, {-0.46f, 0.05f}},
                                                 5);
                p.Poly(aura, Hex(0x9d3cff, 0.22f));
                // A smaller copy about (0, 0.5) lies over the first, which makes the glow denser
                // near the body and thinner at the tips.
                p.Poly(Scaled(aura, 0.86f, 0.93f, {0.f, 0.5f}), Hex(0xb45cff, 0.2f));
            });
        }
        // Headband tails flying behind the head.
        Shaded(p, Smooth({{-0.2f, 1.64f}, {-0.42f, 1.66f}, {-0.62f, 1.58f}, {-0.48f, 1.56f}, {-0.22f, 1.56f}}, 4),
               c.band, c.bandShade, {-0.3f, 1.64f}, 0.9f, 0.7f);
        // The second tail hangs lower than the first. Both begin near x = -0.2, where the head and
        // the headband knot drawn later hide their roots.
        Shaded(p, Smooth({{-0.2f, 1.6f}, {-0.38f, 1.5f}, {-0.56f, 1.36f}, {-0.44f, 1.38f}, {-0.22f, 1.52f}}, 4),
               c.band, c.bandShade, {-0.3f, 1.55f}, 0.9f, 0.7f);
        Hips(p, 0.3f, c.gi);
        Shaded(p, TorsoShape(0.36f, 0.29f, 1.27f), c.gi, c.giShade, {0.2f, 0.9f});
        // Open collar: skin in a V, with the crossed lapels.
        p.Flat([&] { p.Poly({{-0.04f, 1.27f}, {0.25f, 1.27f}, {0.12f, 0.86f}}, c.skin); });
        p.Poly({{-0.12f, 1.26f}, {-0.02f, 1.27f}, {0.14f, 0.78f}, {0.06f, 0.7f}}, c.lapel);
        p.Poly({{0.3f, 1.25f}, {0.2f, 1.27f}, {0.1f, 0.93f}, {0.15f, 0.84f}}, c.lapel);
        // Belt with a knot and two ends.
        p.Poly(Smooth({{-0.33f, 0.33f}, {0.f, 0.3f}, {0.33f, 0.34f}, {0.33f, 0.45f}, {0.f, 0.42f}, {-0.33f, 0.45f}},
                      3),
               c.belt);
        // Both belt ends start at y = 0.36, behind the knot at 0.38, which is drawn after them and
        // covers the joins.
        p.Capsule(0.12f, 0.36f, 0.06f, 0.12f, 0.04f, c.belt);
        p.Capsule(0.18f, 0.36f, 0.26f, 0.14f, 0.04f, c.belt);
        p.Ellipse(0.15f, 0.38f, 0.06f, 0.05f, c.belt);
        Face f;
        // Settings left alone keep the Face defaults, so both variants share head size and eye
        // spacing and differ in expression only.
        f.skin = c.skin;
        f.skinShade = c.skinShade;
        f.browTilt = c.evil ? 0.05f : 0.02f;
        f.browThick = c.evil ? 0.026f : 0.021f;
        f.brow = c.evil ? Hex(0x120814) : Hex(0x231a24);
        f.mouth = c.evil ? Mouth::Fangs : Mouth::Grin;
        f.blush = !c.evil;
        f.glow = c.evil;
        f.glowColor = Hex(0xff2a4a);
        f.eye = c.evil ? Hex(0xfff06a) : Hex(0x231a24);
        Head(p, f);
        // Spiky hair over the top and back of the head.
        std::vector<Point> hair = {{-0.26f, 1.36f}, {-0.33f, 1.5f},  {-0.42f, 1.62f}, {-0.3f, 1.66f},
                                   {-0.36f, 1.8f},  {-0.18f, 1.77f}, {-0.12f, 1.9f},  {0.f, 1.78f},
                                   {0.12f, 1.88f},  {0.17f, 1.76f},  {0.3f, 1.8f},    {0.3f, 1.68f},
                                   {0.36f, 1.6f},   {0.2f, 1.62f},   {0.f, 1.6f},     {-0.12f, 1.52f},
                                   {-0.18f, 1.4f}};
        // The points go in without Smooth, which keeps the spikes sharp. The hair must follow Head
        // and precede the headband, which crosses its lower edge.
        p.Poly(hair, c.hair);
        // Headband across the forehead, tied at the back.
        p.Poly(Smooth({{-0.22f, 1.56f}, {0.f, 1.58f}, {0.3f, 1.57f}, {0.32f, 1.66f}, {0.f, 1.67f}, {-0.22f, 1.66f}}, 3),
               c.band);
        p.Flat([&] { p.Capsule(-0.18f, 1.64f, 0.26f, 1.645f, 0.012f, Tone(c.band, 0.35f)); });
        p.Circle(-0.22f, 1.61f, 0.055f, c.band);
        // The evil body is larger, because the aura rises to about 2.02 where the plain hair stops
        // near 1.9.
        r.body = p.Done(c.evil ? 1.2f : 1.1f, c.evil ? 2.1f : 1.95f);
    }
    {
        Painter p(line, c.ink);
        Limb(p, kUpperArmLength, 0.115f, c.gi, c.giShade);
        // Wide sleeve opening above the elbow.
        p.Poly({{-0.13f, -0.38f}, {0.13f, -0.38f}, {0.15f, -0.56f}, {-0.15f, -0.56f}}, c.gi);
        r.upper = p.Done(0.32f, 0.9f);
    }
    {
        Painter p(line, c.ink);
        Limb(p, kForearmLength, 0.095f, c.skin, c.skinShade);
        // The wrap spans y -0.41 to -0.55, just short of the wrist at -0.6, where the cuff of the
        // glove takes over in the same colour.
        p.Rect(0.f, -0.48f, 0.21f, 0.14f, 0.04f, c.wrap);
        r.fore = p.Done(0.26f, 0.8f);
    }
    GloveStyle g;
    g.glove = c.glove;
    g.shade = c.gloveShade;
    g.cuff = c.wrap;
    g.cuffShade = c.wrapShade;
    // The lambda holds c by reference; that works because Glove calls it before returning and does
    // not keep it.
    r.hand = Glove(g, c.ink, [&](Painter& p) {
        // Wrap bands over the knuckles.
        p.Flat([&] { p.Rect(0.f, -0.5f, 0.5f, 0.05f, 0.02f, WithAlpha(c.wrap, 0.8f)); });
    });
    return r;
}

Rig Sho() {
    ShoColours c;
    c.skin = Hex(0xf7c9a0);
    c.skinShade = Hex(0xdb9f78);
    // The gi and the headband take their colours from the shared palette, so menus that use
    // FighterColors match the sprite. Shades are separate literals and need adjusting by hand when
    // the palette changes.
    c.gi = FighterColors(0).main;
    c.giShade = Hex(0xc9cedb);
    c.lapel = Hex(0xffffff);
    c.band = FighterColors(0).accent;
    c.bandShade = Hex(0xa81824);
    c.belt = Hex(0x2a2430);
    c.hair = Hex(0x2b2030);
    c.ink = Hex(0x2a1e2c);
    c.glove = Hex(0xe8303c);
    c.gloveShade = Hex(0xa81824);
    c.wrap = Hex(0xffffff);
    c.wrapShade = Hex(0xc9cedb);
    return MakeShoLike(c);
}

Rig EvilSho() {
    ShoColours c;
    c.skin = Hex(0xb7a6c9);
    c.skinShade = Hex(0x8a76a3);
    c.gi = FighterColors(8).main;
    c.giShade = Hex(0x150e1c);
    c.lapel = Hex(0xa0142c);
    c.band = FighterColors(8).accent;
    c.bandShade = Hex(0x5c0a1c);
    c.belt = Hex(0xa0142c);
    c.hair = Hex(0x1a0e22);
    c.ink = Hex(0xa04cff);
    c.glove = Hex(0x3a1c52);
    c.gloveShade = Hex(0x22102f);
    c.wrap = Hex(0xa0142c);
    c.wrapShade = Hex(0x5c0a1c);
    // Set together with the colours above: the light ink suits the glow, and the shared builder
    // draws the aura and the fierce face only with this flag.
    c.evil = true;
    return MakeShoLike(c);
}

Rig Robert() {
    const Color ink = Hex(0x24181c);
    const Color skin = Hex(0x9c5f3c), skinShade = Hex(0x74412a);
    const Color top = FighterColors(1).main, topShade = Hex(0x1f3d8a);
    const Color trunks = Hex(0x2450b8), trunkShade = Hex(0x183780);
    const Color red = FighterColors(1).accent, redShade = Hex(0xa0141e);
    Rig r;
    {
        Painter p(kLine, ink);
        GroundShadow(p, 0.34f);
        Trousers(p, 0.34f, 0.16f, trunks, trunkShade, 0.02f);
        p.Flat([&] {
            // Two white side stripes, flat so that the trousers' own outline still bounds them.
            // They start at 0.17, just above the hem at 0.16.
            p.Poly({{-0.36f, 0.17f}, {-0.3f, 0.17f}, {-0.3f, 0.4f}, {-0.34f, 0.4f}}, Hex(0xffffff));
            p.Poly({{0.3f, 0.17f}, {0.36f, 0.17f}, {0.34f, 0.4f}, {0.3f, 0.4f}}, Hex(0xffffff));
        });
        // Tall boxing boots.
        for (float fx : {-0.2f, 0.21f}) {
            // The boot shaft goes over the trouser hem and under the shoe, which then hides the
            // shaft's lower end.
            p.Rect(fx - 0.02f, 0.11f, 0.22f, 0.14f, 0.04f, red);
            Shoe(p, fx, 0.34f, 0.11f, red, Hex(0xffffff));
        }
        r.foot = p.Done(0.9f, 0.45f);
    }
    {
        Painter p(kLine, ink);
        Hips(p, 0.33f, trunks);
        // Drawn before the torso and the head, so that both overlap it: the neck spans y 1.14 to
        // 1.34, the torso ends near 1.26 and the jaw starts near 1.22.
        p.Rect(0.05f, 1.24f, 0.3f, 0.2f, 0.08f, skin);  // thick neck
        // Broad V-shaped torso in a singlet.
        std::vector<Point> torso = TorsoShape(0.45f, 0.3f, 1.26f);
        // The whole torso is painted as skin first and the singlet laid over it, so the shoulders
        // and neckline stay bare without extra shapes.
        Shaded(p, torso, skin, skinShade, {0.25f, 0.9f});
        std::vector<Point> singlet = Smooth({{-0.31f, 0.08f},  {0.31f, 0.08f},  {0.38f, 0.7f},  {0.36f, 1.02f},
                                             {0.26f, 1.08f},  {0.18f, 1.24f}, {0.08f, 1.05f}, {-0.12f, 1.05f},
                                             {-0.2f, 1.24f},  {-0.3f, 1.1f},  {-0.39f, 0.7f}},
                                            4);
        Shaded(p, singlet, top, topShade, {0.25f, 0.75f}, 0.88f, 0.94f);
        p.Flat([&] {
            p.Capsule(-0.3f, 0.8f, -0.2f, 0.55f, 0.012f, topShade);  // chest line
        });
        p.Poly(Star(0.12f, 0.72f, 0.1f, 0.1f, 0.045f, 0.045f, 5), Hex(0xffd43c));
        // The waistband spans y 0.08 to 0.20 and covers the lower edge of the singlet, so it must
        // come after it.
        p.Rect(0.f, 0.14f, 0.66f, 0.12f, 0.05f, Hex(0xffffff));  // waistband of the trunks
        // Small head with a square jaw.
        Face f;
        f.skin = skin;
        f.skinShade = skinShade;
        f.cx = 0.06f;
        f.cy = 1.46f;
        // This square jaw replaces the ellipse, while the default rx and ry of 0.27 still place
        // the ear and the back shade.
        f.headShape = Smooth({{-0.19f, 1.24f}, {0.26f, 1.22f}, {0.31f, 1.42f}, {0.27f, 1.7f}, {0.04f, 1.74f},
                              {-0.2f, 1.68f}, {-0.23f, 1.45f}},
                             4);
        f.eyeY = 0.02f;
        f.eyeRy = 0.04f;
        f.browTilt = 0.025f;
        f.browThick = 0.028f;
        f.mouth = Mouth::Smirk;
        f.blush = false;
        f.brow = Hex(0x1a1012);
        Head(p, f);
        // Flat-top haircut.
        p.Poly({{-0.24f, 1.5f}, {-0.22f, 1.78f}, {0.25f, 1.8f}, {0.28f, 1.66f}, {0.12f, 1.66f}, {-0.1f, 1.63f}, {-0.14f, 1.5f}},
               Hex(0x1e1416));
        r.body = p.Done(1.0f, 1.9f);
    }
    {
        Painter p(kLine, ink);
        Limb(p, kUpperArmLength, 0.13f, skin, skinShade);
        p.Flat([&] { p.Ellipse(0.03f, -0.24f, 0.07f, 0.13f, WithAlpha(Tone(skin, 0.25f), 0.6f)); });
        r.upper = p.Done(0.34f, 0.95f);
    }
    {
        Painter p(kLine, ink);
        Limb(p, kForearmLength, 0.115f, skin, skinShade);
        r.fore = p.Done(0.3f, 0.85f);
    }
    GloveStyle g;
    g.glove = red;
    g.shade = redShade;
    g.cuff = Hex(0xffffff);
    g.cuffShade = Hex(0xc9cedb);
    // These gloves are drawn at 0.76 by 0.86, or 0.38 by 0.43 in the world after the hand scale.
    // The hit box remains the standard rectangle, so the extra size is visual.
    g.w = 0.76f;
    g.len = 0.86f;
    g.cuffLen = 0.3f;
    g.cuffW = 0.5f;
    r.hand = Glove(g, ink, [&](Painter& p) {
        p.Flat([&] {
            for (float y : {-0.08f, -0.17f})
                p.Capsule(-0.12f, y, 0.14f, y - 0.02f, 0.014f, Hex(0xc9cedb));
        });
    });
    return r;
}

Rig Isaac() {
    const Color ink = Hex(0x22202a);
    const Color skin = Hex(0xfbdcc0), skinShade = Hex(0xe0ae90);
    const Color vest = FighterColors(2).main, vestShade = Hex(0x2f8a78);
    const Color shirt = Hex(0xffffff), shirtShade = Hex(0xcfd6e0);
    const Color slacks = Hex(0x6b6f80), slacksShade = Hex(0x4f5262);
    const Color hair = Hex(0x9a5a2a), hairShade = Hex(0x6e3c18);
    Rig r;
    {
        Painter p(kLine, ink);
        GroundShadow(p, 0.24f);
        Trousers(p, 0.24f, 0.12f, slacks, slacksShade);
        Shoe(p, -0.17f, 0.28f, 0.12f, Hex(0x6a3a22), Hex(0x3a2014));
        Shoe(p, 0.17f, 0.28f, 0.12f, Hex(0x6a3a22), Hex(0x3a2014));
        r.foot = p.Done(0.7f, 0.45f);
    }
    {
        Painter p(kLine, ink);
        Hips(p, 0.24f, slacks);
        std::vector<Point> torso = TorsoShape(0.29f, 0.24f, 1.25f);
        // The shirt fills the whole torso, and the vest on top leaves it visible at the neck and
        // shoulders. The vest's V reaches down to y = 0.84, which leaves room for the tie's tip at
        // 0.9.
        Shaded(p, torso, shirt, shirtShade, {0.2f, 0.9f});
        // Sweater vest with a V neck, tie showing.
        std::vector<Point> v = Smooth({{-0.25f, 0.1f}, {0.25f, 0.1f}, {0.3f, 0.6f}, {0.28f, 1.02f},
                                       {0.2f, 1.16f}, {0.1f, 0.84f}, {-0.02f, 1.16f}, {-0.22f, 1.12f},
                                       {-0.3f, 0.6f}},
                                      4);
        Shaded(p, v, vest, vestShade, {0.18f, 0.7f}, 0.86f, 0.95f);
        p.Flat([&] {
            for (float y : {0.18f, 0.26f}) p.Rect(0.f, y, 0.5f, 0.025f, 0.01f, vestShade);
        });
        p.Poly({{0.07f, 1.2f}, {0.13f, 1.2f}, {0.15f, 0.98f}, {0.1f, 0.9f}, {0.05f, 0.98f}}, Hex(0xd23a3a));
        // Shirt collar points.
        p.Poly({{-0.02f, 1.26f}, {0.1f, 1.2f}, {0.02f, 1.1f}}, shirt);
        p.Poly({{0.22f, 1.26f}, {0.1f, 1.2f}, {0.2f, 1.1f}}, shirt);
        Face f;
        f.skin = skin;
        f.skinShade = skinShade;
        f.cy = 1.44f;
        f.rx = 0.26f;
        f.ry = 0.26f;
        // The negative tilt raises the inner ends of the brows by 0.012 and lowers the outer ends
        // slightly, for a mild look.
        f.browTilt = -0.012f;
        f.mouth = Mouth::Smile;
        f.eyeRy = 0.036f;
        Head(p, f);
        // Curly hair: a cluster of round curls over the top and back.
        for (Point c : std::initializer_list<Point>{{-0.22f, 1.36f}, {-0.26f, 1.5f}, {-0.22f, 1.64f}, {-0.1f, 1.73f},
                                                     {0.05f, 1.76f}, {0.19f, 1.72f}, {0.29f, 1.62f}, {-0.05f, 1.62f},
                                                     {0.12f, 1.63f}}) {
            // Curls keep their outlines, so each one overlaps the last and the cluster reads as
            // separate curls. The final two fill the space inside the ring, above the forehead.
            p.Circle(c.x, c.y, 0.09f, hair);
        }
        p.Flat([&] {
            // The list's type is spelled out because a range-for cannot deduce one from nested
            // braces.
            for (Point c : std::initializer_list<Point>{{-0.24f, 1.5f}, {-0.12f, 1.72f}, {0.06f, 1.74f}, {0.2f, 1.7f}})
                p.Ellipse(c.x + 0.02f, c.y + 0.02f, 0.035f, 0.025f, Tone(hair, 0.3f));
            p.Ellipse(-0.16f, 1.42f, 0.05f, 0.05f, hairShade);
        });
        // Round glasses: opaque pale lenses with the eyes drawn on them again.
        const float ex0 = f.cx + f.eyeX, ex1 = ex0 + f.eyeGap, ey = f.cy + f.eyeY;
        // A second painter gives the glasses a thinner line and their own ink without disturbing
        // p. The bridge and the side arm come first, so the lenses cover their ends.
        Painter glass(0.02f, Hex(0x3a2a60));
        glass.Capsule(ex0 + 0.06f, ey + 0.01f, ex1 - 0.06f, ey + 0.01f, 0.008f, Hex(0x3a2a60));
        glass.Capsule(ex0 - 0.07f, ey + 0.01f, ex0 - 0.17f, ey + 0.03f, 0.008f, Hex(0x3a2a60));
        glass.Circle(ex0, ey, 0.062f, Hex(0xe8f6ff));
        glass.Circle(ex1, ey, 0.062f, Hex(0xe8f6ff));
        // The shapes are appended after the head and hair, which puts the glasses in front of
        // both. The lenses are opaque and hide the eyes Head drew, so the eyes are drawn again
        // next.
        for (Shape& s : glass.shapes) p.shapes.push_back(s);
        Eye(p, f, ex0, ey);
        Eye(p, f, ex1, ey);
        p.Flat([&] {
            // The glints come after the repeated eyes, so they lie on the glass and not behind the
            // pupils.
            p.Capsule(ex0 - 0.035f, ey + 0.03f, ex0 - 0.015f, ey + 0.045f, 0.008f, Hex(0xffffff, 0.9f));
            p.Capsule(ex1 - 0.035f, ey + 0.03f, ex1 - 0.015f, ey + 0.045f, 0.008f, Hex(0xffffff, 0.9f));
        });
        r.body = p.Done(0.75f, 1.9f);
    }
    {
        Painter p(kLine, ink);
        Limb(p, kUpperArmLength, 0.095f, shirt, shirtShade);
        r.upper = p.Done(0.25f, 0.85f);
    }
    {
        Painter p(kLine, ink);
        Limb(p, kForearmLength, 0.088f, shirt, shirtShade);
        p.Rect(0.f, -0.52f, 0.2f, 0.12f, 0.04f, shirt);  // cuff
        p.Flat([&] { p.Circle(0.03f, -0.52f, 0.018f, Hex(0x9aa4b8)); });
        r.fore = p.Done(0.24f, 0.8f);
    }
    GloveStyle g;
    g.glove = Hex(0xf4f4ee);
    g.shade = Hex(0xc8cbd6);
    g.cuff = FighterColors(2).main;
    g.cuffShade = vestShade;
    // A smaller fist than the standard 0.6 by 0.7, to suit the slim arms; only the drawing
    // shrinks.
    g.w = 0.52f;
    g.len = 0.64f;
    g.cuffW = 0.36f;
    r.hand = Glove(g, ink, [&](Painter& p) {
        p.Flat([&] {
            for (int i = 0; i < 3; ++i) {
                float x = -0.16f + 0.11f * i;
                p.Capsule(x, -0.46f, x, -0.42f, 0.012f, Hex(0x9aa4b8));
            }
        });
    });
    return r;
}

Rig Paul() {
    const Color ink = Hex(0x2a1a14);
    const Color skin = Hex(0xeab48a), skinShade = Hex(0xc98a60);
    const Color shirt = FighterColors(3).main, shirtShade = Hex(0xc4661a);
    const Color jeans = Hex(0x30466e), jeansShade = Hex(0x22324f);
    const Color hair = Hex(0x241a1e);
    Rig r;
    {
        Painter p(kLine, ink);
        GroundShadow(p, 0.2f);
        Trousers(p, 0.2f, 0.12f, jeans, jeansShade);
        Shoe(p, -0.16f, 0.3f, 0.12f, Hex(0xffffff), Hex(0xe0453a));
        Shoe(p, 0.17f, 0.3f, 0.12f, Hex(0xffffff), Hex(0xe0453a));
        p.Flat([&] {
            p.Capsule(-0.2f, 0.08f, -0.08f, 0.09f, 0.012f, Hex(0xe0453a));
            p.Capsule(0.13f, 0.08f, 0.25f, 0.09f, 0.012f, Hex(0xe0453a));
        });
        r.foot = p.Done(0.66f, 0.45f);
    }
    {
        Painter p(kLine, ink);
        Hips(p, 0.21f, jeans);
        // Narrow torso in a long shirt, long neck, head set high.
        p.Capsule(0.06f, 1.15f, 0.08f, 1.48f, 0.08f, skin);
        // A strip of shade along the back of the neck. The torso, collar and head drawn later hide
        // the neck's two ends.
        p.Flat([&] { p.Capsule(0.03f, 1.2f, 0.05f, 1.45f, 0.04f, skinShade); });
        std::vector<Point> torso = TorsoShape(0.27f, 0.22f, 1.24f);
        Shaded(p, torso, shirt, shirtShade, {0.18f, 0.9f});
        p.Flat([&] {
            // Track jacket: a white band across the chest, a zip, a ribbed hem.
            p.Rect(0.f, 0.88f, 0.5f, 0.08f, 0.02f, Hex(0xffffff));
            // The zip runs from the collar to the hem and is drawn over the white band, so it
            // stays unbroken across the chest.
            p.Capsule(0.12f, 1.18f, 0.12f, 0.1f, 0.011f, shirtShade);
            p.Rect(0.f, 0.1f, 0.44f, 0.09f, 0.03f, Tone(shirt, -0.25f));
        });
        p.Poly({{-0.04f, 1.28f}, {0.12f, 1.16f}, {0.28f, 1.28f}, {0.26f, 1.18f}, {0.12f, 1.06f}, {-0.04f, 1.18f}},
               Tone(shirt, 0.2f));
        Face f;
        f.skin = skin;
        f.skinShade = skinShade;
        f.cx = 0.08f;
        // The head centre is about 0.2 higher than the default, and the long neck fills the space.
        // With ry = 0.28 the chin is at 1.38, below the neck's upper end at 1.48, so they overlap.
        f.cy = 1.66f;
        f.rx = 0.22f;
        f.ry = 0.28f;
        f.eyeX = 0.03f;
        f.eyeGap = 0.12f;
        f.eyeY = 0.04f;
        f.browY = 0.11f;
        f.eyeRy = 0.042f;
        f.browTilt = -0.02f;
        f.mouth = Mouth::Grin;
        Head(p, f);
        // Tall pompadour swept forward.
        std::vector<Point> pomp = Smooth({{-0.16f, 1.55f}, {-0.2f, 1.8f}, {-0.1f, 2.02f}, {0.14f, 2.08f},
                                          {0.36f, 1.98f}, {0.3f, 1.88f}, {0.14f, 1.83f}, {-0.04f, 1.78f},
                                          {-0.08f, 1.62f}},
                                         4);
        // The hair rises to about 2.08, which is why this body sprite is 2.15 high. It follows
        // Head so that it covers the top of the skull.
        p.Poly(pomp, hair);
        p.Flat([&] {
            p.Capsule(-0.08f, 1.95f, 0.16f, 2.02f, 0.018f, Hex(0x5a4a60));
            p.Capsule(-0.12f, 1.85f, 0.08f, 1.93f, 0.014f, Hex(0x5a4a60));
        });
        r.body = p.Done(0.7f, 2.15f);
    }
    {
        Painter p(kLine, ink);
        Limb(p, kUpperArmLength, 0.09f, shirt, shirtShade);
        // The white stripe sits on the front of the sleeve at x = 0.06, and the forearm repeats it
        // at 0.055, so it seems to continue through the elbow.
        p.Flat([&] { p.Capsule(0.06f, -0.02f, 0.06f, -0.62f, 0.022f, Hex(0xffffff)); });
        r.upper = p.Done(0.24f, 0.85f);
    }
    {
        Painter p(kLine, ink);
        Limb(p, kForearmLength, 0.082f, shirt, shirtShade);
        // It stops at -0.46, which is exactly where the cuff at -0.52 with half-height 0.06
        // begins.
        p.Flat([&] { p.Capsule(0.055f, 0.f, 0.055f, -0.46f, 0.02f, Hex(0xffffff)); });
        p.Rect(0.f, -0.52f, 0.19f, 0.12f, 0.04f, Tone(shirt, -0.25f));
        r.fore = p.Done(0.22f, 0.8f);
    }
    GloveStyle g;
    g.glove = skin;
    g.shade = skinShade;
    g.cuff = Hex(0xffffff);
    g.cuffShade = Hex(0xd0d4dc);
    g.w = 0.5f;
    g.len = 0.7f;
    g.cuffW = 0.34f;
    // Turns on the finger lines in Glove. With the skin colours above, the glove becomes a bare
    // hand, and the white cuff plus the red band below make a wristband.
    g.bare = true;
    r.hand = Glove(g, ink, [&](Painter& p) {
        p.Flat([&] { p.Rect(0.f, -0.12f, 0.34f, 0.05f, 0.02f, Hex(0xe0453a)); });
    });
    return r;
}

Rig Terry() {
    const Color ink = Hex(0x241a14);
    const Color skin = Hex(0xe0a070), skinShade = Hex(0xb97a4e);
    const Color vest = FighterColors(4).main, vestShade = Hex(0x4a2c18);
    const Color tee = Hex(0xf2e6c8), teeShade = Hex(0xcfbf9c);
    const Color cap = FighterColors(4).accent, capShade = Hex(0x1f6e4c);
    const Color jeans = Hex(0x3a5a8c), jeansShade = Hex(0x2a4266);
    Rig r;
    {
        Painter p(kLine, ink);
        GroundShadow(p, 0.36f);
        Trousers(p, 0.36f, 0.15f, jeans, jeansShade);
        for (float fx : {-0.22f, 0.22f}) {
            p.Rect(fx - 0.01f, 0.12f, 0.24f, 0.1f, 0.03f, Hex(0x7a4a26));
            Shoe(p, fx, 0.38f, 0.12f, Hex(0x7a4a26), Hex(0x2a1a12));
        }
        r.foot = p.Done(0.92f, 0.45f);
    }
    {
        Painter p(kLine, ink);
        Hips(p, 0.36f, jeans);
        p.Rect(0.f, 0.12f, 0.72f, 0.1f, 0.04f, Hex(0x3a2416));  // belt
        p.Rect(0.12f, 0.12f, 0.12f, 0.1f, 0.02f, Hex(0xe0c050));
        // Wide barrel torso with a round belly.
        std::vector<Point> torso = TorsoShape(0.46f, 0.4f, 1.22f, 0.06f);
        Shaded(p, torso, tee, teeShade, {0.3f, 0.8f});
        // Open leather vest: back panel and front panel, tee showing between.
        std::vector<Point> back = Smooth({{-0.42f, 0.2f}, {-0.06f, 0.2f}, {0.0f, 0.7f}, {-0.05f, 1.18f},
                                          {-0.3f, 1.14f}, {-0.46f, 0.9f}, {-0.48f, 0.5f}},
                                         4);
        // The back panel ends near x = 0 and the front panel starts near 0.22, so the tee already
        // painted shows between them. Each panel has its own light point, because one shared point
        // would lie outside at least one of them.
        Shaded(p, back, vest, vestShade, {-0.1f, 0.8f}, 0.85f, 0.95f);
        std::vector<Point> front = Smooth({{0.24f, 0.2f}, {0.48f, 0.24f}, {0.5f, 0.6f}, {0.42f, 1.02f},
                                           {0.3f, 1.16f}, {0.22f, 0.9f}, {0.28f, 0.6f}},
                                          4);
        Shaded(p, front, vest, vestShade, {0.45f, 0.8f}, 0.85f, 0.95f);
        p.Flat([&] {
            p.Circle(0.3f, 0.5f, 0.025f, Hex(0xe0c050));
            p.Circle(0.31f, 0.75f, 0.025f, Hex(0xe0c050));
        });
        Face f;
        f.skin = skin;
        f.skinShade = skinShade;
        f.cx = 0.05f;
        f.cy = 1.42f;
        f.rx = 0.3f;
        f.ry = 0.26f;
        f.eyeX = 0.06f;
        f.eyeGap = 0.14f;
        f.eyeY = 0.0f;
        f.eyeRy = 0.036f;
        f.browTilt = 0.01f;
        f.browThick = 0.026f;
        f.browY = 0.085f;
        f.mouth = Mouth::Grin;
        f.blush = false;
        Head(p, f);
        // Stubble beard along the jaw.
        p.Flat([&] {
            // The outer arc follows the head's ellipse, while the inner one is flatter, raised by
            // 0.04 and run backwards. Joined, they close a crescent about 0.11 thick at the chin.
            std::vector<Point> beard = Arc(f.cx, f.cy, f.rx, f.ry, 215.f, 335.f, 10);
            std::vector<Point> inner = Arc(f.cx + 0.02f, f.cy + 0.04f, f.rx * 0.86f, f.ry * 0.72f, 335.f, 215.f, 10);
            beard.insert(beard.end(), inner.begin(), inner.end());
            p.Poly(beard, WithAlpha(Hex(0x5a3a22), 0.45f));
        });
        // Head has already drawn the mouth, but the translucent beard tints its lower part, so it
        // is drawn again on top.
        MouthShape(p, f);
        // Cap with the brim forward.
        p.Poly(Smooth({{-0.27f, 1.52f}, {-0.22f, 1.74f}, {0.05f, 1.81f}, {0.3f, 1.72f}, {0.34f, 1.56f}}, 4), cap);
        p.Flat([&] {
            // A flat patch of shade over the back of the cap; the brim drawn after it uses the
            // same tone, which ties the two together.
            p.Poly(Smooth({{-0.24f, 1.56f}, {-0.2f, 1.72f}, {-0.02f, 1.78f}, {-0.06f, 1.58f}}, 3), capShade);
            p.Circle(0.06f, 1.8f, 0.03f, capShade);
        });
        p.Poly(Smooth({{0.18f, 1.6f}, {0.5f, 1.59f}, {0.56f, 1.53f}, {0.3f, 1.52f}, {0.14f, 1.54f}}, 3), capShade);
        p.Flat([&] { p.Poly(Star(0.1f, 1.67f, 0.05f, 0.05f, 0.022f, 0.022f, 5), Hex(0xf2e6c8)); });
        // Hair tuft under the cap at the back.
        p.Poly({{-0.3f, 1.52f}, {-0.2f, 1.52f}, {-0.24f, 1.4f}}, Hex(0x4a2c18));
        r.body = p.Done(1.05f, 1.9f);
    }
    {
        Painter p(kLine, ink);
        Limb(p, kUpperArmLength, 0.135f, skin, skinShade);
        // The sleeve radius of 0.145 is slightly more than the arm's 0.135, so it hides the skin
        // and its edge stands out. It ends at about -0.345, counting the round end.
        p.Capsule(0.f, 0.f, 0.f, -0.2f, 0.145f, tee);  // tee sleeve
        r.upper = p.Done(0.34f, 0.95f);
    }
    {
        Painter p(kLine, ink);
        Limb(p, kForearmLength, 0.12f, skin, skinShade);
        r.fore = p.Done(0.3f, 0.85f);
    }
    GloveStyle g;
    g.glove = Hex(0xd8b070);
    g.shade = Hex(0xa98248);
    g.cuff = Hex(0xb08a50);
    g.cuffShade = Hex(0x7e6032);
    g.w = 0.66f;
    g.len = 0.72f;
    g.cuffW = 0.5f;
    r.hand = Glove(g, ink, [&](Painter& p) {
        p.Flat([&] { p.Capsule(-0.2f, -0.3f, 0.16f, -0.3f, 0.016f, Hex(0xa98248)); });
    });
    return r;
}

Rig Steve() {
    const Color ink = Hex(0x1a141c);
    const Color skin = Hex(0xf5d3ba), skinShade = Hex(0xd6a88c);
    const Color jacket = Hex(0x2a2a34), jacketShade = Hex(0x17171e);
    const Color tee = FighterColors(5).main, teeShade = Hex(0xb01e68);
    const Color hair = FighterColors(5).accent, hairShade = Hex(0x4aa010);
    const Color stud = Hex(0xd8dce6);
    Rig r;
    {
        Painter p(kLine, ink);
        GroundShadow(p, 0.26f);
        Trousers(p, 0.26f, 0.13f, Hex(0x3a3a48), Hex(0x26262f));
        p.Flat([&] {
            p.Capsule(-0.24f, 0.3f, -0.14f, 0.27f, 0.016f, Hex(0x6a6a80));
            p.Capsule(0.14f, 0.24f, 0.24f, 0.27f, 0.016f, Hex(0x6a6a80));
        });
        for (float fx : {-0.19f, 0.2f}) {
            p.Rect(fx - 0.02f, 0.13f, 0.22f, 0.14f, 0.03f, Hex(0x1c1c22));
            Shoe(p, fx, 0.34f, 0.13f, Hex(0x1c1c22), Hex(0x8a8a96));
        }
        r.foot = p.Done(0.8f, 0.45f);
    }
    {
        Painter p(kLine, ink);
        Hips(p, 0.27f, Hex(0x3a3a48));
        std::vector<Point> torso = TorsoShape(0.35f, 0.27f, 1.25f);
        Shaded(p, torso, tee, teeShade, {0.2f, 0.9f});
        // Torn hem and a lightning bolt on the tee.
        p.Flat([&] {
            // The bolt is laid on the tee before the jacket panels, which leave the middle of the
            // chest open, so it stays visible.
            p.Poly({{0.0f, 0.82f}, {0.16f, 0.82f}, {0.1f, 0.65f}, {0.2f, 0.65f}, {0.02f, 0.38f}, {0.07f, 0.58f}, {-0.02f, 0.58f}},
                   Hex(0xffe640));
        });
        // Black leather jacket, open at the front, studs on the collar.
        std::vector<Point> back = Smooth({{-0.34f, 0.06f}, {-0.16f, 0.1f}, {-0.14f, 0.7f}, {-0.1f, 1.24f},
                                          {-0.24f, 1.22f}, {-0.37f, 0.95f}, {-0.37f, 0.4f}},
                                         4);
        // Light near the open edge of this panel puts the shade toward Steve's back; the front
        // panel gets its own light point for the same reason.
        Shaded(p, back, jacket, jacketShade, {-0.1f, 0.7f}, 0.85f, 0.95f);
        std::vector<Point> front = Smooth({{0.27f, 0.08f}, {0.36f, 0.1f}, {0.38f, 0.6f}, {0.36f, 1.0f},
                                           {0.24f, 1.22f}, {0.22f, 0.9f}, {0.26f, 0.6f}},
                                          4);
        Shaded(p, front, jacket, jacketShade, {0.33f, 0.7f}, 0.85f, 0.95f);
        p.Poly({{-0.08f, 1.26f}, {-0.26f, 1.27f}, {-0.16f, 1.04f}}, jacket);
        p.Flat([&] {
            for (Point s : std::initializer_list<Point>{{-0.18f, 1.2f}, {-0.26f, 1.0f}, {-0.27f, 0.8f}, {0.3f, 1.0f}, {0.3f, 0.8f}})
                p.Circle(s.x, s.y, 0.02f, stud);
        });
        Face f;
        f.skin = skin;
        f.skinShade = skinShade;
        f.cy = 1.45f;
        f.rx = 0.26f;
        f.ry = 0.27f;
        f.browTilt = 0.035f;
        f.browThick = 0.022f;
        f.mouth = Mouth::Grin;
        f.blush = false;
        Head(p, f);
        // Shaved sides, a tall spiky crest.
        std::vector<Point> crest = {{-0.28f, 1.5f}, {-0.5f, 1.72f}, {-0.22f, 1.68f}, {-0.28f, 1.96f},
                                    {-0.08f, 1.76f}, {0.0f, 2.06f},  {0.1f, 1.78f},   {0.26f, 1.98f},
                                    {0.24f, 1.72f}, {0.44f, 1.8f},   {0.3f, 1.62f},   {0.12f, 1.64f},
                                    {-0.1f, 1.62f}, {-0.22f, 1.46f}};
        // Left unsmoothed so the spikes stay pointed. The crest starts above the ear, and the bare
        // skin below it reads as shaved sides.
        p.Poly(crest, hair);
        p.Flat([&] {
            p.Poly({{-0.2f, 1.66f}, {-0.24f, 1.86f}, {-0.1f, 1.72f}}, hairShade);
            p.Poly({{0.0f, 1.7f}, {0.0f, 1.96f}, {0.08f, 1.74f}}, hairShade);
        });
        // Ear ring.
        p.Circle(-0.09f, 1.38f, 0.022f, stud);
        r.body = p.Done(1.0f, 2.1f);
    }
    {
        Painter p(kLine, ink);
        Limb(p, kUpperArmLength, 0.11f, jacket, jacketShade);
        p.Flat([&] {
            for (float y : {-0.1f, -0.25f}) p.Circle(0.03f, y, 0.02f, stud);
        });
        r.upper = p.Done(0.3f, 0.9f);
    }
    {
        Painter p(kLine, ink);
        Limb(p, kForearmLength, 0.09f, skin, skinShade);
        p.Rect(0.f, -0.45f, 0.22f, 0.18f, 0.04f, Hex(0x1c1c22));
        p.Flat([&] {
            // The two studs lie inside the wristband, which spans y -0.36 to -0.54.
            for (float y : {-0.41f, -0.49f}) p.Circle(0.0f, y, 0.02f, stud);
        });
        r.fore = p.Done(0.26f, 0.8f);
    }
    GloveStyle g;
    g.glove = Hex(0x2a2a34);
    g.shade = Hex(0x17171e);
    g.cuff = Hex(0x2a2a34);
    g.cuffShade = Hex(0x17171e);
    g.w = 0.58f;
    g.len = 0.7f;
    r.hand = Glove(g, ink, [&](Painter& p) {
        p.Flat([&] {
            for (int i = 0; i < 4; ++i) {
                // Four spikes at x = -0.2, -0.08, 0.04 and 0.16 point down from -0.56 to -0.66,
                // toward the knuckle end of the fist at -0.7.
                float x = -0.2f + 0.12f * i;
                p.Poly({{x - 0.04f, -0.56f}, {x + 0.04f, -0.56f}, {x, -0.66f}}, stud);
            }
        });
    });
    return r;
}

Rig Jack() {
    const Color ink = Hex(0x241c14);
    const Color skin = Hex(0xffdcb4), skinShade = Hex(0xe6ae84);
    const Color coat = FighterColors(6).main, coatShade = Hex(0xd49a10);
    const Color navy = Hex(0x23305a), navyShade = Hex(0x161f3e);
    Rig r;
    {
        Painter p(kLine, ink);
        GroundShadow(p, 0.22f);
        Trousers(p, 0.22f, 0.16f, navy, navyShade);
        // Red rain boots.
        for (float fx : {-0.17f, 0.17f}) {
            p.Rect(fx - 0.01f, 0.13f, 0.2f, 0.18f, 0.05f, Hex(0xd8343c));
            Shoe(p, fx, 0.3f, 0.11f, Hex(0xd8343c), Hex(0x8a1a22));
        }
        r.foot = p.Done(0.72f, 0.45f);
    }
    {
        Painter p(kLine, ink);
        // Small body in a raincoat that flares at the hem.
        Hips(p, 0.24f, navy);
        // Jack has his own outline instead of TorsoShape, because the coat is widest at the hem:
        // 0.33 there against 0.29 at chest height.
        std::vector<Point> torso = Smooth({{0.f, -0.04f}, {0.33f, 0.0f}, {0.3f, 0.5f}, {0.29f, 0.9f},
                                           {0.26f, 1.12f}, {0.12f, 1.2f}, {-0.12f, 1.2f}, {-0.26f, 1.12f},
                                           {-0.29f, 0.9f}, {-0.3f, 0.5f}, {-0.33f, 0.0f}},
                                          5);
        Shaded(p, torso, coat, coatShade, {0.2f, 0.8f});
        p.Flat([&] {
            p.Capsule(0.12f, 1.1f, 0.12f, 0.0f, 0.012f, coatShade);  // coat opening
            for (float y : {0.3f, 0.6f, 0.9f}) p.Rect(0.19f, y, 0.08f, 0.04f, 0.02f, Hex(0x8a5a20));  // toggles
        });
        // Sailor collar at the neck.
        p.Poly({{-0.2f, 1.18f}, {0.22f, 1.2f}, {0.1f, 1.02f}}, navy);
        p.Flat([&] { p.Capsule(-0.12f, 1.16f, 0.08f, 1.06f, 0.01f, Hex(0xffffff)); });
        // Big hood around a round head.
        p.Poly(Smooth({{-0.34f, 1.18f}, {-0.38f, 1.5f}, {-0.22f, 1.72f}, {0.08f, 1.76f}, {0.3f, 1.64f},
                       {0.38f, 1.42f}, {0.3f, 1.18f}},
                      4),
               coat);
        p.Flat([&] {
            // The shade covers the back of the hood only. It must come before Head, whose face
            // then hides the middle of the hood.
            p.Poly(Smooth({{-0.34f, 1.2f}, {-0.37f, 1.48f}, {-0.24f, 1.68f}, {-0.12f, 1.6f}, {-0.2f, 1.3f}}, 3),
                   coatShade);
        });
        Face f;
        f.skin = skin;
        f.skinShade = skinShade;
        f.cx = 0.07f;
        f.cy = 1.41f;
        f.rx = 0.23f;
        f.ry = 0.22f;
        f.eyeX = 0.04f;
        f.eyeGap = 0.12f;
        f.eyeRy = 0.05f;
        f.eyeY = 0.0f;
        f.browY = 0.095f;
        f.browThick = 0.016f;
        f.browTilt = -0.015f;
        f.mouth = Mouth::Smile;
        // The hood covers the place where the ear would be.
        f.ear = false;
        // The hood is drawn on both sides of this call: its bulk before the face, and the fringe
        // and rim after it. That order makes the head look set inside the hood.
        Head(p, f);
        // A fringe peeking out of the hood.
        p.Poly({{-0.12f, 1.58f}, {0.26f, 1.6f}, {0.2f, 1.52f}, {0.12f, 1.55f}, {0.06f, 1.5f}, {0.0f, 1.54f},
                {-0.08f, 1.48f}},
               Hex(0x7a4a24));
        // Hood rim.
        p.Poly(Smooth({{-0.16f, 1.22f}, {-0.2f, 1.5f}, {0.02f, 1.66f}, {0.28f, 1.6f}, {0.3f, 1.64f}, {0.04f, 1.72f},
                       {-0.27f, 1.56f}, {-0.24f, 1.22f}},
                      3),
               Tone(coat, 0.25f));
        r.body = p.Done(0.85f, 1.85f);
    }
    {
        Painter p(kLine, ink);
        Limb(p, kUpperArmLength, 0.1f, coat, coatShade);
        r.upper = p.Done(0.26f, 0.85f);
    }
    {
        Painter p(kLine, ink);
        Limb(p, kForearmLength, 0.092f, coat, coatShade);
        p.Rect(0.f, -0.52f, 0.22f, 0.12f, 0.05f, Tone(coat, 0.25f));
        r.fore = p.Done(0.26f, 0.8f);
    }
    GloveStyle g;
    g.glove = Hex(0x3a78d8);
    g.shade = Hex(0x2654a0);
    g.cuff = Hex(0x3a78d8);
    g.cuffShade = Hex(0x2654a0);
    g.w = 0.56f;
    g.len = 0.64f;
    g.cuffW = 0.36f;
    r.hand = Glove(g, ink, [&](Painter& p) {
        // Knitted mitten ribs.
        p.Flat([&] {
            // The ribs run from -0.05 to -0.15, inside the cuff's 0.2 length, so they mark the
            // knitted wrist and not the mitten.
            for (float x : {-0.1f, 0.0f, 0.1f}) p.Capsule(x, -0.05f, x, -0.15f, 0.012f, Hex(0x2654a0));
        });
    });
    return r;
}

Rig Alex() {
    const Color ink = Hex(0x1e1426);
    const Color skin = Hex(0xf4cba6), skinShade = Hex(0xd49e7c);
    const Color purple = FighterColors(7).main, purpleShade = Hex(0x3a1458);
    const Color gold = FighterColors(7).accent, goldShade = Hex(0xb07a10);
    const Color steel = Hex(0xdcd8e8);
    Rig r;
    {
        Painter p(kLine, ink);
        GroundShadow(p, 0.27f);
        Trousers(p, 0.27f, 0.13f, purple, purpleShade);
        for (float fx : {-0.19f, 0.2f}) {
            p.Rect(fx - 0.01f, 0.14f, 0.22f, 0.16f, 0.04f, gold);
            Shoe(p, fx, 0.34f, 0.12f, gold, goldShade);
        }
        r.foot = p.Done(0.8f, 0.45f);
    }
    {
        Painter p(kLine, ink);
        // Cape behind the figure.
        Shaded(p, Smooth({{-0.2f, 1.22f}, {-0.44f, 0.9f}, {-0.56f, 0.3f}, {-0.5f, -0.05f}, {-0.2f, 0.05f}, {0.1f, 1.1f}}, 4),
               purple, purpleShade, {-0.1f, 0.8f}, 0.9f, 0.95f);
        // The cape is already down at this point, so the hips, torso and head cover its front part
        // and it shows only behind the figure.
        Hips(p, 0.28f, purple);
        std::vector<Point> torso = TorsoShape(0.35f, 0.27f, 1.25f);
        Shaded(p, torso, purple, purpleShade, {0.2f, 0.9f});
        // Gold breastplate with an emblem, gold belt.
        std::vector<Point> plate = Smooth({{-0.12f, 0.62f}, {0.26f, 0.62f}, {0.32f, 0.86f}, {0.28f, 1.14f},
                                           {0.06f, 1.2f}, {-0.14f, 1.12f}, {-0.2f, 0.86f}},
                                          4);
        Shaded(p, plate, gold, goldShade, {0.25f, 0.9f}, 0.86f, 0.92f);
        // The emblem uses the suit's purple without an outline, so it looks like an opening in the
        // gold plate.
        p.Flat([&] { p.Poly({{0.06f, 1.06f}, {0.15f, 0.92f}, {0.06f, 0.74f}, {-0.03f, 0.92f}}, purple); });
        p.Rect(0.f, 0.32f, 0.6f, 0.1f, 0.04f, gold);
        Face f;
        f.skin = skin;
        f.skinShade = skinShade;
        f.cy = 1.44f;
        f.rx = 0.25f;
        f.ry = 0.26f;
        f.browTilt = 0.0f;
        f.mouth = Mouth::Smirk;
        f.blush = false;
        f.ear = false;
        f.eye = Hex(0x3a1458);
        Head(p, f);
        // Open-faced gold helmet with a purple plume.
        p.Poly(Smooth({{-0.18f, 1.9f}, {-0.44f, 1.98f}, {-0.62f, 1.8f}, {-0.5f, 1.84f}, {-0.36f, 1.78f}, {-0.14f, 1.76f}}, 4),
               Hex(0x9a3ad8));
        // The outline climbs over the crown to the brow at x = 0.34, then turns back to -0.08 and
        // down, which leaves the face open ahead of that line. It is drawn after the plume and
        // covers its root.
        std::vector<Point> helm = Smooth({{-0.26f, 1.28f}, {-0.3f, 1.6f}, {-0.16f, 1.8f}, {0.08f, 1.84f},
                                          {0.28f, 1.74f}, {0.34f, 1.62f}, {0.1f, 1.62f}, {-0.04f, 1.56f},
                                          {-0.08f, 1.3f}},
                                         4);
        Shaded(p, helm, gold, goldShade, {0.1f, 1.75f}, 0.86f, 0.92f);
        p.Flat([&] {
            p.Capsule(-0.14f, 1.74f, 0.24f, 1.7f, 0.014f, goldShade);
            p.Circle(-0.16f, 1.5f, 0.04f, purple);
        });
        // Crest ridge along the helmet top.
        p.Poly(Smooth({{-0.16f, 1.78f}, {-0.06f, 1.93f}, {0.1f, 1.92f}, {0.18f, 1.8f}, {0.02f, 1.84f}}, 4), gold);
        r.body = p.Done(1.25f, 2.05f);
    }
    {
        Painter p(kLine, ink);
        Limb(p, kUpperArmLength, 0.1f, purple, purpleShade);
        // Pauldron over the shoulder.
        Shaded(p, Smooth({{-0.14f, 0.02f}, {0.0f, 0.12f}, {0.14f, 0.02f}, {0.14f, -0.14f}, {0.0f, -0.19f}, {-0.14f, -0.14f}}, 3),
               gold, goldShade, {0.05f, 0.05f});
        // The pauldron rises to about 0.12 above the shoulder pivot. As part of the upper arm
        // sprite it turns with the arm; the rivet goes on last.
        p.Flat([&] { p.Circle(0.02f, -0.03f, 0.028f, steel); });
        r.upper = p.Done(0.4f, 0.95f);
    }
    {
        Painter p(kLine, ink);
        Limb(p, kForearmLength, 0.09f, purple, purpleShade);
        // Flared gauntlet cuff.
        p.Poly({{-0.1f, -0.28f}, {0.1f, -0.28f}, {0.15f, -0.58f}, {-0.15f, -0.58f}}, gold);
        r.fore = p.Done(0.32f, 0.8f);
    }
    GloveStyle g;
    g.glove = gold;
    g.shade = goldShade;
    g.cuff = purple;
    g.cuffShade = purpleShade;
    g.w = 0.6f;
    g.len = 0.7f;
    r.hand = Glove(g, ink, [&](Painter& p) {
        p.Flat([&] {
            // Two lines across the fist suggest the plates of a gauntlet. They use the shade tone
            // and no outline, so they stay lighter than the contour.
            for (float y : {-0.42f, -0.52f}) p.Capsule(-0.2f, y, 0.16f, y, 0.012f, goldShade);
        });
    });
    return r;
}

}  // namespace

// Builds the fighters and registers five sprites for each one, under names made from the part and
// the fighter's index.
void AddFighterArt(ArtLibrary& lib) {
    // The position in this list is the fighter's index k, and the builders read their palettes
    // with the same fixed numbers, from FighterColors(0) in Sho to FighterColors(8) in EvilSho.
    // Reordering the list means changing those calls too. More entries than kCharacterCount would
    // not compile, while fewer would leave default-built rigs that still get registered.
    Rig rigs[kCharacterCount] = {Sho(), Robert(), Isaac(), Paul(), Terry(), Steve(), Jack(), Alex(), EvilSho()};
    for (int k = 0; k < kCharacterCount; ++k) {
        // The sprites are moved out, which spares copying their shape lists. Each field is used
        // once, and the array is discarded when the function returns.
        lib.Add(FighterSpriteName(FighterPart::Foot, k), std::move(rigs[k].foot));
        lib.Add(FighterSpriteName(FighterPart::Body, k), std::move(rigs[k].body));
        lib.Add(FighterSpriteName(FighterPart::Zyouwan, k), std::move(rigs[k].upper));
        lib.Add(FighterSpriteName(FighterPart::Zenwan, k), std::move(rigs[k].fore));
        lib.Add(FighterSpriteName(FighterPart::Hand, k), std::move(rigs[k].hand));
    }
}

}  // namespace topple::art
