#include "presentation/art/art_kit.h"

#include <algorithm>

namespace topple::art {
namespace {
constexpr float kPi = 3.14159265358979f;
}

Color Hex(unsigned rgb, float alpha) {
    return Color{((rgb >> 16) & 0xff) / 255.f, ((rgb >> 8) & 0xff) / 255.f, (rgb & 0xff) / 255.f,
                 alpha};
}

// The sign of k picks black or white as the target and its size is the fraction of the way there:
// Tone(c, -0.25f) keeps 75% of each channel. Alpha is untouched.
Color Tone(Color c, float k) {
    float t = std::clamp(k, -1.f, 1.f);
    float target = t < 0 ? 0.f : 1.f;
    t = std::fabs(t);
    return Color{c.r + (target - c.r) * t, c.g + (target - c.g) * t, c.b + (target - c.b) * t, c.a};
}

Color Mix(Color a, Color b, float t) {
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                 a.a + (b.a - a.a) * t};
}

Color WithAlpha(Color c, float a) {
    c.a = a;
    return c;
}

std::vector<Point> Smooth(const std::vector<Point>& p, int steps) {
    std::vector<Point> out;
    const size_t n = p.size();
    if (n < 3) return p;
    out.reserve(n * steps);
    for (size_t i = 0; i < n; ++i) {
        // The neighbours wrap round because the curve is closed; adding n before subtracting 1
        // keeps the unsigned index from underflowing at i = 0.
        const Point& p0 = p[(i + n - 1) % n];
        const Point& p1 = p[i];
        const Point& p2 = p[(i + 1) % n];
        const Point& p3 = p[(i + 2) % n];
        for (int s = 0; s < steps; ++s) {
            // At t = 0 the formula gives p1 exactly, so the curve passes through each control
            // point. The end of a span is left to the next one, which avoids duplicates.
            float t = float(s) / steps, t2 = t * t, t3 = t2 * t;
            auto cr = [&](float a, float b, float c, float d) {
                return 0.5f * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 +
                               (-a + 3 * b - 3 * c + d) * t3);
            };
            out.push_back({cr(p0.x, p1.x, p2.x, p3.x), cr(p0.y, p1.y, p2.y, p3.y)});
        }
    }
    return out;
}

std::vector<Point> Arc(float cx, float cy, float rx, float ry, float fromDeg, float toDeg,
                       int steps) {
    std::vector<Point> out;
    out.reserve(steps + 1);
    for (int i = 0; i <= steps; ++i) {
        // A fromDeg above toDeg walks the arc backwards, which is how callers close a crescent
        // from two arcs.
        float a = (fromDeg + (toDeg - fromDeg) * float(i) / steps) * kPi / 180.f;
        out.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return out;
}

std::vector<Point> Star(float cx, float cy, float orx, float ory, float irx, float iry, int spikes,
                        float rotDeg) {
    std::vector<Point> out;
    for (int i = 0; i < spikes * 2; ++i) {
        float a = (rotDeg + 180.f * i / spikes) * kPi / 180.f;
        bool outer = i % 2 == 0;
        out.push_back({cx + (outer ? orx : irx) * std::cos(a), cy + (outer ? ory : iry) * std::sin(a)});
    }
    return out;
}

std::vector<Point> Scaled(const std::vector<Point>& pts, float sx, float sy, Point about) {
    std::vector<Point> out;
    out.reserve(pts.size());
    for (const Point& p : pts) out.push_back({about.x + (p.x - about.x) * sx, about.y + (p.y - about.y) * sy});
    return out;
}

std::vector<Point> Moved(std::vector<Point> pts, float dx, float dy) {
    for (Point& p : pts) {
        p.x += dx;
        p.y += dy;
    }
    return pts;
}

std::vector<Point> MirrorX(const std::vector<Point>& pts) {
    std::vector<Point> out(pts.rbegin(), pts.rend());
    for (Point& p : out) p.x = -p.x;
    return out;
}

// The returned reference points into the shapes vector, so finish using it before adding another
// shape: growth may move the elements.
Shape& Painter::Add(Shape::Kind kind, Color fill) {
    Shape s;
    s.kind = kind;
    s.fill = fill;
    s.outline = line;
    s.outlineColor = ink;
    shapes.push_back(std::move(s));
    return shapes.back();
}

Shape& Painter::Ellipse(float cx, float cy, float rx, float ry, Color fill) {
    Shape& s = Add(Shape::Kind::Ellipse, fill);
    s.cx = cx;
    s.cy = cy;
    s.rx = rx;
    s.ry = ry;
    return s;
}

Shape& Painter::Rect(float cx, float cy, float w, float h, float radius, Color fill) {
    Shape& s = Add(Shape::Kind::RoundRect, fill);
    s.cx = cx;
    s.cy = cy;
    s.rx = w * 0.5f;
    s.ry = h * 0.5f;
    s.radius = std::min(radius, std::min(s.rx, s.ry));
    return s;
}

Shape& Painter::Capsule(float x1, float y1, float x2, float y2, float halfWidth, Color fill) {
    Shape& s = Add(Shape::Kind::Capsule, fill);
    s.cx = x1;
    s.cy = y1;
    s.x2 = x2;
    s.y2 = y2;
    s.radius = halfWidth;
    return s;
}

Shape& Painter::Poly(std::vector<Point> pts, Color fill) {
    Shape& s = Add(Shape::Kind::Polygon, fill);
    s.points = std::move(pts);
    return s;
}

void Padlock(Painter& p, float cx, float cy, float s) {
    const Color ink = Hex(0x2a1e34);
    Painter lock(4.f * s, ink);
    lock.Capsule(cx - 16.f * s, cy + 6.f * s, cx - 16.f * s, cy + 22.f * s, 6.f * s, Hex(0xc8ccd8));
    lock.Capsule(cx + 16.f * s, cy + 6.f * s, cx + 16.f * s, cy + 22.f * s, 6.f * s, Hex(0xc8ccd8));
    lock.Ellipse(cx, cy + 24.f * s, 22.f * s, 16.f * s, Hex(0xc8ccd8));
    lock.Flat([&] { lock.Ellipse(cx, cy + 24.f * s, 10.f * s, 8.f * s, Hex(0x3a3250)); });
    lock.Flat([&] { lock.Rect(cx, cy + 14.f * s, 20.f * s, 12.f * s, 0.f, Hex(0x3a3250)); });
    lock.Rect(cx, cy - 12.f * s, 58.f * s, 46.f * s, 8.f * s, Hex(0xffc92e));
    lock.Flat([&] {
        lock.Rect(cx, cy - 3.f * s, 46.f * s, 8.f * s, 4.f * s, Hex(0xffffff, 0.3f));
        lock.Circle(cx, cy - 10.f * s, 6.f * s, ink);
        lock.Capsule(cx, cy - 12.f * s, cx, cy - 24.f * s, 3.f * s, ink);
    });
    for (Shape& sh : lock.shapes) p.shapes.push_back(sh);
}

}  // namespace topple::art
