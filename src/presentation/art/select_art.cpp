// The art of the character select and the difficulty select, in canvas
// units with the pivot at the centre: the menu backdrop, the fighter tiles
// and their lock, the highlight frames, the fighters' data cards, the coin,
// the back button, and the five difficulty buttons with their lock.
// Same style as the rest of the UI: dark outline, flat faces, a darker lip
// below, white lettering drawn over them by the scenes.
#include <algorithm>
#include <cmath>
#include <string>

#include "presentation/art/art.h"
#include "presentation/art/art_kit.h"

namespace topple::art {
namespace {

const Color kInk = Hex(0x2a1e34);
constexpr float kLine = 6.f;
// Characters 0 to 7 can be chosen; the extra stage's character never is.
constexpr int kChoosable = kExtraStageCharacter;

SpriteArt Backdrop() {
    Painter p(0.f, kInk);
    const float w = 760.f, h = 1320.f;
    // Bands from a deep evening blue at the top to violet at the bottom.
    const Color top = Hex(0x1c2a5a), bottom = Hex(0x3a2458);
    const int n = 12;
    for (int i = 0; i < n; ++i) {
        const float t = float(i) / (n - 1), bh = h / n;
        p.Rect(0.f, h * 0.5f - bh * (i + 0.5f), w, bh + 2.f, 0.f, Mix(top, bottom, t));
    }
    // Soft diagonal stripes for some movement behind the tiles.
    for (int i = -4; i <= 4; ++i) {
        const float x = i * 180.f;
        p.Poly({{x - 40.f, -h * 0.5f}, {x + 40.f, -h * 0.5f}, {x + 420.f, h * 0.5f}, {x + 340.f, h * 0.5f}},
               Hex(0xffffff, 0.035f));
    }
    // A floor glow under the grid.
    p.Ellipse(0.f, -330.f, 420.f, 260.f, Hex(0x6a4aa8, 0.25f));
    return p.Done(w, h);
}

// A fighter's tile: a frame, a backdrop in a light tone of the fighter's
// colour, and a dark strip at the bottom for the name.
SpriteArt Tile(int k) {
    const FighterPalette& pal = FighterColors(k);
    Painter p(kLine, kInk);
    const float w = 160.f, h = 180.f;
    p.Rect(0.f, -3.f, w - 12.f, h - 12.f, 22.f, Hex(0x1e2244));
    p.Flat([&] {
        p.Rect(0.f, 2.f, w - 22.f, h - 24.f, 16.f, Mix(pal.main, Hex(0xdfe8f8), 0.62f));
        p.Rect(0.f, 30.f, w - 22.f, 60.f, 16.f, Mix(pal.main, Hex(0xffffff), 0.72f));
        p.Circle(0.f, 8.f, 52.f, Mix(pal.accent, Hex(0xffffff), 0.55f));
        // Name strip.
        p.Rect(0.f, -h * 0.5f + 30.f, w - 22.f, 40.f, 12.f, Hex(0x1e2244, 0.9f));
        p.Rect(0.f, -h * 0.5f + 52.f, w - 22.f, 5.f, 2.f, pal.accent);
    });
    return p.Done(w, h);
}

// The cover of a fighter not bought yet: the tile dimmed (the fighter still
// shows through), a padlock in the top corner, a plate for the price the
// scene writes.
SpriteArt TileLock() {
    Painter p(0.f, kInk);
    const float w = 160.f, h = 180.f;
    p.Rect(0.f, 0.f, w - 14.f, h - 16.f, 18.f, Hex(0x10122a, 0.5f));
    Padlock(p, 44.f, 50.f, 0.75f);
    p.Rect(0.f, -28.f, 136.f, 40.f, 18.f, Hex(0x10122a, 0.88f));
    return p.Done(w, h);
}

// A highlight frame around a tile: four thick bars with round ends.
SpriteArt Frame(Color c) {
    Painter p(4.f, kInk);
    const float hw = 80.f, hh = 90.f, r = 7.f;
    p.Capsule(-hw, hh, hw, hh, r, c);
    p.Capsule(-hw, -hh, hw, -hh, r, c);
    p.Capsule(-hw, -hh, -hw, hh, r, c);
    p.Capsule(hw, -hh, hw, hh, r, c);
    p.Flat([&] {
        // Close the joins the bars' outlines leave at the corners.
        for (float sx : {-1.f, 1.f})
            for (float sy : {-1.f, 1.f}) p.Circle(sx * hw, sy * hh, r, c);
    });
    return p.Done(2 * hw + 2 * r + 8.f, 2 * hh + 2 * r + 8.f);
}

SpriteArt Coin() {
    Painter p(4.f, kInk);
    p.Circle(0.f, -2.f, 24.f, Hex(0xc88a10));
    p.Flat([&] {
        p.Circle(0.f, 0.f, 21.f, Hex(0xffc92e));
        p.Circle(0.f, 0.f, 14.f, Hex(0xf0a818));
        p.Rect(0.f, 0.f, 6.f, 16.f, 3.f, Hex(0xffe68a));
        p.Ellipse(-8.f, 10.f, 6.f, 4.f, Hex(0xffffff, 0.6f));
    });
    return p.Done(56.f, 56.f);
}

SpriteArt BackButton() {
    Painter p(5.f, kInk);
    const float r = 48.f;
    p.Circle(0.f, -4.f, r, Hex(0x1a5aa8));
    p.Flat([&] {
        p.Circle(0.f, 1.f, r * 0.92f, Hex(0x2f8ee8));
        p.Ellipse(0.f, r * 0.42f, r * 0.6f, r * 0.3f, Hex(0xffffff, 0.18f));
    });
    // A left arrow.
    Painter arrow(4.f, kInk);
    arrow.Poly({{-26.f, 2.f}, {0.f, 26.f}, {0.f, 12.f}, {24.f, 12.f}, {24.f, -8.f}, {0.f, -8.f}, {0.f, -22.f}},
               Hex(0xffffff));
    for (Shape& s : arrow.shapes) p.shapes.push_back(s);
    return p.Done(2 * r + 10.f, 2 * r + 10.f);
}

// The three values a data card shows, each 1 to 5, from the fighter table:
// power, speed (a short swing and a short gap after it) and balance (how far
// the fighter leans back before it topples, and how little a hit pushes it).
struct Ratings {
    int power, speed, balance;
};

int Rate(float v, float lo, float hi) {
    const float t = std::clamp((v - lo) / (hi - lo), 0.f, 1.f);
    return 1 + int(std::lround(t * 4.f));
}

Ratings RatingsOf(int k) {
    const FighterParams& f = HumanFighterParams(k);
    const float swing = f.atk1 + f.atkDelay + f.attackGap;  // seconds, lower is faster
    const float lean = 360.f - f.rightRotate;              // degrees it can take
    return {Rate(f.atkPower, 0.75f, 1.3f), Rate(-swing, -1.05f, -0.4f), Rate(lean / f.normalCollider, 2.6f, 4.f)};
}

// A fighter's data card: three rows of five pips on a dark plate; the scene
// writes the row names at the left.
SpriteArt DataCard(int k) {
    const FighterPalette& pal = FighterColors(k);
    const Ratings r = RatingsOf(k);
    Painter p(kLine, kInk);
    const float w = 340.f, h = 200.f;
    p.Rect(0.f, -3.f, w - 12.f, h - 12.f, 22.f, Hex(0x1e2244));
    p.Flat([&] {
        p.Rect(0.f, 2.f, w - 22.f, h - 24.f, 16.f, Hex(0x2e3462));
        p.Rect(0.f, h * 0.5f - 20.f, w - 60.f, 6.f, 3.f, pal.accent);
    });
    const int values[3] = {r.power, r.speed, r.balance};
    const Color on[3] = {Hex(0xff6a2a), Hex(0x3ad0ff), Hex(0x7ee04a)};
    for (int row = 0; row < 3; ++row) {
        const float y = 48.f - row * 50.f;
        for (int i = 0; i < 5; ++i) {
            const float x = 12.f + i * 30.f;
            Painter pip(3.f, kInk);
            pip.Rect(x, y, 24.f, 28.f, 6.f, i < values[row] ? on[row] : Hex(0x454c80));
            if (i < values[row]) pip.Flat([&] { pip.Rect(x, y + 6.f, 16.f, 6.f, 3.f, Hex(0xffffff, 0.35f)); });
            for (Shape& s : pip.shapes) p.shapes.push_back(s);
        }
    }
    return p.Done(w, h);
}

// A difficulty button: a wide pill in the difficulty's colour, with as many
// stars at the right as its level. The scene writes the name at the left.
SpriteArt DifficultyButton(int level) {
    static const unsigned kFaces[5] = {0x2fae6a, 0x2f8ee8, 0xf08a2a, 0xe2323c, 0x7a2ab0};
    const Color face = Hex(kFaces[level - 1]), lip = Tone(face, -0.35f);
    Painter p(kLine, kInk);
    const float w = 520.f, h = 130.f, r = 40.f;
    p.Rect(0.f, -5.f, w - 12.f, h - 14.f, r, lip);
    p.Flat([&] {
        p.Rect(0.f, 3.f, w - 18.f, h - 28.f, r - 4.f, face);
        p.Rect(0.f, h * 0.2f, w - 70.f, h * 0.14f, h * 0.07f, Hex(0xffffff, 0.2f));
    });
    for (int i = 0; i < level; ++i) {
        const float x = w * 0.5f - 44.f - i * 34.f;
        Painter star(3.f, kInk);
        star.Poly(Star(x, 2.f, 17.f, 17.f, 7.5f, 7.5f, 5), Hex(0xffd23c));
        for (Shape& s : star.shapes) p.shapes.push_back(s);
    }
    return p.Done(w, h);
}

// A quiet pill for the button that backs out of a dialog.
SpriteArt GreyPill(float w, float h) {
    Painter p(kLine, kInk);
    const float lip = h * 0.08f, r = h * 0.34f;
    p.Rect(0.f, -lip * 0.5f, w - kLine * 2, h - kLine * 2, r, Hex(0x4a5070));
    p.Flat([&] {
        p.Rect(0.f, lip * 0.5f, w - kLine * 2 - 4.f, h - kLine * 2 - lip - 2.f, r - 2.f, Hex(0x707a9c));
        p.Rect(0.f, h * 0.2f, w - kLine * 2 - h * 0.5f, h * 0.18f, h * 0.09f, Hex(0xffffff, 0.2f));
    });
    return p.Done(w, h);
}

SpriteArt DifficultyLock() {
    Painter p(0.f, kInk);
    const float w = 520.f, h = 130.f;
    p.Rect(0.f, -2.f, w - 14.f, h - 18.f, 38.f, Hex(0x10122a, 0.66f));
    Padlock(p, -w * 0.5f + 44.f, -4.f, 0.9f);
    return p.Done(w, h);
}

}  // namespace

const std::vector<std::string>& SelectArtNames() {
    static const std::vector<std::string> kNames = [] {
        std::vector<std::string> n = {"select_bg",          "select_lock",       "select_frame_red",
                                      "select_frame_blue",  "select_frame_white", "select_coin",
                                      "select_back",        "select_diff_lock",  "select_btn_grey"};
        for (int k = 0; k < kChoosable; ++k) {
            n.push_back("select_tile" + std::to_string(k));
            n.push_back("select_card" + std::to_string(k));
        }
        for (int d = 1; d <= 5; ++d) n.push_back("select_diff" + std::to_string(d));
        return n;
    }();
    return kNames;
}

void AddSelectArt(ArtLibrary& lib) {
    lib.Add("select_bg", Backdrop());
    lib.Add("select_lock", TileLock());
    lib.Add("select_frame_red", Frame(Hex(0xff3b4a)));
    lib.Add("select_frame_blue", Frame(Hex(0x327dff)));
    lib.Add("select_frame_white", Frame(Hex(0xffffff)));
    lib.Add("select_coin", Coin());
    lib.Add("select_back", BackButton());
    lib.Add("select_diff_lock", DifficultyLock());
    lib.Add("select_btn_grey", GreyPill(220.f, 90.f));
    for (int k = 0; k < kChoosable; ++k) {
        lib.Add("select_tile" + std::to_string(k), Tile(k));
        lib.Add("select_card" + std::to_string(k), DataCard(k));
    }
    for (int d = 1; d <= 5; ++d) lib.Add("select_diff" + std::to_string(d), DifficultyButton(d));
}

}  // namespace topple::art
