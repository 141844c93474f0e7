// What the engine hands to a renderer each frame: a flat, ordered list of
// things to draw. The engine fills it from the scene; a renderer (SDL window,
// software screenshot) only has to walk it front to back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace topple {

struct Picture;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
};

// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    void Apply(float x, float y, float& ox, float& oy) const {
        ox = a * x + c * y + tx;
        oy = b * x + d * y + ty;
    }
};

enum class TextAlign { Left, Center, Right };

// Everything is given in canvas units: the portrait canvas is kCanvasWidth x
// kCanvasHeight, origin at its centre, y up. World sprites have already been
// mapped through the world camera (kWorldToCanvas canvas units per world unit).
constexpr float kCanvasWidth = 720.f;
constexpr float kCanvasHeight = 1280.f;
constexpr float kWorldToCanvas = 100.f;

struct DrawItem {
    enum class Kind { Sprite, Rect, Text, Picture };
    Kind kind = Kind::Sprite;
    Affine xf;            // local -> canvas
    Color color;          // tint (multiplied with the sprite's own colours)
    std::string sprite;   // Sprite: name in the art library
    bool flipX = false;   // Sprite: mirror the art about its local y axis
    // Sprite: the share, 0 to 1, by which its tinted colours are taken
    // toward white (alpha kept; the darkest, its ink lines, stay): a flash.
    float whiten = 0;
    // Rect: a plain axis-aligned (in local space) rectangle of w x h centred
    // on the origin; used for fader covers, raw images and panels without art.
    float w = 0, h = 0;
    // Picture: drawn over the w x h rectangle, like Rect.
    std::shared_ptr<const Picture> picture;
    // Text: UTF-8, '\n' breaks lines; laid out around the local origin
    // (centred vertically, aligned horizontally; see font.h).
    std::string text;
    float fontSize = 32;  // canvas units
    TextAlign align = TextAlign::Center;
    bool bold = false;
    float lineSpacing = 1.25f;  // Text: distance of baselines, in font sizes
};

// Whether two items draw exactly the same pixels: every field compared by
// its bit pattern (a NaN equals itself, 0 and -0 differ), pictures by
// identity. Renderers keep what they drew of unchanged items.
bool SameDrawItem(const DrawItem& a, const DrawItem& b);
// A hash of every field SameDrawItem compares (equal items, equal hashes).
uint64_t DrawItemHash(const DrawItem& item);

struct DrawList {
    Color clear{0.1f, 0.1f, 0.12f, 1};
    std::vector<DrawItem> items;  // back to front
};

}  // namespace topple
