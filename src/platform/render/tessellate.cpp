#include "platform/render/tessellate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/errors.h"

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

// Splits edges longer than kMaxEdgePixels on screen: a software rasteriser
// pays for every triangle's bounding box, and a triangle along a long edge
// (an antialiasing ring on a rotated panel, say) has a huge one.
constexpr float kMaxEdgePixels = 24.f;

std::vector<Point> SplitLongEdges(const std::vector<Point>& c, float ppu) {
    float maxLen = kMaxEdgePixels / ppu;
    std::vector<Point> out;
    out.reserve(c.size());
    for (size_t i = 0, n = c.size(); i < n; ++i) {
        Point a = c[i], b = c[(i + 1) % n];
        out.push_back(a);
        int parts = static_cast<int>(std::ceil(Length(Sub(b, a)) / maxLen));
        for (int k = 1; k < parts; ++k) {
            float t = static_cast<float>(k) / parts;
            out.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
        }
    }
    return out;
}

// Triangles of a convex contour as a strip swept from its leftmost to its
// rightmost point: narrow upright bands rather than a fan of long slivers,
// which a software rasteriser (paying per bounding-box pixel) fills fastest.
void ConvexStrip(const std::vector<Point>& c, int base, std::vector<int>& indices) {
    int n = static_cast<int>(c.size());
    int start = 0;
    for (int i = 1; i < n; ++i) {
        if (c[i].x < c[start].x) start = i;
    }
    auto at = [&](int k) { return base + (start + k) % n; };
    // The sweep front runs from vertex `lo` (forward chain) to vertex `hi`
    // (backward chain); each step adds the next vertex of the chain that is
    // further left.
    indices.insert(indices.end(), {at(0), at(1), at(n - 1)});
    int lo = 1, hi = n - 1;
    while (hi - lo > 1) {
        if (c[(start + lo + 1) % n].x <= c[(start + hi - 1) % n].x) {
            indices.insert(indices.end(), {at(lo), at(lo + 1), at(hi)});
            ++lo;
        } else {
            indices.insert(indices.end(), {at(lo), at(hi - 1), at(hi)});
            --hi;
        }
    }
}

MeshVertex Vertex(Point p, Point offset, uint16_t color) {
    MeshVertex v;
    v.x = p.x;
    v.y = p.y;
    v.ox = offset.x;
    v.oy = offset.y;
    v.color = color;
    return v;
}

// Pushes the contour's vertices, moved half a feather inward (the solid part
// of the edge), and returns the index of the first.
int PushInner(const std::vector<Point>& c, const std::vector<Point>& m, float feather, Color color,
              Mesh& out) {
    int base = static_cast<int>(out.vertices.size());
    const uint16_t k = out.ColorIndex(color);
    for (size_t i = 0; i < c.size(); ++i) {
        out.vertices.push_back(Vertex(c[i], {-0.5f * feather * m[i].x, -0.5f * feather * m[i].y}, k));
    }
    return base;
}

// The soft edge: from the inner vertices at `base` out to half a feather
// beyond the contour, fading to transparent.
void EmitFeather(const std::vector<Point>& c, const std::vector<Point>& m, int base, float feather,
                 Color color, Mesh& out) {
    if (feather <= 0) return;
    int n = static_cast<int>(c.size());
    int outer = static_cast<int>(out.vertices.size());
    color.a = 0;
    const uint16_t k = out.ColorIndex(color);
    for (int i = 0; i < n; ++i) {
        out.vertices.push_back(Vertex(c[i], {0.5f * feather * m[i].x, 0.5f * feather * m[i].y}, k));
    }
    for (int i = 0; i < n; ++i) {
        int j = (i + 1) % n;
        out.indices.insert(out.indices.end(),
                           {base + i, outer + i, outer + j, base + i, outer + j, base + j});
    }
}

// A filled counter-clockwise contour, with its antialiasing ring.
void EmitFill(const std::vector<Point>& c, Color color, bool convex, float feather, Mesh& out) {
    if (c.size() < 3) return;
    std::vector<Point> m = Miters(c);
    int base = PushInner(c, m, feather, color, out);
    MeshFill fill;
    fill.firstVertex = base;
    fill.vertexCount = static_cast<int>(c.size());
    fill.firstIndex = static_cast<int>(out.indices.size());
    if (convex) {
        ConvexStrip(c, base, out.indices);
    } else {
        TriangulatePolygon(c, out.indices, base);
    }
    fill.indexCount = static_cast<int>(out.indices.size()) - fill.firstIndex;
    out.fills.push_back(fill);
    EmitFeather(c, m, base, feather, color, out);
}

// An outline: the band between the contour and the contour grown by `o`
// with round corners (arcs at convex corners, the offset edges' meeting
// point at concave ones). Only the band is drawn, not the whole grown shape,
// so a translucent sprite does not show its outline through its fill, and a
// software rasteriser fills each pixel once. Where a concave notch is
// narrower than 2*o the band folds over itself; opaque, that is still
// exactly the area within `o` of the edge.
void EmitOutline(const std::vector<Point>& c, float o, Color color, float feather, float ppu,
                 Mesh& out) {
    int n = static_cast<int>(c.size());
    if (n < 3 || o <= 0) return;
    float step = AngleStep(o * ppu);
    std::vector<Point> grown;
    std::vector<int> first(n), last(n);
    for (int i = 0; i < n; ++i) {
        Point n1 = EdgeNormal(c[(i + n - 1) % n], c[i]), n2 = EdgeNormal(c[i], c[(i + 1) % n]);
        float turn = std::atan2(Cross(n1, n2), Dot(n1, n2));  // > 0 at a convex corner
        first[i] = static_cast<int>(grown.size());
        if (turn > step) {
            float a1 = std::atan2(n1.y, n1.x);
            AddArc(grown, c[i], o, a1, a1 + turn, step);
        } else {
            float denom = std::max(1 + Dot(n1, n2), 1.f / (kMiterLimit * kMiterLimit));
            Point mv{(n1.x + n2.x) / denom, (n1.y + n2.y) / denom};
            float len = Length(mv);
            if (len > kMiterLimit) mv = {mv.x * kMiterLimit / len, mv.y * kMiterLimit / len};
            grown.push_back({c[i].x + o * mv.x, c[i].y + o * mv.y});
        }
        last[i] = static_cast<int>(grown.size()) - 1;
    }
    std::vector<Point> mc = Miters(c), mg = Miters(grown);
    int inner = PushInner(c, mc, feather, color, out);
    int outer = PushInner(grown, mg, feather, color, out);
    for (int i = 0; i < n; ++i) {
        int j = (i + 1) % n;
        for (int k = first[i]; k < last[i]; ++k) {
            out.indices.insert(out.indices.end(), {inner + i, outer + k, outer + k + 1});
        }
        out.indices.insert(out.indices.end(), {inner + i, outer + last[i], outer + first[j],
                                               inner + i, outer + first[j], inner + j});
    }
    EmitFeather(grown, mg, outer, feather, color, out);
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
            // A point on a straight edge stays until a neighbour's ear takes
            // it in: dropping it would leave a T-junction, which rasterisers
            // show as a dotted crack along the edge. Spikes and repeats go.
            bool straight = Dot(Sub(b, a), Sub(c, b)) > 0;
            if (!straight || misses > m) {
                v.erase(v.begin() + k);
                misses = 0;
            } else {
                ++k;
                ++misses;
            }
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

namespace {

// ceil(n / d) for d > 0.
int64_t CeilDiv(int64_t n, int64_t d) { return n >= 0 ? (n + d - 1) / d : -((-n) / d); }

}  // namespace

// A triangle's rows: the same crossings and the same rects as the
// general scan below, without its edge lists and sorting (soft edges and
// strokes are thousands of small triangles a frame).
void TrianglePixelRects(const PixelPoint* p, PixelRect clip, std::vector<PixelRect>& out) {
    const int left = std::min({p[0].x, p[1].x, p[2].x}), right = std::max({p[0].x, p[1].x, p[2].x});
    if (right <= clip.x || left >= clip.x + clip.w) return;
    struct Edge {
        int64_t x, y, dx, dy;  // upper end, and the lower end minus it (dy > 0)
        int yEnd;
    };
    Edge edges[3];
    int count = 0;
    int yMin = clip.y + clip.h, yMax = clip.y;
    for (int i = 0; i < 3; ++i) {
        PixelPoint a = p[i], b = p[(i + 1) % 3];
        if (a.y == b.y) continue;
        if (a.y > b.y) std::swap(a, b);
        edges[count++] = {a.x, a.y, b.x - a.x, b.y - a.y, b.y};
        yMin = std::min(yMin, a.y);
        yMax = std::max(yMax, b.y);
    }
    yMin = std::max(yMin, clip.y);
    yMax = std::min(yMax, clip.y + clip.h);
    const int xMin = clip.x, xMax = clip.x + clip.w;
    // A row crosses two edges going opposite ways: one span between them.
    bool above = false;
    int aboveX0 = 0, aboveX1 = 0;
    size_t aboveRect = 0;
    for (int y = yMin; y < yMax; ++y) {
        int crossing[3], n = 0;
        for (int k = 0; k < count; ++k) {
            const Edge& e = edges[k];
            if (e.y > y || e.yEnd <= y) continue;
            const int64_t num = (2 * (y - e.y) + 1) * e.dx + (2 * e.x - 1) * e.dy;
            crossing[n++] = static_cast<int>(CeilDiv(num, 2 * e.dy));
        }
        const int x0 = n == 2 ? std::max(std::min(crossing[0], crossing[1]), xMin) : 0;
        const int x1 = n == 2 ? std::min(std::max(crossing[0], crossing[1]), xMax) : 0;
        if (x0 >= x1) {
            above = false;
            continue;
        }
        if (above && aboveX0 == x0 && aboveX1 == x1) {
            ++out[aboveRect].h;
        } else {
            aboveRect = out.size();
            out.push_back({x0, y, x1 - x0, 1});
        }
        above = true;
        aboveX0 = x0, aboveX1 = x1;
    }
}

// An active-edge scan: each row's crossings are computed exactly in
// integers, so the choice for a pixel centre on an edge is the same one a
// triangle rasteriser makes. No library offers this for SDL_Rect output.
void PolygonPixelRects(const PixelPoint* p, int n, PixelRect clip, std::vector<PixelRect>& out) {
    if (n == 3) {
        TrianglePixelRects(p, clip, out);
        return;
    }
    struct Edge {
        int64_t x, y, dx, dy;  // upper end, and the lower end minus it (dy > 0)
        int yEnd, winding;
    };
    struct Crossing {
        int x, winding;
    };
    struct Span {
        int x0, x1;
        size_t rect;
    };
    thread_local std::vector<Edge> edges;
    thread_local std::vector<const Edge*> active;
    thread_local std::vector<Crossing> crossings;
    thread_local std::vector<Span> previous, current;
    edges.clear();
    active.clear();
    previous.clear();
    // Nothing to do for a polygon beside the clip (the clip is often a
    // small part of the picture drawn again).
    int left = clip.x + clip.w, right = clip.x;
    for (int i = 0; i < n; ++i) left = std::min(left, p[i].x), right = std::max(right, p[i].x);
    if (right <= clip.x || left >= clip.x + clip.w) return;
    int yMin = clip.y + clip.h, yMax = clip.y;
    for (int i = 0; i < n; ++i) {
        PixelPoint a = p[i], b = p[(i + 1) % n];
        if (a.y == b.y) continue;
        int winding = a.y < b.y ? 1 : -1;
        if (winding < 0) std::swap(a, b);
        edges.push_back({a.x, a.y, b.x - a.x, b.y - a.y, b.y, winding});
        yMin = std::min(yMin, a.y);
        yMax = std::max(yMax, b.y);
    }
    yMin = std::max(yMin, clip.y);
    yMax = std::min(yMax, clip.y + clip.h);
    if (yMin >= yMax) return;
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y < b.y; });
    size_t next = 0;
    const int xMin = clip.x, xMax = clip.x + clip.w;
    for (int y = yMin; y < yMax; ++y) {
        // Rows whose centre y + 1/2 lies in [top, bottom) of an edge cross it.
        for (; next < edges.size() && edges[next].y <= y; ++next) active.push_back(&edges[next]);
        active.erase(std::remove_if(active.begin(), active.end(), [y](const Edge* e) { return e->yEnd <= y; }),
                     active.end());
        crossings.clear();
        for (const Edge* e : active) {
            // First pixel whose centre is on or right of the edge:
            // ceil(x at the row's centre - 1/2), times 2 dy to stay whole.
            int64_t num = (2 * (y - e->y) + 1) * e->dx + (2 * e->x - 1) * e->dy;
            crossings.push_back({static_cast<int>(CeilDiv(num, 2 * e->dy)), e->winding});
        }
        // A handful of crossings per row: insertion sort.
        for (size_t i = 1; i < crossings.size(); ++i) {
            for (size_t j = i; j > 0 && crossings[j].x < crossings[j - 1].x; --j) {
                std::swap(crossings[j], crossings[j - 1]);
            }
        }
        current.clear();
        int winding = 0, start = 0;
        for (const Crossing& c : crossings) {
            if (winding == 0) start = c.x;
            winding += c.winding;
            if (winding != 0) continue;
            int x0 = std::max(start, xMin), x1 = std::min(c.x, xMax);
            if (x0 >= x1) continue;
            if (!current.empty() && current.back().x1 == x0) {
                current.back().x1 = x1;  // two parts touching
            } else {
                current.push_back({x0, x1, 0});
            }
        }
        // Spans equal to one of the row above extend its rect.
        size_t k = 0;
        for (Span& s : current) {
            while (k < previous.size() && previous[k].x0 < s.x0) ++k;
            if (k < previous.size() && previous[k].x0 == s.x0 && previous[k].x1 == s.x1) {
                s.rect = previous[k].rect;
                ++out[s.rect].h;
            } else {
                s.rect = out.size();
                out.push_back({s.x0, y, s.x1 - s.x0, 1});
            }
        }
        std::swap(previous, current);
    }
}

void TessellateShape(const Shape& s, const TessellationOptions& opt, Mesh& out) {
    float ppu = opt.pixelsPerUnit;
    std::vector<Point> c;
    bool convex = true;
    switch (s.kind) {
    case Shape::Kind::Ellipse:
        if (s.rx <= 0 || s.ry <= 0) return;
        c = EllipseContour(s.cx, s.cy, s.rx, s.ry, ppu);
        break;
    case Shape::Kind::RoundRect:
        if (s.rx <= 0 || s.ry <= 0) return;
        c = RoundRectContour(s.cx, s.cy, s.rx, s.ry, s.radius, ppu);
        break;
    case Shape::Kind::Capsule:
        if (s.radius <= 0) return;
        c = CapsuleContour({s.cx, s.cy}, {s.x2, s.y2}, s.radius, ppu);
        break;
    case Shape::Kind::Polygon:
        c = s.points;
        Dedupe(c);
        if (c.size() < 3) return;
        if (PolygonArea(c) < 0) std::reverse(c.begin(), c.end());
        convex = IsConvex(c);
        break;
    }
    c = SplitLongEdges(c, ppu);
    if (s.outline > 0) EmitOutline(c, s.outline, s.outlineColor, opt.featherPixels, ppu, out);
    EmitFill(c, s.fill, convex, opt.featherPixels, out);
}

uint16_t Mesh::ColorIndex(const Color& c) {
    auto same = [&c](const Color& o) { return std::memcmp(&o, &c, sizeof c) == 0; };
    for (size_t i = 0; i < colors.size(); ++i)
        if (same(colors[i])) return static_cast<uint16_t>(i);
    // More colours than an index holds cannot come from the art (a sprite
    // has a few shapes, each of one fill and one outline).
    if (colors.size() > UINT16_MAX) {
        ReportProgrammerError("a sprite with more than 65536 colours");
        return 0;
    }
    colors.push_back(c);
    return static_cast<uint16_t>(colors.size() - 1);
}

void Mesh::Compact() {
    if (!indices.empty() && vertices.size() <= std::size_t{UINT16_MAX} + 1) {
        shortIndices.assign(indices.size(), 0);
        for (std::size_t i = 0; i < indices.size(); ++i) shortIndices[i] = static_cast<uint16_t>(indices[i]);
        indices = std::vector<int>();
    }
    vertices.shrink_to_fit();
    indices.shrink_to_fit();
    fills.shrink_to_fit();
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
    // Kept for as long as the game runs: without the room the arrays grew
    // into while the shapes were added (a quarter of their size, often
    // more), the indices in half their size.
    mesh->Compact();
    const Mesh* result = mesh.get();
    meshes_[name][level] = std::move(mesh);
    return result;
}

}  // namespace topple
