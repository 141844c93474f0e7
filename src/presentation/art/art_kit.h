// Small drawing kit the game's art is written with: colour helpers and a
// "painter" that appends flat shapes with the current outline settings.
// Internal to src/presentation/art.
#pragma once

#include <cmath>
#include <initializer_list>
#include <vector>

#include "platform/render/shapes.h"

namespace topple::art {

// 0xRRGGBB -> Color.
Color Hex(unsigned rgb, float alpha = 1.f);
// Moves a colour toward black (k < 0) or white (k > 0); k in [-1, 1].
Color Tone(Color c, float k);
Color Mix(Color a, Color b, float t);
Color WithAlpha(Color c, float a);

// Closed Catmull-Rom curve through `pts`, `steps` points per span: soft,
// organic outlines (hair, capes, hills) from a handful of control points.
std::vector<Point> Smooth(const std::vector<Point>& pts, int steps = 6);
// Points along an elliptical arc, angles in degrees counter-clockwise from +x.
std::vector<Point> Arc(float cx, float cy, float rx, float ry, float fromDeg, float toDeg,
                       int steps);
// A star / burst: `spikes` points alternating between the two radii.
std::vector<Point> Star(float cx, float cy, float outerRx, float outerRy, float innerRx,
                        float innerRy, int spikes, float rotDeg = 90.f);
// Scales points by (sx, sy) about `about`: with `about` near one side of a
// shape, a scaled copy drawn over it leaves a rim of the colour below on the
// other side (the kit's one-tone cel shading).
std::vector<Point> Scaled(const std::vector<Point>& pts, float sx, float sy, Point about);
// Moves points by (dx, dy).
std::vector<Point> Moved(std::vector<Point> pts, float dx, float dy);
// Mirrors points about x = 0 (and reverses their order, to keep winding).
std::vector<Point> MirrorX(const std::vector<Point>& pts);

class Painter;
// A gold padlock centred at (cx, cy), `s` times its size on a fighter's
// tile (58 wide, 80 high with its shackle), outlined in the interface's ink.
void Padlock(Painter& p, float cx, float cy, float s);

// Appends shapes in drawing order. Every shape gets the painter's current
// outline (`line` wide, colour `ink`); set `line = 0` for inner details.
class Painter {
public:
    Painter(float line, Color ink) : line(line), ink(ink) {}

    Shape& Ellipse(float cx, float cy, float rx, float ry, Color fill);
    Shape& Circle(float cx, float cy, float r, Color fill) { return Ellipse(cx, cy, r, r, fill); }
    // Rounded rectangle given by centre, full size and corner radius.
    Shape& Rect(float cx, float cy, float w, float h, float radius, Color fill);
    Shape& Capsule(float x1, float y1, float x2, float y2, float halfWidth, Color fill);
    Shape& Poly(std::vector<Point> pts, Color fill);
    Shape& Poly(std::initializer_list<Point> pts, Color fill) {
        return Poly(std::vector<Point>(pts), fill);
    }

    // Runs `fn` with no outline, then restores the outline.
    template <class Fn>
    void Flat(Fn&& fn) {
        float keep = line;
        line = 0;
        fn();
        line = keep;
    }

    SpriteArt Done(float width, float height) { return SpriteArt{std::move(shapes), width, height}; }

    std::vector<Shape> shapes;
    float line;
    Color ink;

private:
    // A new shape of `kind` with the painter's outline, appended.
    Shape& Add(Shape::Kind kind, Color fill);
};

}  // namespace topple::art
