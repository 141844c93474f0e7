#include "platform/render/tessellate.h"

#include <algorithm>
#include <cmath>

namespace topple {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kChordTolerancePx = 0.2f;
constexpr float kMiterLimit = 3.f;  // longest miter, in offset widths

Point Sub(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
float Dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }
float Cross(Point a, Point b) { return a.x * b.y - a.y * b.x; }
// (b - a) x (c - a): positive when a, b, c turn left (counter-clockwise).
float Cross(Point a, Point b, Point c) { return Cross(Sub(b, a), Sub(c, a)); }
float Length(Point a) { return std::sqrt(Dot(a, a)); }

// Outward normal of the edge a -> b of a counter-clockwise contour.
Point EdgeNormal(Point a, Point b) {
    Point d = Sub(b, a);
    float len = Length(d);
    if (len <= 0) return {0, 0};
    return {d.y / len, -d.x / len};
}

float BoundsDiagonal(const std::vector<Point>& pts) {
    if (pts.empty()) return 0;
    float x0 = pts[0].x, x1 = x0, y0 = pts[0].y, y1 = y0;
    for (const Point& p : pts) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return std::hypot(x1 - x0, y1 - y0);
}

// Drops consecutive duplicates (and a closing point equal to the first).
void Dedupe(std::vector<Point>& pts) {
    float eps = BoundsDiagonal(pts) * 1e-6f;
    std::vector<Point> out;
    out.reserve(pts.size());
    for (const Point& p : pts) {
        if (out.empty() || Length(Sub(p, out.back())) > eps) out.push_back(p);
    }
    while (out.size() > 1 && Length(Sub(out.front(), out.back())) <= eps) out.pop_back();
    pts = std::move(out);
}

float AngleStep(float radiusPixels) { return 2 * kPi / CircleSegments(radiusPixels); }

// Points on an arc from angle a0 to a1 (counter-clockwise), both ends included.
void AddArc(std::vector<Point>& out, Point c, float r, float a0, float a1, float step) {
    int segs = std::max(1, static_cast<int>(std::ceil((a1 - a0) / step - 1e-4f)));
    for (int i = 0; i <= segs; ++i) {
        float a = a0 + (a1 - a0) * i / segs;
        out.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
}

std::vector<Point> EllipseContour(float cx, float cy, float rx, float ry, float ppu) {
    int n = CircleSegments(std::max(rx, ry) * ppu);
    std::vector<Point> pts(n);
    for (int i = 0; i < n; ++i) {
        float a = 2 * kPi * i / n;
        pts[i] = {cx + rx * std::cos(a), cy + ry * std::sin(a)};
    }
    return pts;
}

std::vector<Point> RoundRectContour(float cx, float cy, float hw, float hh, float r, float ppu) {
    r = std::clamp(r, 0.f, std::min(hw, hh));
    std::vector<Point> pts;
    if (r <= 0) {
        pts = {{cx + hw, cy - hh}, {cx + hw, cy + hh}, {cx - hw, cy + hh}, {cx - hw, cy - hh}};
        return pts;
    }
    float step = AngleStep(r * ppu);
    float ix = hw - r, iy = hh - r;
    AddArc(pts, {cx + ix, cy - iy}, r, -kPi / 2, 0, step);
    AddArc(pts, {cx + ix, cy + iy}, r, 0, kPi / 2, step);
    AddArc(pts, {cx - ix, cy + iy}, r, kPi / 2, kPi, step);
    AddArc(pts, {cx - ix, cy - iy}, r, kPi, 3 * kPi / 2, step);
    Dedupe(pts);
    return pts;
}

std::vector<Point> CapsuleContour(Point a, Point b, float r, float ppu) {
    Point d = Sub(b, a);
    if (Length(d) <= r * 1e-4f) return EllipseContour(a.x, a.y, r, r, ppu);
    float phi = std::atan2(d.y, d.x);
    float step = AngleStep(r * ppu);
    std::vector<Point> pts;
    AddArc(pts, b, r, phi - kPi / 2, phi + kPi / 2, step);
    AddArc(pts, a, r, phi + kPi / 2, phi + 3 * kPi / 2, step);
    Dedupe(pts);
    return pts;
}

// Offset direction that moves both edges meeting at a vertex outward by one
// unit (the miter), limited for sharp spikes.
std::vector<Point> Miters(const std::vector<Point>& c) {
    size_t n = c.size();
    std::vector<Point> m(n);
    for (size_t i = 0; i < n; ++i) {
        Point n1 = EdgeNormal(c[(i + n - 1) % n], c[i]);
        Point n2 = EdgeNormal(c[i], c[(i + 1) % n]);
        float denom = 1 + Dot(n1, n2);
        Point v = denom > 1e-3f ? Point{(n1.x + n2.x) / denom, (n1.y + n2.y) / denom}
                                : Point{n1.x * kMiterLimit, n1.y * kMiterLimit};
        float len = Length(v);
        if (len > kMiterLimit) v = {v.x * kMiterLimit / len, v.y * kMiterLimit / len};
        m[i] = v;
    }
    return m;
}

// A filled counter-clockwise contour, with its antialiasing ring.
void EmitContour(const std::vector<Point>& c, Color color, bool convex, float feather,
                 Mesh& out) {
    if (c.size() < 3) return;
    int n = static_cast<int>(c.size());
    int base = static_cast<int>(out.vertices.size());
    std::vector<Point> m;
    if (feather > 0) m = Miters(c);
    for (int i = 0; i < n; ++i) {
        MeshVertex v;
        v.x = c[i].x;
        v.y = c[i].y;
        if (feather > 0) {
            v.ox = -0.5f * feather * m[i].x;
            v.oy = -0.5f * feather * m[i].y;
        }
        v.color = color;
        out.vertices.push_back(v);
    }
    if (convex) {
        for (int i = 1; i + 1 < n; ++i) {
            out.indices.insert(out.indices.end(), {base, base + i, base + i + 1});
        }
    } else {
        TriangulatePolygon(c, out.indices, base);
    }
    if (feather <= 0) return;
    int outer = static_cast<int>(out.vertices.size());
    Color clear = color;
    clear.a = 0;
    for (int i = 0; i < n; ++i) {
        MeshVertex v;
        v.x = c[i].x;
        v.y = c[i].y;
        v.ox = 0.5f * feather * m[i].x;
        v.oy = 0.5f * feather * m[i].y;
        v.color = clear;
        out.vertices.push_back(v);
    }
    for (int i = 0; i < n; ++i) {
        int j = (i + 1) % n;
        out.indices.insert(out.indices.end(),
                           {base + i, outer + i, outer + j, base + i, outer + j, base + j});
    }
}

bool SegmentsCross(Point a, Point b, Point c, Point d) {
    float d1 = Cross(c, d, a), d2 = Cross(c, d, b);
    float d3 = Cross(a, b, c), d4 = Cross(a, b, d);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) &&
           ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

bool IsSimple(const std::vector<Point>& c) {
    size_t n = c.size();
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;  // neighbours through the closing edge
            if (SegmentsCross(c[i], c[(i + 1) % n], c[j], c[(j + 1) % n])) return false;
        }
    }
    return true;
}

bool IsConvex(const std::vector<Point>& c) {
    size_t n = c.size();
    for (size_t i = 0; i < n; ++i) {
        if (Cross(c[(i + n - 1) % n], c[i], c[(i + 1) % n]) < 0) return false;
    }
    return true;
}

// The boundary of a counter-clockwise polygon grown by `o` with round
// corners: arcs at convex vertices, the offset edges' meeting point at
// concave ones. Not simple when a concave notch is narrower than 2*o.
std::vector<Point> GrowPolygon(const std::vector<Point>& p, float o, float ppu) {
    size_t n = p.size();
    float step = AngleStep(o * ppu);
    std::vector<Point> out;
    for (size_t i = 0; i < n; ++i) {
        Point prev = p[(i + n - 1) % n], cur = p[i], next = p[(i + 1) % n];
        Point n1 = EdgeNormal(prev, cur), n2 = EdgeNormal(cur, next);
        float turn = Cross(Sub(cur, prev), Sub(next, cur));
        float a1 = std::atan2(n1.y, n1.x), a2 = std::atan2(n2.y, n2.x);
        if (turn > 0 || Dot(n1, n2) < -0.999f) {
            while (a2 < a1) a2 += 2 * kPi;
            AddArc(out, cur, o, a1, a2, step);
        } else {
            float denom = 1 + Dot(n1, n2);
            out.push_back({cur.x + o * (n1.x + n2.x) / denom, cur.y + o * (n1.y + n2.y) / denom});
        }
    }
    Dedupe(out);
    return out;
}

// Fallback outline for polygons whose grown boundary folds over itself: the
// exact union of the polygon, a band on each edge and a disc wedge at each
// convex corner (overlapping pieces, no antialiasing ring).
void EmitGrownPieces(const std::vector<Point>& p, float o, float ppu, Color color, Mesh& out) {
    auto add = [&](Point q) {
        MeshVertex v;
        v.x = q.x;
        v.y = q.y;
        v.color = color;
        out.vertices.push_back(v);
        return static_cast<int>(out.vertices.size()) - 1;
    };
    int base = static_cast<int>(out.vertices.size());
    for (const Point& q : p) add(q);
    TriangulatePolygon(p, out.indices, base);
    size_t n = p.size();
    float step = AngleStep(o * ppu);
    for (size_t i = 0; i < n; ++i) {
        Point a = p[i], b = p[(i + 1) % n];
        Point nn = EdgeNormal(a, b);
        int i0 = add(a), i1 = add(b), i2 = add({b.x + o * nn.x, b.y + o * nn.y}),
            i3 = add({a.x + o * nn.x, a.y + o * nn.y});
        out.indices.insert(out.indices.end(), {i0, i1, i2, i0, i2, i3});
        Point prev = p[(i + n - 1) % n];
        if (Cross(Sub(a, prev), Sub(b, a)) <= 0) continue;
        Point n1 = EdgeNormal(prev, a);
        float a1 = std::atan2(n1.y, n1.x), a2 = std::atan2(nn.y, nn.x);
        while (a2 < a1) a2 += 2 * kPi;
        std::vector<Point> arc;
        AddArc(arc, a, o, a1, a2, step);
        int centre = add(a);
        int first = static_cast<int>(out.vertices.size());
        for (const Point& q : arc) add(q);
        for (size_t k = 0; k + 1 < arc.size(); ++k) {
            out.indices.insert(out.indices.end(),
                               {centre, first + static_cast<int>(k), first + static_cast<int>(k) + 1});
        }
    }
}

}  // namespace

int CircleSegments(float radiusPixels) {
    if (!(radiusPixels > kChordTolerancePx)) return 8;
    float half = std::acos(1 - kChordTolerancePx / radiusPixels);
    int n = static_cast<int>(std::ceil(kPi / half));
    n = (n + 3) / 4 * 4;  // whole quarters keep shapes symmetric
    return std::clamp(n, 8, 512);
}

float PolygonArea(const std::vector<Point>& p) {
    float a = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) a += Cross(p[i], p[(i + 1) % n]);
    return a / 2;
}

// Ear clipping: O(n^2) per polygon, which is fine because art polygons have
// tens of points and each sprite is tessellated once.
bool TriangulatePolygon(const std::vector<Point>& poly, std::vector<int>& indices, int base) {
    int n = static_cast<int>(poly.size());
    if (n < 3) return false;
    std::vector<int> v(n);
    bool ccw = PolygonArea(poly) >= 0;
    for (int i = 0; i < n; ++i) v[i] = ccw ? i : n - 1 - i;
    float diag = BoundsDiagonal(poly);
    float eps = diag * diag * 1e-9f;
    auto same = [](Point a, Point b) { return a.x == b.x && a.y == b.y; };
    bool simple = IsSimple(poly);
    size_t k = 0;
    size_t misses = 0;
    while (v.size() > 3) {
        size_t m = v.size();
        k %= m;
        size_t ip = (k + m - 1) % m, in = (k + 1) % m;
        Point a = poly[v[ip]], b = poly[v[k]], c = poly[v[in]];
        float cr = Cross(a, b, c);
        if (std::fabs(cr) <= eps) {
            v.erase(v.begin() + k);  // collinear, repeated or spike point: no area to cover
            misses = 0;
            continue;
        }
        bool ear = cr > 0;
        for (size_t j = 0; ear && j < m; ++j) {
            if (j == ip || j == k || j == in) continue;
            Point q = poly[v[j]];
            if (same(q, a) || same(q, b) || same(q, c)) continue;
            if (Cross(a, b, q) >= 0 && Cross(b, c, q) >= 0 && Cross(c, a, q) >= 0) ear = false;
        }
        if (!ear && misses > m) {
            // No ear in a full lap: the polygon crosses itself. Cut the next
            // convex corner anyway so the shape is still covered.
            simple = false;
            ear = cr > 0 || misses > 2 * m;
        }
        if (ear) {
            indices.insert(indices.end(), {base + v[ip], base + v[k], base + v[in]});
            v.erase(v.begin() + k);
            misses = 0;
        } else {
            ++k;
            ++misses;
        }
    }
    if (Cross(poly[v[0]], poly[v[1]], poly[v[2]]) > eps) {
        indices.insert(indices.end(), {base + v[0], base + v[1], base + v[2]});
    }
    return simple;
}

void TessellateShape(const Shape& s, const TessellationOptions& opt, Mesh& out) {
    float ppu = opt.pixelsPerUnit;
    // Feather width in local units is applied at draw time; here it is just
    // the number of pixels.
    float f = opt.featherPixels;
    float o = s.outline > 0 ? s.outline : 0;
    switch (s.kind) {
    case Shape::Kind::Ellipse: {
        if (s.rx <= 0 || s.ry <= 0) return;
        if (o > 0) EmitContour(EllipseContour(s.cx, s.cy, s.rx + o, s.ry + o, ppu), s.outlineColor, true, f, out);
        EmitContour(EllipseContour(s.cx, s.cy, s.rx, s.ry, ppu), s.fill, true, f, out);
        break;
    }
    case Shape::Kind::RoundRect: {
        if (s.rx <= 0 || s.ry <= 0) return;
        if (o > 0) {
            EmitContour(RoundRectContour(s.cx, s.cy, s.rx + o, s.ry + o, s.radius + o, ppu),
                        s.outlineColor, true, f, out);
        }
        EmitContour(RoundRectContour(s.cx, s.cy, s.rx, s.ry, s.radius, ppu), s.fill, true, f, out);
        break;
    }
    case Shape::Kind::Capsule: {
        if (s.radius <= 0) return;
        Point a{s.cx, s.cy}, b{s.x2, s.y2};
        if (o > 0) EmitContour(CapsuleContour(a, b, s.radius + o, ppu), s.outlineColor, true, f, out);
        EmitContour(CapsuleContour(a, b, s.radius, ppu), s.fill, true, f, out);
        break;
    }
    case Shape::Kind::Polygon: {
        std::vector<Point> p = s.points;
        Dedupe(p);
        if (p.size() < 3) return;
        if (PolygonArea(p) < 0) std::reverse(p.begin(), p.end());
        bool convex = IsConvex(p);
        if (o > 0) {
            std::vector<Point> grown = GrowPolygon(p, o, ppu);
            if (convex || IsSimple(grown)) {
                EmitContour(grown, s.outlineColor, convex, f, out);
            } else {
                EmitGrownPieces(p, o, ppu, s.outlineColor, out);
            }
        }
        EmitContour(p, s.fill, convex, f, out);
        break;
    }
    }
}

Mesh TessellateSprite(const SpriteArt& art, const TessellationOptions& options) {
    Mesh mesh;
    for (const Shape& s : art.shapes) TessellateShape(s, options, mesh);
    return mesh;
}

int TessellationCache::LevelFor(float pixelsPerUnit) {
    if (!(pixelsPerUnit > 0)) return -8;
    return std::clamp(static_cast<int>(std::ceil(std::log2(pixelsPerUnit))), -8, 12);
}

const Mesh* TessellationCache::Get(const std::string& name, float pixelsPerUnit) {
    int level = LevelFor(pixelsPerUnit);
    auto it = meshes_.find(name);
    if (it != meshes_.end()) {
        auto lit = it->second.find(level);
        if (lit != it->second.end()) return lit->second.get();
    }
    const SpriteArt* art = library_.Find(name);
    if (!art) return nullptr;
    TessellationOptions opt;
    opt.pixelsPerUnit = std::ldexp(1.f, level);
    opt.featherPixels = featherPixels_;
    auto mesh = std::make_unique<Mesh>(TessellateSprite(*art, opt));
    const Mesh* result = mesh.get();
    meshes_[name][level] = std::move(mesh);
    return result;
}

}  // namespace topple
