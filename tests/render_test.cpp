// Drawing: tessellation of the vector art, the letterbox, screenshots, text
// layout and the game's fonts.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/render/font.h"
#include "platform/render/renderer.h"
#include "platform/render/screenshot.h"
#include "platform/render/shapes.h"
#include "platform/render/tessellate.h"

namespace topple {
namespace {

constexpr float kPi = 3.14159265f;

// ---------------------------------------------------------------------------
// Tessellation

float TriangleArea(Point a, Point b, Point c) {
    // Signed area, half the cross product of b - a and c - a: (0,0), (1,0), (0,1) gives +0.5, and
    // swapping the last two corners gives -0.5. Covered() reads the sign and MeshArea() drops it.
    return ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
}

// Even-odd rule: each edge crossed by a ray from p towards larger x flips the answer, so it works
// for either winding. With no points the wrapped start value of j is never used and the result is
// false.
bool InsidePolygon(const std::vector<Point>& poly, Point p) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Point &a = poly[i], &b = poly[j];
        // The > on both ends makes a corner at exactly p's height belong to one side, so a ray
        // through it is not counted twice. It also skips horizontal edges, which keeps b.y - a.y
        // from being zero in the division.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

struct PolygonCase {
    const char* name;
    std::vector<Point> points;
};

// Shared by the ear clipping, outline and 16-bit index tests. It mixes windings (the star and the
// L run clockwise, the others counter-clockwise) and holds points in the middle of straight edges.
// The outline test looks for the name "star", so renaming that entry changes the width it is
// tested with.
const std::vector<PolygonCase>& ConcavePolygons() {
    static const std::vector<PolygonCase> cases = {
        {"star", {{0, 1}, {0.25f, 0.3f}, {1, 0.3f}, {0.4f, -0.15f}, {0.6f, -0.9f}, {0, -0.45f},
                  {-0.6f, -0.9f}, {-0.4f, -0.15f}, {-1, 0.3f}, {-0.25f, 0.3f}}},
        {"L clockwise", {{0, 0}, {0, 3}, {1, 3}, {1, 1}, {2, 1}, {2, 0}}},
        {"U with collinear points", {{0, 0}, {1.5f, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 2}, {1, 3}, {0, 3}}},
        {"comb", {{0, 0}, {5, 0}, {5, 2}, {4, 2}, {4, 0.5f}, {3, 0.5f}, {3, 2}, {2, 2}, {2, 0.5f},
                  {1, 0.5f}, {1, 2}, {0, 2}}},
        {"spiral notch", {{0, 0}, {4, 0}, {4, 4}, {1, 4}, {1, 2}, {2.5f, 2}, {2.5f, 3}, {3, 3}, {3, 1}, {0.5f, 1}, {0.5f, 4.2f}, {0, 4.2f}}},
    };
    return cases;
}

TEST(Tessellate, EarClippingCoversConcavePolygonsExactly) {
    for (const PolygonCase& c : ConcavePolygons()) {
        SCOPED_TRACE(c.name);
        std::vector<int> idx;
        // The return value tells whether the outline was clean. It is true for all these polygons
        // and false for the self-crossing one in the next test.
        EXPECT_TRUE(TriangulatePolygon(c.points, idx));
        // Fatal on purpose, because the loops below read the indices in threes and a leftover one
        // would send them past the end.
        ASSERT_EQ(idx.size() % 3, 0u);
        float sum = 0;
        for (size_t i = 0; i < idx.size(); i += 3) {
            Point a = c.points[idx[i]], b = c.points[idx[i + 1]], d = c.points[idx[i + 2]];
            float area = TriangleArea(a, b, d);
            // The input may run clockwise, but the triangles must still come out
            // counter-clockwise. A flat triangle would add nothing to the sum and so slip past the
            // area check.
            EXPECT_GT(area, 0) << "every triangle counter-clockwise and not flat";
            sum += area;
            // No triangle may stick out of a concave polygon, even when the
            // areas happen to add up.
            Point centroid{(a.x + b.x + d.x) / 3, (a.y + b.y + d.y) / 3};
            EXPECT_TRUE(InsidePolygon(c.points, centroid)) << "triangle " << i / 3;
        }
        // PolygonArea is signed, negative for clockwise points, so both the target and the
        // relative tolerance take its magnitude.
        EXPECT_NEAR(sum, std::fabs(PolygonArea(c.points)), 1e-4f * std::fabs(PolygonArea(c.points)));
        // Every outline edge, also those split by points on a straight line,
        // is a triangle's edge: a T-junction shows as a crack when drawn.
        size_t n = c.points.size();
        // On the U, the bottom side is split at (1.5, 0), so edges 0-1 and 1-2 must both turn up.
        // A triangulation that joined point 0 straight to point 2 would have the right area and
        // still fail here.
        for (size_t e = 0; e < n; ++e) {
            int p = static_cast<int>(e), q = static_cast<int>((e + 1) % n);
            bool found = false;
            for (size_t i = 0; i < idx.size() && !found; i += 3) {
                for (int k = 0; k < 3; ++k) {
                    int u = idx[i + k], v = idx[i + (k + 1) % 3];
                    // Both directions are accepted, since counter-clockwise triangles run along
                    // the edges of a clockwise outline backwards.
                    if ((u == p && v == q) || (u == q && v == p)) found = true;
                }
            }
            EXPECT_TRUE(found) << "edge " << p << "-" << q;
        }
    }
}

TEST(Tessellate, SelfIntersectingPolygonIsReportedButStillCovered) {
    // Edge (0,0)-(2,2) crosses edge (2,0)-(0,2) at (1,1). The two halves wind in opposite ways and
    // the signed area comes to 0, so there is no area to compare with. What counts is the false
    // result together with some triangles to draw.
    std::vector<Point> bowtie = {{0, 0}, {2, 2}, {2, 0}, {0, 2}};
    std::vector<int> idx;
    EXPECT_FALSE(TriangulatePolygon(bowtie, idx));
    EXPECT_FALSE(idx.empty());
}

float MeshArea(const Mesh& m, size_t firstIndex, size_t endIndex) {
    // firstIndex and endIndex are positions in m.indices and must lie a multiple of three apart.
    // Magnitudes are added, so either winding counts and overlapping triangles count twice. It
    // reads m.indices directly, so the mesh must not have had its indices moved to shortIndices by
    // Compact().
    float sum = 0;
    for (size_t i = firstIndex; i < endIndex; i += 3) {
        const MeshVertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                         &c = m.vertices[m.indices[i + 2]];
        sum += std::fabs(TriangleArea({a.x, a.y}, {b.x, b.y}, {c.x, c.y}));
    }
    return sum;
}

bool SameColor(const Color& a, const Color& b) {
    // Exact comparison without tolerance, so callers pass the very values they put into the shape.
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Area of the triangles whose first vertex has the colour (the feather ring
// has zero area before its pixel offsets are applied).
float AreaOfColor(const Mesh& m, const Color& c, size_t* lastIndex = nullptr) {
    float sum = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const MeshVertex& v = m.vertices[m.indices[i]];
        if (!SameColor(m.ColorOf(v), c)) continue;
        sum += MeshArea(m, i, i + 3);
        // Position in m.indices where the last matching triangle starts. It is left untouched when
        // nothing matches, so the caller has to initialise it.
        if (lastIndex) *lastIndex = i;
    }
    return sum;
}

Shape MakeEllipse(float rx, float ry, float outline) {
    Shape s;
    s.kind = Shape::Kind::Ellipse;
    // The centre lies off the origin, so a tessellation that ignored cx and cy would be noticed. A
    // caller that needs the shape centred must reset both, as the Pictures fixture does for its
    // ringed ball.
    s.cx = 3;
    s.cy = -2;
    s.rx = rx;
    s.ry = ry;
    s.fill = {0.2f, 0.4f, 0.9f, 1};
    s.outline = outline;
    s.outlineColor = {1, 1, 0, 1};
    return s;
}

TEST(Tessellate, RoundShapesHaveTheirTrueArea) {
    struct Case {
        const char* name;
        Shape shape;
        float area;
    };
    Shape rr;
    rr.kind = Shape::Kind::RoundRect;
    rr.rx = 2;
    rr.ry = 1;
    rr.radius = 0.5f;
    Shape cap;
    cap.kind = Shape::Kind::Capsule;
    cap.cx = -1;
    cap.cy = 1;
    cap.x2 = 2;
    cap.y2 = 5;  // length 5
    cap.radius = 0.5f;
    // rx and ry are half sizes. The round rectangle is the full 4 x 2 box less what four rounded
    // corners cut away, (4 - pi) * r^2, so 8 - 0.215 = 7.785. The capsule is a 5 x 1 strip plus
    // two half discs of radius 0.5, so 5.785.
    const Case cases[] = {
        {"ellipse", MakeEllipse(4, 1.5f, 0), kPi * 4 * 1.5f},
        {"round rect", rr, 4 * 2 - (4 - kPi) * 0.25f},
        {"capsule", cap, 5 * 1 + kPi * 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (float ppu : {2.f, 50.f, 400.f}) {
            TessellationOptions opt;
            opt.pixelsPerUnit = ppu;
            Mesh m;
            TessellateShape(c.shape, opt, m);
            // Inscribed polygons fall short by at most the chord error
            // (a fifth of a pixel) along the perimeter.
            float err = MeshArea(m, 0, m.indices.size()) - c.area;
            // Corners on the true curve can only lose area, so the upper limit is tight and leaves
            // room for little more than float rounding.
            EXPECT_LE(err, 1e-3f * c.area);
            // The allowed shortfall is a quarter pixel along a perimeter of 20 units, a little
            // more than the ellipse's 18, or 1% of the area if that is larger. At 2 pixels per
            // unit it is 2.5 square units; at 400 the first term is 0.0125 and the 1% decides.
            EXPECT_GE(err, -std::max(0.01f * c.area, 0.25f / ppu * 20));
        }
    }
}

TEST(Tessellate, CirclesAreSmoothAtPhoneResolution) {
    // Chord error r * (1 - cos(pi / n)) below a quarter pixel for radii up to
    // a full 1080-pixel-wide screen.
    for (float r : {2.f, 10.f, 50.f, 200.f, 540.f, 1080.f}) {
        int n = CircleSegments(r);
        // For r = 1080 the limit needs at least 147 segments, and together with the next check
        // that means 148 or more.
        EXPECT_LT(r * (1 - std::cos(kPi / n)), 0.25f) << r;
        // A count divisible by four splits into four equal quarter turns, which keeps a circle
        // symmetric about both axes.
        EXPECT_EQ(n % 4, 0);
    }
    EXPECT_LT(CircleSegments(3), CircleSegments(300));
}

// Whether a point is covered by triangles of the given colour.
bool Covered(const Mesh& m, const Color& c, Point p);

TEST(Tessellate, OutlineIsABandOfItsWidthDrawnBeforeTheFill) {
    // Steiner: growing a convex shape by o adds perimeter * o + pi * o^2.
    struct Case {
        const char* name;
        Shape shape;
        float perimeter;
    };
    Shape square;
    square.kind = Shape::Kind::Polygon;
    square.points = {{0, 0}, {0, 2}, {2, 2}, {2, 0}};  // clockwise
    Shape rr;
    rr.kind = Shape::Kind::RoundRect;
    rr.cx = 1;
    rr.rx = 3;
    rr.ry = 1;
    rr.radius = 0.5f;
    // The ellipse's perimeter is Ramanujan's approximation, pi * (18 - sqrt(140)) = 19.38. The
    // square's is 8. The round rectangle has 16 of straight sides, less 8 * 0.5 for the corners,
    // plus one full circle of radius 0.5, so 15.14.
    const Case cases[] = {
        {"ellipse", MakeEllipse(4, 2, 0),
         kPi * (3 * (4 + 2) - std::sqrt((3 * 4 + 2) * (4 + 3 * 2.f)))},
        {"square", square, 8},
        {"round rect", rr, 2 * 6 + 2 * 2 - 8 * 0.5f + 2 * kPi * 0.5f},
    };
    // Taken by copy because the loop gives each shape its outline and its two colours.
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        const float o = 0.5f;
        c.shape.outline = o;
        c.shape.fill = {1, 0, 0, 1};
        c.shape.outlineColor = {0, 0, 1, 1};
        TessellationOptions opt;
        opt.pixelsPerUnit = 100;
        Mesh m;
        TessellateShape(c.shape, opt, m);
        size_t lastOutline = 0;
        float band = AreaOfColor(m, c.shape.outlineColor, &lastOutline);
        // The pi * o^2 term asks for round corners. For the square the band is 8 * 0.5 + 0.785 =
        // 4.785; sharp corners would add 1 instead of 0.785, which is far more than the half
        // percent allowed.
        EXPECT_NEAR(band, c.perimeter * o + kPi * o * o, 0.005f * band);
        // Every outline triangle comes before the first fill triangle.
        size_t firstFill = m.indices.size();
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            if (SameColor(m.ColorOf(m.vertices[m.indices[i]]), c.shape.fill)) {
                firstFill = i;
                break;
            }
        }
        // Both are positions in m.indices, and indices are drawn in order. The fill coming last
        // covers the seam where the two colours meet.
        EXPECT_LT(lastOutline, firstFill);
    }
    // Only a band: a translucent sprite does not show outline through its fill.
    Mesh m;
    Shape e = MakeEllipse(4, 2, 0.5f);
    TessellateShape(e, {}, m);
    EXPECT_FALSE(Covered(m, e.outlineColor, {e.cx, e.cy}));
    // The ellipse reaches 4 units from its centre and the outline half a unit more, so 4.25 is the
    // middle of the band.
    EXPECT_TRUE(Covered(m, e.outlineColor, {e.cx + 4.25f, e.cy}));
}

// Whether a point is covered by triangles of the given colour.
bool Covered(const Mesh& m, const Color& c, Point p) {
    // The point is inside when it lies on the same side of all three edges, whichever way the
    // triangle winds. A zero counts for both sides, so points on an edge are covered and no gap
    // appears between neighbours. The first vertex decides the triangle's colour, as in
    // AreaOfColor().
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const MeshVertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                         &d = m.vertices[m.indices[i + 2]];
        if (!SameColor(m.ColorOf(a), c)) continue;
        float s1 = TriangleArea({a.x, a.y}, {b.x, b.y}, p), s2 = TriangleArea({b.x, b.y}, {d.x, d.y}, p),
              s3 = TriangleArea({d.x, d.y}, {a.x, a.y}, p);
        if ((s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0)) return true;
    }
    return false;
}

TEST(Tessellate, ConcavePolygonOutlineFollowsTheEdgesAtItsWidth) {
    // A comb whose notches (1 wide) are narrower than twice the outline
    // (0.6 * 2) and a star whose notches are wide: both must be ringed by
    // exactly `outline` all round.
    for (const PolygonCase& c : ConcavePolygons()) {
        SCOPED_TRACE(c.name);
        Shape s;
        s.kind = Shape::Kind::Polygon;
        s.points = c.points;
        s.fill = {1, 1, 1, 1};
        // The name is a char pointer, so one side has to become a std::string for the characters
        // to be compared and not the addresses. The star gets a thin outline because it is only
        // about 2 units across.
        s.outline = c.name == std::string("star") ? 0.05f : 0.6f;
        s.outlineColor = {0, 0, 0, 1};
        TessellationOptions opt;
        opt.pixelsPerUnit = 200;
        Mesh m;
        TessellateShape(s, opt, m);
        const auto& p = c.points;
        for (size_t i = 0; i < p.size(); ++i) {
            Point a = p[i], b = p[(i + 1) % p.size()];
            float len = std::hypot(b.x - a.x, b.y - a.y);
            // A very short edge has no usable direction, and the normal below divides by its
            // length.
            if (len < 1e-3f) continue;
            Point mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
            // Outward normal for either winding.
            Point n{(b.y - a.y) / len, -(b.x - a.x) / len};
            // (dy, -dx) points to the right of travel, which is outside for a counter-clockwise
            // polygon. The comb's bottom edge from (0,0) to (5,0) gives (0, -1), pointing down and
            // away from it. Clockwise polygons need the opposite.
            if (PolygonArea(p) < 0) n = {-n.x, -n.y};
            // Half the outline's width out from the middle of the edge, so in the middle of the
            // band, where coverage is required. The second point, at 1.2 widths, is where the band
            // must have ended.
            Point in{mid.x + n.x * s.outline * 0.5f, mid.y + n.y * s.outline * 0.5f};
            EXPECT_TRUE(Covered(m, s.outlineColor, in)) << "edge " << i;
            Point out{mid.x + n.x * s.outline * 1.2f, mid.y + n.y * s.outline * 1.2f};
            // Past the outline there is nothing unless another part of the
            // polygon (inside or its own outline) is that close.
            float nearest = 1e9f;
            for (size_t j = 0; j < p.size(); ++j) {
                Point e0 = p[j], e1 = p[(j + 1) % p.size()];
                Point d{e1.x - e0.x, e1.y - e0.y};
                // Projects the point onto the edge and clamps to its ends, which gives the nearest
                // point of the segment. The division needs edges of some length; none of the
                // shared polygons repeats a corner.
                float t = std::clamp(((out.x - e0.x) * d.x + (out.y - e0.y) * d.y) / (d.x * d.x + d.y * d.y), 0.f, 1.f);
                nearest = std::min(nearest, std::hypot(e0.x + t * d.x - out.x, e0.y + t * d.y - out.y));
            }
            // Below the comb the probe is 0.72 from the nearest edge, more than 0.606, so it must
            // be bare. Above a notch floor it is 0.5 from both walls, whose own outlines reach it
            // rightly, so nothing is asked there.
            if (nearest > s.outline * 1.01f && !InsidePolygon(p, out)) {
                EXPECT_FALSE(Covered(m, s.outlineColor, out)) << "edge " << i;
            }
        }
    }
}

TEST(Tessellate, CacheKeepsOneMeshPerSpriteAndDetailLevel) {
    ArtLibrary lib;
    SpriteArt art;
    art.shapes.push_back(MakeEllipse(1, 1, 0.1f));
    lib.Add("ball", art);
    TessellationCache cache(lib);
    // The second argument is the size on screen in pixels per unit. The cache rounds it to a
    // detail level that stands for a power of two, so 9 and 10 share a mesh and 500 gets its own.
    const Mesh* a = cache.Get("ball", 10);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(cache.Get("ball", 9), a) << "same level: the mesh is reused";
    const Mesh* big = cache.Get("ball", 500);
    ASSERT_NE(big, nullptr);
    // The first pointer is used again after another level was made, so adding a mesh must not move
    // or drop those handed out before.
    EXPECT_GT(big->vertices.size(), a->vertices.size()) << "larger on screen: more segments";
    EXPECT_EQ(cache.Get("no such sprite", 10), nullptr);
}

// Kept meshes hold their indices in 16 bits, the same triangles as made;
// a mesh with more vertices than 16 bits reach keeps them whole.
TEST(Tessellate, KeptMeshesHaveTheirIndicesInSixteenBitsWhereTheyFit) {
    ArtLibrary lib;
    SpriteArt ball, shapes;
    ball.shapes.push_back(MakeEllipse(1, 1, 0.1f));
    // All the polygons go into one sprite on top of each other. Only the index lists are compared,
    // so the overlap does not matter, and later shapes get indices that start well above zero.
    for (const PolygonCase& c : ConcavePolygons()) {
        Shape p;
        p.kind = Shape::Kind::Polygon;
        p.points = c.points;
        p.fill = {0.9f, 0.3f, 0.2f, 0.8f};
        p.outline = 0.1f;
        p.outlineColor = {0, 0, 0, 1};
        shapes.shapes.push_back(p);
    }
    shapes.shapes.push_back(MakeEllipse(2, 1, 0.2f));
    lib.Add("ball", ball);
    lib.Add("shapes", shapes);
    TessellationCache cache(lib);
    for (const char* name : {"ball", "shapes"}) {
        SCOPED_TRACE(name);
        const SpriteArt* art = lib.Find(name);
        ASSERT_NE(art, nullptr);
        for (float ppu : {4.f, 60.f, 700.f}) {
            TessellationOptions opt;
            // The cache tessellates for its level's power of two, not for the size asked for. The
            // comparison mesh must use the same value, or the vertex counts would differ: level 6,
            // for example, means 64 pixels per unit.
            opt.pixelsPerUnit = std::ldexp(1.f, TessellationCache::LevelFor(ppu));
            const Mesh made = TessellateSprite(*art, opt);
            const Mesh* kept = cache.Get(name, ppu);
            ASSERT_NE(kept, nullptr);
            ASSERT_EQ(kept->vertices.size(), made.vertices.size());
            // Compacting moves the indices from one list to the other instead of keeping both.
            // IndexCount() has to give the right number wherever they are.
            EXPECT_TRUE(kept->indices.empty());
            ASSERT_EQ(kept->shortIndices.size(), made.indices.size());
            ASSERT_EQ(kept->IndexCount(), made.indices.size());
            for (std::size_t i = 0; i < made.indices.size(); ++i)
                ASSERT_EQ(kept->shortIndices[i], made.indices[i]) << i;
        }
    }

    struct Case {
        std::size_t vertices;
        bool fits;
    };
    // Indices count from 0, so 65536 vertices reach 65535, the largest value 16 bits hold. One
    // vertex more needs index 65536, which would wrap to 0.
    for (const Case& c : {Case{65536, true}, Case{65537, false}}) {
        SCOPED_TRACE(c.vertices);
        Mesh m;
        m.vertices.resize(c.vertices);
        const int last = static_cast<int>(c.vertices) - 1;
        m.indices = {0, last, last - 1, last, 1, 2};
        // Copied first, because Compact() may empty m.indices.
        const std::vector<int> made = m.indices;
        m.Compact();
        std::vector<int> seen;
        // The pointer handed over is to 16-bit or to int indices, depending on which list is in
        // use, hence the generic lambda. Assigning to a vector of int brings both back to one type
        // for the comparison.
        m.WithIndices([&seen](const auto* idx, std::size_t count) { seen.assign(idx, idx + count); });
        EXPECT_EQ(seen, made);
        // Exactly one of the two lists holds the triangles, so nothing can draw them twice or from
        // a stale copy.
        EXPECT_EQ(m.shortIndices.empty(), !c.fits);
        EXPECT_EQ(m.indices.empty(), c.fits);
    }
}

// Polygons filled by rows must get exactly the pixels SDL's software
// triangles get for the same corners, or the fill and its neighbouring
// outline and soft-edge triangles would overlap or leave gaps.
TEST(PolygonPixelRects, SamePixelsAsSdlTriangles) {
    const int w = 97, h = 83;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    // Without blending a covered pixel becomes plain white however many triangles touch it, so the
    // surface answers yes or no for every pixel.
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
    std::vector<std::vector<PixelPoint>> polygons = {
        {{10, 10}, {60, 12}, {40, 70}},                      // triangle
        {{5, 5}, {90, 5}, {90, 70}, {5, 70}},                // upright rect
        {{-20, 40}, {50, -30}, {120, 40}, {50, 110}},        // diamond past every side
        {{3, 3}, {80, 20}, {79, 21}, {2, 4}},                // sliver
        {{10, 10}, {70, 10}, {70, 30}, {30, 30}, {30, 60}, {10, 60}},  // L, concave
        {{50, 5}, {60, 40}, {95, 45}, {60, 50}, {50, 80}, {40, 50}, {5, 45}, {40, 40}},  // star
    };
    // Pseudo-random convex polygons: points on a circle, rounded.
    unsigned seed = 7;
    // A small linear congruential generator with a fixed seed, so every run and platform tests the
    // same polygons. It returns 0 to n - 1. The lowest eight bits are dropped because they repeat
    // after short periods, and the overflow of unsigned numbers is well defined.
    auto rnd = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<unsigned>(n));
    };
    for (int k = 0; k < 30; ++k) {
        std::vector<PixelPoint> p;
        // 3 to 11 corners on a circle of radius 5 to 64 around any pixel, so many of the polygons
        // hang over the surface's sides and test the clipping.
        int cx = rnd(w), cy = rnd(h), r = 5 + rnd(60), n = 3 + rnd(9);
        float a0 = static_cast<float>(rnd(628)) / 100;
        for (int i = 0; i < n; ++i) {
            float a = a0 + 2 * kPi * i / n;
            p.push_back({cx + static_cast<int>(std::lround(r * std::cos(a))), cy + static_cast<int>(std::lround(r * std::sin(a)))});
        }
        polygons.push_back(p);
    }
    for (size_t k = 0; k < polygons.size(); ++k) {
        SCOPED_TRACE(::testing::Message() << "polygon " << k);
        const auto& p = polygons[k];
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        std::vector<Point> fp;
        for (PixelPoint q : p) fp.push_back({static_cast<float>(q.x), static_cast<float>(q.y)});
        std::vector<int> idx;
        TriangulatePolygon(fp, idx);
        for (size_t i = 0; i < idx.size(); i += 3) {
            SDL_Vertex v[3];
            for (int j = 0; j < 3; ++j) v[j] = {{fp[idx[i + j]].x, fp[idx[i + j]].y}, {255, 255, 255, 255}, {0, 0}};
            SDL_RenderGeometry(sdl, nullptr, v, 3, nullptr, 0);  // one call each: no rect guessing
        }
        // SDL queues draw calls. Without the flush the loop below could read the surface before
        // the triangles are in it.
        SDL_RenderFlush(sdl);
        std::vector<PixelRect> rects;
        PolygonPixelRects(p.data(), static_cast<int>(p.size()), {0, 0, w, h}, rects);
        // Counts how often each pixel is filled, so that besides a wrong shape also a double fill
        // shows.
        std::vector<int> mine(w * h, 0);
        for (const PixelRect& r : rects) {
            // Fatal, because the loops below write to the counters at these positions. It also
            // demands that no empty rectangles are given out.
            ASSERT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= w && r.y + r.h <= h);
            for (int y = r.y; y < r.y + r.h; ++y) {
                for (int x = r.x; x < r.x + r.w; ++x) ++mine[y * w + x];
            }
        }
        int differ = 0, twice = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const unsigned char* px = static_cast<const unsigned char*>(surface->pixels) + y * surface->pitch + x * 4;
                // The format puts red in the first byte on every machine. Any pixel filled by one
                // side and not by the other adds one.
                differ += (px[0] == 255) != (mine[y * w + x] > 0);
                twice += mine[y * w + x] > 1;
            }
        }
        EXPECT_EQ(differ, 0);
        // Overlapping rectangles look right with an opaque colour but would darken a translucent
        // one where they meet.
        EXPECT_EQ(twice, 0) << "rects overlap";
    }
    std::vector<PixelRect> rects;
    std::vector<PixelPoint> square = {{5, 5}, {90, 5}, {90, 70}, {5, 70}};
    PolygonPixelRects(square.data(), 4, {0, 0, w, h}, rects);
    // Every row of an upright rectangle has the same span, so a single rectangle must come out
    // instead of one for each row.
    EXPECT_EQ(rects.size(), 1u) << "equal rows merge";
    // The software renderer draws into the surface, so it goes first.
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

// Triangles take a quicker path; it must give the very rects of the
// general scan (here made to take them by a repeated corner).
TEST(PolygonPixelRects, TrianglesGiveTheRectsOfTheGeneralScan) {
    unsigned seed = 11;
    // Both ends are included: rnd(-12, 12) picks one of 25 values.
    auto rnd = [&seed](int lo, int hi) {
        seed = seed * 1103515245u + 12345u;
        return lo + static_cast<int>((seed >> 8) % static_cast<unsigned>(hi - lo + 1));
    };
    // The whole area, a small window inside it, a strip one row high and one a single column wide.
    // The last two begin at negative coordinates, so clipping is tested on each side and down to a
    // single pixel.
    const std::vector<PixelRect> clips = {{0, 0, 100, 80}, {30, 20, 9, 7}, {-5, 40, 200, 1}, {60, -10, 1, 200}};
    std::vector<std::array<PixelPoint, 3>> triangles = {
        {{{10, 10}, {60, 12}, {40, 70}}},  // both windings
        {{{10, 10}, {40, 70}, {60, 12}}},
        {{{0, 0}, {90, 1}, {91, 2}}},      // slivers
        {{{5, 5}, {5, 60}, {6, 61}}},
        {{{5, 5}, {50, 5}, {20, 40}}},     // flat top, flat bottom
        {{{5, 40}, {50, 40}, {20, 5}}},
        {{{7, 7}, {30, 30}, {53, 53}}},    // no area
        {{{9, 9}, {9, 9}, {40, 20}}},
    };
    for (int k = 0; k < 200; ++k) {
        // With a span of 12 the other two corners stay close to the first and may even fall on it,
        // which gives thin and empty triangles too. With 120 the triangles are mostly larger than
        // the small clips.
        const int span = k < 100 ? 12 : 120;  // small ones, as a soft edge's, and large ones
        // The values in braces are evaluated from left to right, so the sequence is the same with
        // every compiler. The two zero corners are overwritten just below.
        triangles.push_back({{{rnd(-20, 100), rnd(-20, 90)}, {0, 0}, {0, 0}}});
        for (int j = 1; j < 3; ++j)
            triangles.back()[static_cast<size_t>(j)] = {triangles.back()[0].x + rnd(-span, span),
                                                         triangles.back()[0].y + rnd(-span, span)};
    }
    for (size_t k = 0; k < triangles.size(); ++k) {
        const auto& t = triangles[k];
        // The repeated corner adds an edge of no length. The area stays the same while the count
        // of four keeps the call on the general path.
        const PixelPoint four[4] = {t[0], t[1], t[2], t[2]};
        for (const PixelRect& clip : clips) {
            SCOPED_TRACE(::testing::Message() << "triangle " << k << ", clip " << clip.x << "," << clip.y);
            std::vector<PixelRect> quick, general;
            TrianglePixelRects(t.data(), clip, quick);
            PolygonPixelRects(four, 4, clip, general);
            // The number and the order of the rectangles must agree as well, not only the pixels
            // they cover. Fatal, since the loop indexes both lists together.
            ASSERT_EQ(quick.size(), general.size());
            for (size_t i = 0; i < quick.size(); ++i) {
                EXPECT_TRUE(quick[i].x == general[i].x && quick[i].y == general[i].y && quick[i].w == general[i].w &&
                            quick[i].h == general[i].h)
                    << "rect " << i;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Fitting the canvas to the screen

TEST(ScreenFit, TheCanvasFitsCentredAndTheScreenReachesTheEdges) {
    struct Case {
        const char* name;
        int w, h;
        float scale;
        float visibleW, visibleH;  // the game's screen, canvas units
        bool borderLeftRight, borderTopBottom;
    };
    // The canvas is 720 x 1280 and the larger scale at which it still fits is used. What is left
    // over widens the game's screen up to 960 units or heightens it up to 1680, and the rest is
    // border. 900 x 2500 has scale 1.25 and could show 2000 units, so it shows 1680, or 2100
    // pixels, with 200 pixels of border above and below.
    const Case cases[] = {
        {"9:16", 1080, 1920, 1.5f, 720, 1280, false, false},
        {"9:19.5 phone", 780, 1688, 780 / 720.f, 720, 1688 * 720 / 780.f, false, false},
        {"3:4 tablet", 768, 1024, 0.8f, 960, 1280, false, false},
        {"wide desktop", 1920, 1080, 1080 / 1280.f, 960, 1280, true, false},
        {"square", 1000, 1000, 1000 / 1280.f, 960, 1280, true, false},
        {"taller than 9:21", 900, 2500, 1.25f, 720, 1680, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScreenFit f = ScreenFit::For(c.w, c.h);
        EXPECT_FLOAT_EQ(f.scale, c.scale);
        EXPECT_EQ(f.bordered(), c.borderLeftRight || c.borderTopBottom);
        EXPECT_EQ(f.screenX > 0, c.borderLeftRight);
        EXPECT_EQ(f.screenY > 0, c.borderTopBottom);
        // x, y, w and h describe the canvas area, while screenX and screenY are the corner of the
        // larger game's screen around it. One pixel is allowed, for an odd remainder that cannot
        // be halved.
        EXPECT_NEAR(f.x * 2 + f.w, c.w, 1.f) << "centred";
        EXPECT_NEAR(f.y * 2 + f.h, c.h, 1.f);
        const CanvasRect v = f.Visible();
        EXPECT_NEAR(v.width, c.visibleW, 2.f);
        EXPECT_NEAR(v.height, c.visibleH, 2.f);
        EXPECT_NEAR(v.left + v.right(), 0, 2.f) << "the screen is centred on the canvas";
        EXPECT_NEAR(v.bottom + v.top(), 0, 2.f);
        EXPECT_LE(v.left, -kCanvasWidth / 2 + 0.01f) << "the whole canvas stays visible";
        EXPECT_GE(v.top(), kCanvasHeight / 2 - 0.01f);
        // Canvas corners land on the canvas area's corners (y up vs y down).
        float px, py;
        // The canvas has its origin in the middle and y going up, pixels start at the top left and
        // go down. The canvas's top left corner therefore has a negative x and a positive y.
        f.CanvasToPixel(-kCanvasWidth / 2, kCanvasHeight / 2, px, py);
        EXPECT_NEAR(px, f.x, 1e-3f);
        EXPECT_NEAR(py, f.y, 1e-3f);
        f.CanvasToPixel(kCanvasWidth / 2, -kCanvasHeight / 2, px, py);
        EXPECT_NEAR(px, f.x + f.w, 1e-2f);
        EXPECT_NEAR(py, f.y + f.h, 1e-2f);
        // A round trip through both directions must return the point; the three points cover the
        // origin, both signs and fractions.
        for (Point p : {Point{0, 0}, Point{-300, 500}, Point{123.5f, -601}}) {
            float cx, cy;
            f.CanvasToPixel(p.x, p.y, px, py);
            EXPECT_TRUE(f.PixelToCanvas(px, py, cx, cy));
            EXPECT_NEAR(cx, p.x, 1e-2f);
            EXPECT_NEAR(cy, p.y, 1e-2f);
        }
        // A touch anywhere on the game's screen lands, beyond the canvas
        // too; one in a border does not.
        float cx, cy;
        EXPECT_TRUE(CanvasFromPixel(c.w / 2, c.h / 2, c.w, c.h, cx, cy));
        // One pixel is 1 / scale canvas units, so this allows an error of a single pixel at any
        // window size.
        EXPECT_NEAR(cx, 0, 1 / c.scale);
        EXPECT_NEAR(cy, 0, 1 / c.scale);
        // The first pixel of the game's screen still counts as inside, so the border ends exactly
        // one pixel before it.
        EXPECT_TRUE(CanvasFromPixel(f.screenX, f.screenY, c.w, c.h, cx, cy));
        EXPECT_NEAR(cx, v.left, 1 / c.scale);
        EXPECT_NEAR(cy, v.top(), 1 / c.scale);
        // A pixel in the middle of the left edge is on the game's screen unless there are borders
        // at the sides, and the bottom row likewise unless there are borders above and below.
        EXPECT_EQ(CanvasFromPixel(0, c.h / 2, c.w, c.h, cx, cy), !c.borderLeftRight);
        EXPECT_EQ(CanvasFromPixel(c.w / 2, c.h - 1, c.w, c.h, cx, cy), !c.borderTopBottom);
    }
}

TEST(ScreenFit, TheSafeAreaIsWhatTheInsetsLeaveOfTheGamesScreen) {
    struct Case {
        const char* name;
        int w, h;
        ScreenInsets insets;
        SafeAreaRect safe;
    };
    // The insets stand in the order top, bottom, left, right, while the safe area's y is measured
    // from the bottom: a bottom inset of 68 gives y = 68. On the 1920-wide window each side border
    // is 555 pixels, which swallows the insets of 100. With 150 + 150 on a height of 200 the
    // height stops at 0 instead of going negative.
    const Case cases[] = {
        {"no cutouts", 780, 1688, {}, {0, 0, 780, 1688}},
        {"notch and home bar", 780, 1688, {94, 68, 0, 0}, {0, 68, 780, 1688 - 94 - 68}},
        {"landscape notch on the left", 1688, 2250, {0, 0, 120, 40}, {120, 0, 1688 - 160, 2250}},
        // 1920 x 1080: the game's screen is the middle 810; insets beyond it
        // take nothing from it.
        {"bordered desktop", 1920, 1080, {30, 0, 100, 100}, {0, 0, 810, 1050}},
        {"insets larger than the screen", 100, 200, {150, 150, 0, 0}, {0, 50, 100, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SafeAreaRect s = SafeAreaFor(ScreenFit::For(c.w, c.h), c.insets);
        EXPECT_FLOAT_EQ(s.x, c.safe.x);
        EXPECT_FLOAT_EQ(s.y, c.safe.y);
        EXPECT_FLOAT_EQ(s.width, c.safe.width);
        EXPECT_FLOAT_EQ(s.height, c.safe.height);
    }
}

// A phone turned to landscape shows a turned picture: fitted to the output
// turned back upright, its top along the left edge (turned left) or the
// right (turned right). Points, boxes and the safe area go through the one
// turn and come back.
TEST(ScreenFit, AQuarterTurnMapsPointsBoxesAndInsetsAndBack) {
    struct Case {
        const char* name;
        int w, h;  // the output, landscape
        ScreenTurn turn;
        ScreenInsets insets;  // on the output's edges: the notch where the phone's top went
        SafeAreaRect safe;    // what is left of the upright screen, from its bottom-left corner
    };
    const Case cases[] = {
        {"turned left, notch on the left", 1688, 780, ScreenTurn::Left, {0, 21, 47, 0}, {21, 0, 780 - 21, 1688 - 47}},
        {"turned right, notch on the right", 1688, 780, ScreenTurn::Right, {0, 21, 0, 47}, {0, 0, 780 - 21, 1688 - 47}},
        {"turned left, every edge", 1688, 780, ScreenTurn::Left, {10, 20, 30, 40}, {20, 40, 780 - 30, 1688 - 70}},
        {"turned right, every edge", 1688, 780, ScreenTurn::Right, {10, 20, 30, 40}, {10, 30, 780 - 30, 1688 - 70}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScreenFit f = ScreenFit::For(c.w, c.h, c.turn);
        const ScreenFit upright = ScreenFit::For(c.h, c.w);
        // The game lays itself out on the upright screen, as in portrait.
        EXPECT_EQ(f.uprightW(), c.h);
        EXPECT_EQ(f.uprightH(), c.w);
        EXPECT_FLOAT_EQ(f.scale, upright.scale);
        const CanvasRect v = f.Visible(), uv = upright.Visible();
        EXPECT_FLOAT_EQ(v.width, uv.width);
        EXPECT_FLOAT_EQ(v.height, uv.height);
        int sx, sy, sw, sh;
        f.ScreenOnOutput(sx, sy, sw, sh);
        EXPECT_EQ(sx, 0);
        EXPECT_EQ(sy, 0);
        EXPECT_EQ(sw, c.w) << "the turned screen fills the output";
        EXPECT_EQ(sh, c.h);
        // The canvas's top edge lies along the left edge turned left, the
        // right edge turned right; its right edge along the top or bottom.
        const bool left = c.turn == ScreenTurn::Left;
        float px, py;
        f.CanvasToPixel(0, v.top(), px, py);
        EXPECT_NEAR(px, left ? 0 : c.w, 0.01f);
        EXPECT_NEAR(py, c.h / 2.f, 0.5f);
        f.CanvasToPixel(v.right(), 0, px, py);
        EXPECT_NEAR(px, c.w / 2.f, 0.5f);
        EXPECT_NEAR(py, left ? 0 : c.h, 0.01f);
        // Points there and back, and touches on the whole output land.
        for (Point p : {Point{0, 0}, Point{-300, 500}, Point{123.5f, -601}, Point{v.left + 1, v.top() - 1}}) {
            float cx, cy;
            f.CanvasToPixel(p.x, p.y, px, py);
            EXPECT_TRUE(f.PixelToCanvas(px, py, cx, cy));
            EXPECT_NEAR(cx, p.x, 1e-2f);
            EXPECT_NEAR(cy, p.y, 1e-2f);
        }
        for (Point corner : {Point{0, 0}, Point{c.w - 1.f, 0}, Point{0, c.h - 1.f}, Point{c.w - 1.f, c.h - 1.f}}) {
            float cx, cy;
            EXPECT_TRUE(CanvasFromPixel(static_cast<int>(corner.x), static_cast<int>(corner.y), c.w, c.h, cx, cy, c.turn));
        }
        // A canvas box covers the turned box: its width along the output's height.
        const CanvasRect box{-300, 400, 200, 100};
        float bx, by, bw, bh;
        f.CanvasToPixelBox(box, bx, by, bw, bh);
        EXPECT_NEAR(bw, box.height * f.scale, 0.01f);
        EXPECT_NEAR(bh, box.width * f.scale, 0.01f);
        float cx0, cy0, cx1, cy1;
        f.PixelToCanvas(bx + 0.01f, by + 0.01f, cx0, cy0);
        f.PixelToCanvas(bx + bw - 0.01f, by + bh - 0.01f, cx1, cy1);
        EXPECT_NEAR(std::min(cx0, cx1), box.left, 0.05f);
        EXPECT_NEAR(std::max(cx0, cx1), box.right(), 0.05f);
        EXPECT_NEAR(std::min(cy0, cy1), box.bottom, 0.05f);
        EXPECT_NEAR(std::max(cy0, cy1), box.top(), 0.05f);
        // The insets come off the upright screen's edges they turned to,
        // and its safe area, shown, is the output less the insets.
        const SafeAreaRect s = SafeAreaFor(f, c.insets);
        EXPECT_FLOAT_EQ(s.x, c.safe.x);
        EXPECT_FLOAT_EQ(s.y, c.safe.y);
        EXPECT_FLOAT_EQ(s.width, c.safe.width);
        EXPECT_FLOAT_EQ(s.height, c.safe.height);
        const CanvasRect safe{v.left + s.x / f.scale, v.bottom + s.y / f.scale, s.width / f.scale, s.height / f.scale};
        f.CanvasToPixelBox(safe, bx, by, bw, bh);
        EXPECT_NEAR(bx, c.insets.left, 0.01f);
        EXPECT_NEAR(by, c.insets.top, 0.01f);
        EXPECT_NEAR(bx + bw, c.w - c.insets.right, 0.01f);
        EXPECT_NEAR(by + bh, c.h - c.insets.bottom, 0.01f);
    }
    // Turned onto an output longer than 21:9 the upright screen has its
    // border top and bottom: on the output, left and right.
    const ScreenFit wide = ScreenFit::For(2400, 700, ScreenTurn::Left);
    float cx, cy;
    EXPECT_FALSE(wide.PixelToCanvas(1, 350, cx, cy));
    EXPECT_FALSE(wide.PixelToCanvas(2398, 350, cx, cy));
    EXPECT_TRUE(wide.PixelToCanvas(1200, 1, cx, cy));
    int sx, sy, sw, sh;
    wide.ScreenOnOutput(sx, sy, sw, sh);
    EXPECT_EQ(sy, 0);
    EXPECT_EQ(sh, 700);
    EXPECT_EQ(sw, 1633) << "700 / (9/21)";
    EXPECT_EQ(sx * 2 + sw, 2400 - 1) << "centred (the odd pixel on the right)";
}

TEST(ScreenFit, ALandscapeOutputTurnsThePictureWithThePhone) {
    struct Case {
        const char* what;
        int w, h;
        bool known;
        int angle;
        ScreenTurn turn;
    } cases[] = {
        {"turned counter-clockwise", 844, 390, true, 90, ScreenTurn::Left},
        {"turned clockwise", 844, 390, true, 270, ScreenTurn::Right},
        {"turned clockwise, as older Safari says it", 844, 390, true, -90, ScreenTurn::Right},
        {"an angle past a whole turn", 844, 390, true, 450, ScreenTurn::Left},
        {"no angle known", 844, 390, false, 0, ScreenTurn::Left},
        {"a landscape tablet upright", 1024, 768, true, 0, ScreenTurn::Left},
        {"a landscape tablet upside down", 1024, 768, true, 180, ScreenTurn::Left},
        {"portrait", 390, 844, true, 0, ScreenTurn::None},
        {"portrait upside down", 390, 844, true, 180, ScreenTurn::None},
        {"portrait whatever the angle says", 390, 844, true, 90, ScreenTurn::None},
        {"square", 600, 600, true, 90, ScreenTurn::None},
    };
    for (const Case& c : cases) EXPECT_EQ(TurnForOrientation(c.w, c.h, c.known, c.angle), c.turn) << c.what;
}

// ---------------------------------------------------------------------------
// Fonts

const std::string& AssetsDir() {
    // Looked up a single time for the whole run, so the tests always load from one folder even if
    // TOPPLE_ASSETS changes later.
    static const std::string dir = FindAssetsDir(nullptr, TOPPLE_SOURCE_DIR);
    return dir;
}

void LoadGameFonts() {
    std::string error;
    // Fills the shared font library that the text tests read with regular(), so each of them calls
    // this first. ASSERT needs a function without a return value, and it ends just this helper
    // when it fails.
    ASSERT_TRUE(FontLibrary::Get().LoadFromAssets(AssetsDir(), &error)) << error;
}

TEST(Font, GameFontsHaveTheGamesCharacters) {
    LoadGameFonts();
    // Both weights are requested, because either may be asked for by a text and each must have all
    // the characters.
    for (bool bold : {false, true}) {
        Font font;
        std::string error;
        ASSERT_TRUE(LoadGameFont(font, AssetsDir(), bold, &error)) << error;
        for (const char* text : {"基本操作 2/3", "相手の攻撃は回避ボタンで避けろ！", "∞", "あなたの負け…",
                                 "Tap to start!\nTest ad · banner", "テスト広告・バナー"}) {
            EXPECT_TRUE(font.MissingGlyphs(text).empty()) << text;
        }
        // The emoji stands there twice and must be listed once, in the order of first appearance.
        // U+E000 is a private use character, which an ordinary font leaves empty.
        auto missing = font.MissingGlyphs("ok \U0001F600 ok \U0001F600 \uE000");
        EXPECT_EQ(missing, (std::vector<char32_t>{0x1F600, 0xE000})) << "each missing character once";
    }
}

TEST(Font, LoadReportsUnreadableFiles) {
    Font font;
    std::string error;
    EXPECT_FALSE(font.Load("/nonexistent/font.otf", &error));
    EXPECT_NE(error.find("/nonexistent/font.otf"), std::string::npos);
    auto bad = std::filesystem::temp_directory_path() / "topple-not-a-font.otf";
    // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
    // before Load() opens it.
    std::ofstream(bad) << "this is not a font";
    EXPECT_FALSE(font.Load(bad.string(), &error));
    // A failed load must leave the font reporting itself as not loaded, so that text drawing can
    // skip it.
    EXPECT_FALSE(font.loaded());
    std::filesystem::remove(bad);
}

TEST(Font, Utf8Decoding) {
    struct Case {
        const char* bytes;
        std::u32string want;
    };
    // The first case has sequences of one, two, three and four bytes. In the bad ones each byte
    // that cannot be used becomes its own U+FFFD and decoding goes on with the next: E3 81 x gives
    // two of them and keeps the x.
    const Case cases[] = {
        {"a\u00E9\u20AC\U0001F600", U"a\u00E9\u20AC\U0001F600"},
        {"\xC3", U"\uFFFD"},                      // truncated
        {"\xC0\xAF", U"\uFFFD\uFFFD"},            // overlong '/'
        {"\xED\xA0\x80x", U"\uFFFD\uFFFD\uFFFDx"},  // surrogate
        {"\xE3\x81x", U"\uFFFD\uFFFDx"},          // cut short by an ASCII byte
        {"\xFF", U"\uFFFD"},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.bytes), c.want) << c.bytes;
}

TEST(Font, MeasurementFollowsTheLayoutRules) {
    LoadGameFonts();
    const Font& f = FontLibrary::Get().regular();
    TextBox shortBox = f.Measure("Attack", 40), longBox = f.Measure("Attack and Dodge", 40);
    EXPECT_GT(longBox.width(), shortBox.width() * 2);
    // Layout is done in proportion to the size, with no rounding to whole pixels, so the double
    // size has exactly the double width.
    EXPECT_NEAR(f.Measure("Attack", 80).width(), 2 * shortBox.width(), 1e-3f) << "scales with size";
    EXPECT_NEAR(shortBox.height(), 40, 1e-3f) << "one line is one em";
    // A and V lean into each other, so the pair must be narrower than the two letters measured
    // alone.
    EXPECT_LT(f.Measure("AV", 100).width(), f.Measure("A", 100).width() + f.Measure("V", 100).width())
        << "pair kerning";

    TextBox left = f.Measure("Dodge", 40, TextAlign::Left);
    TextBox centre = f.Measure("Dodge", 40, TextAlign::Center);
    TextBox right = f.Measure("Dodge", 40, TextAlign::Right);
    // The box is relative to the text's anchor point: it starts there when left aligned, ends
    // there when right aligned and is spread evenly around it when centred.
    EXPECT_FLOAT_EQ(left.x0, 0);
    EXPECT_NEAR(centre.x0, -centre.x1, 1e-3f);
    EXPECT_NEAR(right.x1, 0, 1e-3f);
    EXPECT_NEAR(centre.y0, -centre.y1, 1e-3f) << "vertically centred on the origin";

    TextBox two = f.Measure("Round 1\nFight!", 40, TextAlign::Center, 1.5f);
    // The first line takes one em and each further line the size times the spacing: 40 + 60 = 100.
    // The width is that of the longer line.
    EXPECT_NEAR(two.height(), 40 + 40 * 1.5f, 1e-3f);
    EXPECT_NEAR(two.width(), std::max(f.Measure("Round 1", 40).width(), f.Measure("Fight!", 40).width()), 1e-3f);
    EXPECT_NEAR(two.y0, -two.y1, 1e-3f);
    // Three kana at size 40 would be 120 wide at a full em each; the limit is 104.4, which leaves
    // room for kerning or narrower forms.
    EXPECT_GT(f.Measure("ボタン", 40).width(), 2.9f * 40 * 0.9f) << "kana are about an em wide";
}

// ---------------------------------------------------------------------------
// Pictures

struct Image {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    // Four bytes a pixel, rows from the top without padding. There is no range check, so callers
    // keep x and y inside the image and make sure that it was filled.
    const unsigned char* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
};

Image Render(const DrawList& list, int w, int h) {
    Image img;
    img.w = w;
    img.h = h;
    std::string error;
    // Goes through the same function as screenshots, so these tests cover the letterbox, the soft
    // edge and the text as a player's screenshot shows them.
    EXPECT_TRUE(RenderToRgba(list, w, h, img.rgba, &error)) << error;
    return img;
}

// The output pixel at a canvas point.
void PixelAt(int w, int h, float cx, float cy, int& px, int& py) {
    float fx, fy;
    ScreenFit::For(w, h).CanvasToPixel(cx, cy, fx, fy);
    // Cutting off the fraction picks the pixel that contains the point, since pixel n covers n up
    // to n + 1.
    px = static_cast<int>(fx);
    py = static_cast<int>(fy);
}

void ExpectColor(const unsigned char* p, int r, int g, int b, int tol, const char* what) {
    EXPECT_NEAR(p[0], r, tol) << what;
    EXPECT_NEAR(p[1], g, tol) << what;
    EXPECT_NEAR(p[2], b, tol) << what;
}

DrawItem Sprite(const char* name, float x, float y, float scale, Color tint = {}) {
    DrawItem d;
    d.kind = DrawItem::Kind::Sprite;
    d.sprite = name;
    // The matrix is {a, b, c, d, tx, ty}: the same scale on both axes, no turn, then the position
    // in canvas units. Art drawn from -1 to 1 with scale 100 is 200 units wide.
    d.xf = {scale, 0, 0, scale, x, y};
    d.color = tint;
    return d;
}

DrawItem Rect(float x, float y, float w, float h, Color c) {
    DrawItem d;
    d.kind = DrawItem::Kind::Rect;
    d.xf.tx = x;
    d.xf.ty = y;
    d.w = w;
    d.h = h;
    d.color = c;
    return d;
}

DrawItem Text(const std::string& text, float x, float y, float size, TextAlign align = TextAlign::Center) {
    DrawItem d;
    d.kind = DrawItem::Kind::Text;
    d.text = text;
    d.xf.tx = x;
    d.xf.ty = y;
    d.fontSize = size;
    d.align = align;
    return d;
}

class Pictures : public ::testing::Test {
protected:
    // Runs once before the first test of the fixture. The sprites go into the library shared by
    // the whole program, so their names start with "test/" to keep clear of others.
    static void SetUpTestSuite() {
        auto& lib = ArtLibrary::Get();
        SpriteArt square;
        Shape s;
        s.kind = Shape::Kind::Polygon;
        s.points = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        square.shapes.push_back(s);
        lib.Add("test/white square", square);
        SpriteArt wedge;  // only on the right of its local y axis
        // The same shape variable goes on being used, so only what differs is set. The square
        // before it kept the default fill, which the picture test relies on being white; the wedge
        // gets a green one.
        s.points = {{0.2f, -1}, {1, -1}, {1, 1}, {0.2f, 1}};
        s.fill = {0, 1, 0, 1};
        wedge.shapes.push_back(s);
        lib.Add("test/right wedge", wedge);
        SpriteArt ring;
        ring.shapes.push_back(MakeEllipse(1, 1, 0.3f));
        ring.shapes.back().cx = ring.shapes.back().cy = 0;
        lib.Add("test/ringed ball", ring);
    }
};

TEST_F(Pictures, PngHasTheDrawnColoursWhereExpected) {
    // Scale 0.25, so a canvas point (x, y) is at pixel (90 + x / 4, 160 - y / 4). The point (300,
    // -600) used for the background is pixel (165, 310).
    const int w = 180, h = 320;  // a quarter of the canvas
    DrawList list;
    list.clear = {0.2f, 0.4f, 0.6f, 1};
    list.items.push_back(Rect(-200, 400, 200, 200, {0, 1, 0, 1}));
    list.items.push_back(Sprite("test/white square", -200, 400, 100, {1, 0, 0, 0}));  // invisible
    list.items.push_back(Sprite("test/white square", 200, 400, 100, {1, 0.5f, 0, 1}));  // tinted
    list.items.push_back(Rect(0, 0, 200, 200, {0, 0, 0, 0.5f}));
    // The wedge covers 20 to 100 units right of its origin. Mirrored, it must cover the same
    // stretch on the left, which the samples at -60 and +60 tell apart.
    DrawItem flipped = Sprite("test/right wedge", 0, 200, 100);
    flipped.flipX = true;
    list.items.push_back(flipped);
    list.items.push_back(Sprite("test/ringed ball", -200, -400, 100));

    std::string path = (std::filesystem::temp_directory_path() / "topple-render-test.png").string();
    std::string error;
    ASSERT_TRUE(WritePng(path, list, w, h, &error)) << error;
    int iw = 0, ih = 0, n = 0;
    // Read back with a separate decoder, asked for four channels whatever the file has, so the
    // check covers the written file and not just the pixels in memory.
    unsigned char* data = stbi_load(path.c_str(), &iw, &ih, &n, 4);
    ASSERT_NE(data, nullptr);
    // The pixels are copied, so the decoder's buffer can be freed right away.
    Image img{iw, ih, std::vector<unsigned char>(data, data + iw * ih * 4)};
    stbi_image_free(data);
    std::filesystem::remove(path);
    // Fatal, because the samples below are placed for this size and would otherwise be read
    // outside the image.
    ASSERT_EQ(iw, w);
    ASSERT_EQ(ih, h);

    int x, y;
    PixelAt(w, h, 300, -600, x, y);
    ExpectColor(img.At(x, y), 51, 102, 153, 1, "background");
    PixelAt(w, h, -200, 400, x, y);
    ExpectColor(img.At(x, y), 0, 255, 0, 1, "rect under an item of alpha 0");
    PixelAt(w, h, 200, 400, x, y);
    ExpectColor(img.At(x, y), 255, 128, 0, 1, "white art times the tint");
    PixelAt(w, h, 0, 0, x, y);
    // Half of the background's 51, 102, 153 remains, which is 25.5, 51, 76.5. The tolerance of 2
    // takes either rounding.
    ExpectColor(img.At(x, y), 25, 51, 76, 2, "half-transparent black over the background");
    PixelAt(w, h, -60, 200, x, y);
    ExpectColor(img.At(x, y), 0, 255, 0, 1, "mirrored art on the left");
    PixelAt(w, h, 60, 200, x, y);
    ExpectColor(img.At(x, y), 51, 102, 153, 1, "nothing left on the right");
    PixelAt(w, h, -200, -400, x, y);
    ExpectColor(img.At(x, y), 51, 102, 230, 1, "ball fill");
    // The ball has a radius of 100 units and the outline reaches to 130, so 115 is in the middle
    // of the ring and 150 is clear of it.
    PixelAt(w, h, -200 + 115, -400, x, y);
    ExpectColor(img.At(x, y), 255, 255, 0, 1, "outline ring");
    PixelAt(w, h, -200 + 150, -400, x, y);
    ExpectColor(img.At(x, y), 51, 102, 153, 1, "outside the outline");
}

TEST_F(Pictures, EdgesAreAntialiased) {
    // A square edge through the middle of a pixel column gives a blend.
    const int w = 720, h = 1280;
    DrawList list;
    list.clear = {0, 0, 0, 1};
    // Scale 1 here, so the square's right edge is at 360 + 0.5 + 100 = 460.5 and covers half of
    // column 460. The limits 40 and 215 are wide because only a real blend is asked for; two
    // columns to either side must already be plain.
    list.items.push_back(Sprite("test/white square", 0.5f, 0, 100.f));
    Image img = Render(list, w, h);
    int y = h / 2;
    EXPECT_GT(img.At(360 + 100, y)[0], 40);  // the column the edge at 460.5 crosses
    EXPECT_LT(img.At(360 + 100, y)[0], 215);
    EXPECT_EQ(img.At(360 + 98, y)[0], 255);
    EXPECT_EQ(img.At(360 + 102, y)[0], 0);
}

TEST_F(Pictures, TheBorderOfAWideWindowIsPlainInTheScenesColour) {
    // Scale 0.25: the game's screen is 240 pixels wide, from 80 to 319, and the canvas is 180
    // wide, from 110 to 289. The samples take the first and last pixel of the borders and of the
    // screen, and one just beyond each side of the canvas.
    const int w = 400, h = 320;  // wide: beyond 3:4, a border left and right
    DrawList list;
    list.clear = {0, 0, 1, 1};
    // Both kinds of item reach far past the window, so a missing clip for either would paint over
    // the border.
    list.items.push_back(Rect(0, 0, 5000, 5000, {1, 1, 1, 1}));
    list.items.push_back(Sprite("test/white square", 0, 0, 3000));
    Image img = Render(list, w, h);
    const ScreenFit f = ScreenFit::For(w, h);
    ASSERT_GT(f.screenX, 1);
    for (int x : {0, f.screenX - 1, f.screenX + f.screenW, w - 1})
        ExpectColor(img.At(x, h / 2), 0, 0, 255, 0, "the border, in the clear colour");
    for (int x : {f.screenX, static_cast<int>(f.x) - 1, w / 2, static_cast<int>(f.x + f.w) + 1, f.screenX + f.screenW - 1})
        ExpectColor(img.At(x, h / 2), 255, 255, 255, 0, "the game's screen, beyond the canvas too");
}

// Large shapes: every pixel well inside a fill or an outline has exactly
// its colour, and every pixel well outside keeps the background, at phone
// sizes (odd ones too), turned at any angle, with and without the soft edge.
// The software rasteriser used for screenshots drew seams between
// neighbouring triangles and dropped or misplaced thin ones.

// Bounds of the signed distance to a test shape's edge, in local units,
// negative inside (lo == hi where it is known exactly).
struct Range {
    float lo, hi;
};
using Distance = Range (*)(float x, float y);

Range Exactly(float d) { return {d, d}; }

float BoxDistance(float x, float y, float hw, float hh) {
    // qx and qy say how far the point is beyond each pair of sides. Outside, the positive parts
    // give the straight distance to the side or corner; inside, the larger of the two negative
    // values is the nearest side. For a 3 x 2 half size, (4, 3) gives 1.41 and (0, 0) gives -2.
    float qx = std::fabs(x) - hw, qy = std::fabs(y) - hh;
    float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f);
}

struct SolidCase {
    const char* name;
    Shape shape;
    Distance distance;
};

std::vector<SolidCase> SolidCases() {
    std::vector<SolidCase> cases;
    Shape rect;
    rect.kind = Shape::Kind::Polygon;
    rect.points = {{-3, -2}, {3, -2}, {3, 2}, {-3, 2}};
    rect.outline = 0.12f;
    cases.push_back({"rectangle with outline", rect, [](float x, float y) { return Exactly(BoxDistance(x, y, 3, 2)); }});
    Shape ell;
    ell.kind = Shape::Kind::Polygon;  // an L: concave, ear-clipped
    // The union of a box over x -3 to 3, y -2 to -0.5 and one over x -3 to -1, y -2 to 2.5. The
    // distance below uses their centres, (0, -1.25) and (-2, 0.25), and half sizes.
    ell.points = {{-3, -2}, {3, -2}, {3, -0.5f}, {-1, -0.5f}, {-1, 2.5f}, {-3, 2.5f}};
    cases.push_back({"L", ell, [](float x, float y) {
                         // The nearer of the two boxes outside; inside at least as deep as in either.
                         return Exactly(std::min(BoxDistance(x, y + 1.25f, 3, 0.75f), BoxDistance(x + 2, y - 0.25f, 1, 2.25f)));
                     }});
    Shape rr;
    rr.kind = Shape::Kind::RoundRect;
    rr.rx = 2.8f;
    rr.ry = 2;
    rr.radius = 0.8f;
    rr.outline = 0.1f;
    // A round rectangle is a box smaller by the radius on every side, here with half sizes 2 and
    // 1.2, grown by that radius. The distance is the inner box's less 0.8.
    cases.push_back({"round rect with outline", rr,
                     [](float x, float y) { return Exactly(BoxDistance(x, y, 2.8f - 0.8f, 2 - 0.8f) - 0.8f); }});
    Shape ellipse;
    ellipse.kind = Shape::Kind::Ellipse;
    ellipse.rx = 3;
    ellipse.ry = 2;
    ellipse.outline = 0.1f;
    // With k the point's radius in the ellipse's own scale, the distance to
    // the edge lies between (k - 1) times the smaller and the larger radius.
    cases.push_back({"ellipse with outline", ellipse, [](float x, float y) {
                         // For the point (0, 1) this is 0.5 - 1 = -0.5, so the bounds are -1.5 and
                         // -1, and the true distance is -1. The smaller and larger product swap
                         // places when k turns negative, hence the min and max.
                         float k = std::sqrt(x * x / 9 + y * y / 4) - 1;
                         return Range{std::min(2 * k, 3 * k), std::max(2 * k, 3 * k)};
                     }});
    Shape cap;
    cap.kind = Shape::Kind::Capsule;
    cap.cx = -2.5f;
    cap.cy = -1;
    cap.x2 = 2.5f;
    cap.y2 = 1;
    cap.radius = 1;
    cases.push_back({"capsule", cap, [](float x, float y) {
                         // t is the position of the nearest point on the middle line from (-2.5,
                         // -1) to (2.5, 1), clamped so that the round ends measure from the end
                         // points. The radius is taken off at the end.
                         float dx = 5, dy = 2, t = std::clamp(((x + 2.5f) * dx + (y + 1) * dy) / (dx * dx + dy * dy), 0.f, 1.f);
                         float ex = x + 2.5f - t * dx, ey = y + 1 - t * dy;
                         return Exactly(std::sqrt(ex * ex + ey * ey) - 1);
                     }});
    for (SolidCase& c : cases) {
        // The two tests that use these cases have the same colours written out as bytes, the
        // second one blended with the background, so a change here has to be made there too.
        c.shape.fill = {0.5f, 0.2f, 0.6f, 1};
        c.shape.outlineColor = {0.1f, 0.1f, 0.1f, 1};
    }
    return cases;
}

// A software renderer on a surface, as screenshots use, with the soft edge
// of the given width.
Image RenderSoftware(const DrawList& list, int w, int h, float featherPixels, ScreenTurn turn = ScreenTurn::None) {
    Image img;
    img.w = w;
    img.h = h;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    EXPECT_NE(sdl, nullptr) << SDL_GetError();
    if (!sdl) return img;
    {
        Renderer renderer(sdl);
        renderer.meshes().SetFeatherPixels(featherPixels);
        renderer.Draw(list, w, h, turn);
        SDL_RenderFlush(sdl);
    }
    img.rgba.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        std::memcpy(&img.rgba[static_cast<size_t>(y) * w * 4],
                    static_cast<const unsigned char*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch,
                    static_cast<size_t>(w) * 4);
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    return img;
}

// Counts pixels of the wrong colour in each zone of the test shape, drawn at
// scale s, turned by `angle`, with its origin at the canvas point (tx, ty).
struct ZoneCheck {
    // All the arrays are indexed by zone in this order, and so are the zone names in the tests.
    // The position and colour of the first wrong pixel are kept for the failure message; -1 means
    // that there was none.
    long wrong[3] = {0, 0, 0};  // fill, outline, outside
    int firstX[3] = {-1, -1, -1}, firstY[3] = {-1, -1, -1};
    int firstColor[3][3] = {};
    std::string First(int zone) const {
        std::ostringstream s;
        s << "first at " << firstX[zone] << "," << firstY[zone] << " (" << firstColor[zone][0] << " "
          << firstColor[zone][1] << " " << firstColor[zone][2] << ")";
        return s.str();
    }
};

ZoneCheck CheckZones(const Image& img, const SolidCase& c, float s, float angle, float tx, float ty,
                     const unsigned char fill[3], const unsigned char outline[3], const unsigned char clear[3],
                     int tolerance = 1) {
    const float margin = 2;  // pixels: soft edge, rounding to whole pixels, chords
    ScreenFit lb = ScreenFit::For(img.w, img.h);
    const float pxPerUnit = s * lb.scale, co = std::cos(angle), si = std::sin(angle);
    // The outline's width in pixels, 0 for shapes without one. Then the middle zone is never
    // chosen and the outside begins right after the margin.
    const float band = c.shape.outline * pxPerUnit;
    ZoneCheck z;
    for (int py = 0; py < img.h; ++py) {
        for (int px = 0; px < img.w; ++px) {
            float cx, cy;
            if (!lb.PixelToCanvas(px + 0.5f, py + 0.5f, cx, cy)) continue;
            // Stay off the canvas border, where the clip cuts shapes.
            if (px < lb.x + 1 || px > lb.x + lb.w - 2 || py < lb.y + 1 || py > lb.y + lb.h - 2) continue;
            float dx = cx - tx, dy = cy - ty;
            // Undoes the item's transform: moves back, turns by -angle and divides by the scale.
            // At a quarter turn and scale 100, a point 100 above the origin comes back as (1, 0)
            // in the shape's own units.
            Range d = c.distance((co * dx + si * dy) / s, (-si * dx + co * dy) / s);
            d.lo *= pxPerUnit;
            d.hi *= pxPerUnit;
            int zone;
            const unsigned char* want;
            // The bound nearer to the edge decides, so a pixel is judged only if its zone is
            // certain. With an outline of 12 pixels the outline zone is 2 to 10 pixels from the
            // edge, and pixels near a border between zones are passed over.
            if (d.hi < -margin) {
                zone = 0, want = fill;
            } else if (band > 0 && d.lo > margin && d.hi < band - margin) {
                zone = 1, want = outline;
            } else if (d.lo > band + margin) {
                zone = 2, want = clear;
            } else {
                continue;
            }
            const unsigned char* p = img.At(px, py);
            if (std::abs(p[0] - want[0]) > tolerance || std::abs(p[1] - want[1]) > tolerance ||
                std::abs(p[2] - want[2]) > tolerance) {
                if (z.wrong[zone]++ == 0) {
                    z.firstX[zone] = px, z.firstY[zone] = py;
                    for (int k = 0; k < 3; ++k) z.firstColor[zone][k] = p[k];
                }
            }
        }
    }
    return z;
}

TEST_F(Pictures, LargeShapesAreSolidWithoutSeams) {
    auto& lib = ArtLibrary::Get();
    // The shape's colours times 255, rounded: 0.5 gives 127.5 and so 128, 0.1 gives 25.5 and so
    // 26. The strong green background makes a gap in any of the zones stand out.
    const unsigned char fill[3] = {128, 51, 153}, outline[3] = {26, 26, 26}, clear[3] = {0, 255, 0};
    // Phone sizes, an odd one (letterboxed), several angles; the soft edge
    // of screenshots (one pixel) and none.
    struct View {
        int w, h;
        float angle, feather;
    };
    const View views[] = {
        {720, 1280, 0, 1},    {720, 1280, 0.13f, 1}, {720, 1280, kPi / 4, 1}, {720, 1280, kPi / 2, 1},
        {360, 640, 0.13f, 1}, {1080, 1920, 0.3f, 1}, {731, 1300, 0, 1},       {731, 1300, 1.1f, 1},
        {720, 1280, 0, 0},    {720, 1280, 0.4f, 0},
    };
    for (const SolidCase& c : SolidCases()) {
        std::string name = std::string("test/solid ") + c.name;
        SpriteArt art;
        art.shapes.push_back(c.shape);
        lib.Add(name, art);
        for (const View& v : views) {
            SCOPED_TRACE(::testing::Message() << c.name << " at " << v.w << "x" << v.h << ", angle " << v.angle
                                              << ", soft edge " << v.feather);
            // The fractions in the position keep the edges off whole pixels, where rounding
            // mistakes would not show.
            const float s = 100, tx = 10.3f, ty = -20.7f, co = std::cos(v.angle), si = std::sin(v.angle);
            DrawList list;
            list.clear = {0, 1, 0, 1};
            DrawItem item = Sprite(name.c_str(), tx, ty, s);
            // Turns counter-clockwise by the angle and scales; CheckZones() undoes exactly this,
            // so both must use the same order of the terms.
            item.xf = {s * co, s * si, -s * si, s * co, tx, ty};
            list.items.push_back(item);
            // Screenshots go through RenderToRgba (soft edge of one pixel).
            Image img = v.feather == 1 ? Render(list, v.w, v.h) : RenderSoftware(list, v.w, v.h, v.feather);
            // Fatal, as CheckZones() would read outside the buffer if the renderer could not be
            // made.
            ASSERT_EQ(img.rgba.size(), static_cast<size_t>(v.w) * v.h * 4);
            ZoneCheck z = CheckZones(img, c, s, v.angle, tx, ty, fill, outline, clear);
            const char* zones[3] = {"fill", "outline", "outside"};
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(z.wrong[k], 0) << "wrong pixels in the " << zones[k] << ", " << z.First(k);
            }
        }
    }
}

// A flash (DrawItem::whiten) takes a sprite's colours toward white but
// leaves its dark ink lines as they are, drawn as rows of rects (software)
// and as triangles (accelerated) alike.
TEST_F(Pictures, AFlashWhitensASpriteButNotItsInkOnEveryPath) {
    SpriteArt inked;
    inked.shapes.push_back(MakeEllipse(1, 1, 0.3f));
    inked.shapes.back().cx = inked.shapes.back().cy = 0;
    inked.shapes.back().outlineColor = {0.1f, 0.08f, 0.12f, 1};
    ArtLibrary::Get().Add("test/inked ball", inked);
    struct Case {
        float whiten;
        int fill[3];  // (0.2, 0.4, 0.9) taken 0.7 of the way to white
    } cases[] = {{0.f, {51, 102, 230}}, {0.7f, {194, 209, 247}}};
    const int w = 720, h = 1280;
    for (bool accelerated : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(accelerated ? "accelerated" : "software") + ", whiten " +
                         std::to_string(c.whiten));
            DrawList list;
            list.clear = {0, 0, 0, 1};
            DrawItem ball = Sprite("test/inked ball", 0, 0, 100);
            ball.whiten = c.whiten;
            list.items.push_back(ball);
            SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
            SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
            ASSERT_NE(sdl, nullptr) << SDL_GetError();
            {
                Renderer renderer(sdl);
                if (accelerated) renderer.UseAcceleratedPaths();
                renderer.Draw(list, w, h);
                SDL_RenderFlush(sdl);
            }
            const auto* px = static_cast<const unsigned char*>(surface->pixels);
            auto at = [&](int x, int y) { return px + static_cast<size_t>(y) * surface->pitch + x * 4; };
            ExpectColor(at(360, 640), c.fill[0], c.fill[1], c.fill[2], 2, "fill");
            ExpectColor(at(360 + 115, 640), 26, 20, 31, 2, "ink");
            SDL_DestroyRenderer(sdl);
            SDL_FreeSurface(surface);
        }
}

TEST_F(Pictures, TranslucentShapesBlendEveryPixelOnce) {
    // Half-transparent: a pixel covered twice (overlapping pieces, or the
    // outline under the fill) or not at all shows as another shade.
    auto& lib = ArtLibrary::Get();
    // Half the shape's colour plus half of the green: a fill red of 128 becomes 64. A fill pixel
    // painted twice would have a red of 96, and one with outline beneath it about 70, both outside
    // the tolerance of 2.
    const unsigned char fill[3] = {64, 152, 77}, outline[3] = {13, 141, 13}, clear[3] = {0, 255, 0};
    for (const SolidCase& c : SolidCases()) {
        std::string name = std::string("test/clear ") + c.name;
        SpriteArt art;
        art.shapes.push_back(c.shape);
        lib.Add(name, art);
        for (float angle : {0.f, 0.13f, kPi / 4}) {
            SCOPED_TRACE(::testing::Message() << c.name << ", angle " << angle);
            const float s = 100;
            DrawList list;
            list.clear = {0, 1, 0, 1};
            // The tint's alpha makes the whole sprite half transparent, while the colours in the
            // shape stay opaque.
            DrawItem item = Sprite(name.c_str(), 0, 0, s, {1, 1, 1, 0.5f});
            item.xf = {s * std::cos(angle), s * std::sin(angle), -s * std::sin(angle), s * std::cos(angle), 0, 0};
            list.items.push_back(item);
            Image img = Render(list, 720, 1280);
            // SDL's blending rounds by a level or two.
            ZoneCheck z = CheckZones(img, c, s, angle, 0, 0, fill, outline, clear, 2);
            const char* zones[3] = {"fill", "outline", "outside"};
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(z.wrong[k], 0) << "wrong pixels in the " << zones[k] << ", " << z.First(k);
            }
        }
    }
}

// Bounding box of the pixels brighter than the background.
struct Ink {
    // The corners start at opposite extremes so that the first lit pixel sets all four. An image
    // without any leaves x0 beyond x1, and the width comes out negative.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    long sum = 0;
    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
    // The last column counts in full: pixels 10 to 19 have their centre at 15, not 14.5.
    float cx() const { return (x0 + x1 + 1) / 2.f; }
};

Ink InkOf(const Image& img) {
    Ink ink;
    for (int y = 0; y < img.h; ++y) {
        for (int x = 0; x < img.w; ++x) {
            // One channel is enough, because the texts measured with this are grey to white on
            // black. Values below 8 are left out so that the faintest trace of a soft edge does
            // not widen the box.
            int v = img.At(x, y)[0];
            if (v < 8) continue;
            ink.sum += v;
            ink.x0 = std::min(ink.x0, x);
            ink.x1 = std::max(ink.x1, x);
            ink.y0 = std::min(ink.y0, y);
            ink.y1 = std::max(ink.y1, y);
        }
    }
    return ink;
}

TEST_F(Pictures, TextLandsWhereItsMeasurementSays) {
    LoadGameFonts();
    const Font& f = FontLibrary::Get().regular();
    // At this size one canvas unit is one pixel and the canvas origin is at (360, 640), which
    // gives the constants below.
    const int w = 720, h = 1280;
    struct Case {
        const char* text;
        TextAlign align;
        float x;
    };
    const Case cases[] = {
        {"TOPPLE", TextAlign::Center, 0},
        {"TOPPLE", TextAlign::Left, -300},
        {"TOPPLE", TextAlign::Right, 300},
        {"回避ボタン", TextAlign::Center, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DrawList list;
        list.clear = {0, 0, 0, 1};
        list.items.push_back(Text(c.text, c.x, 0, 100, c.align));
        Ink ink = InkOf(Render(list, w, h));
        TextBox box = f.Measure(c.text, 100, c.align);
        // Ink sits inside the advance box, short of it by the side bearings.
        EXPECT_GE(ink.x0, 360 + c.x + box.x0 - 1);
        EXPECT_LE(ink.x1, 360 + c.x + box.x1 + 1);
        EXPECT_GT(ink.width(), 0.85f * box.width());
        // Capitals and kana sit in the em box, centred on the origin.
        EXPECT_GE(ink.y0, 640 - box.y1);
        // The box has y going up and the image has it going down, so the box's upper end y1 is the
        // smaller row and y0 the larger.
        EXPECT_LE(ink.y1, 640 - box.y0);
        EXPECT_NEAR((ink.y0 + ink.y1 + 1) / 2.f, 640, 5);
        if (c.align == TextAlign::Center) {
            // Asked for centred text alone: with the other alignments the middle depends on the
            // text's width, and the limits above already hold the ends.
            EXPECT_NEAR(ink.cx(), 360 + c.x, 4);
        }
    }
}

TEST_F(Pictures, TextIsRasterisedForTheOutputSize) {
    LoadGameFonts();
    DrawList list;
    list.clear = {0, 0, 0, 1};
    list.items.push_back(Text("Round 1", 0, 0, 40));
    // Scale 0.5 here and 1.5 for the large picture, so size 40 is drawn with 20 and with 60 pixels
    // and the width must grow three times.
    Ink small = InkOf(Render(list, 360, 640));
    Image largeImage = Render(list, 1080, 1920);
    Ink large = InkOf(largeImage);
    EXPECT_NEAR(large.width(), 3 * small.width(), 4);
    // Sharp: glyphs rasterised at 60 pixels have solid stems with thin soft
    // edges; a small bitmap blown up would be mostly blur. The same holds
    // when the size comes from the item's transform.
    auto solidShare = [](const Image& img) {
        long lit = 0, solid = 0;
        for (size_t i = 0; i < img.rgba.size(); i += 4) {
            lit += img.rgba[i] >= 8;
            solid += img.rgba[i] >= 250;
        }
        // The lower limit of 1 avoids a division by zero for an empty picture, whose share then is
        // 0 and fails the checks.
        return static_cast<double>(solid) / std::max(lit, 1L);
    };
    EXPECT_GT(solidShare(largeImage), 0.6);
    DrawList zoomed = list;
    // Size 10 under a scale of 4 is the same 40 units as before, so width and sharpness must
    // match. Rasterising for the font size alone would give a 15-pixel bitmap stretched four
    // times.
    zoomed.items[0].fontSize = 10;
    zoomed.items[0].xf.a = zoomed.items[0].xf.d = 4;
    Image zoomedImage = Render(zoomed, 1080, 1920);
    EXPECT_NEAR(InkOf(zoomedImage).width(), large.width(), 3);
    EXPECT_GT(solidShare(zoomedImage), 0.6);

    DrawItem bold = list.items[0];
    bold.bold = true;
    DrawList boldList = list;
    boldList.items[0] = bold;
    // The game ships one weight: a text that does not ask for bold is drawn
    // in the same faces.
    EXPECT_EQ(InkOf(Render(boldList, 360, 640)).sum, small.sum) << "one weight";

    // Turned a quarter: the text stands upright on its side.
    DrawItem turned = list.items[0];
    // The x axis turns to point up and the y axis to point left, a quarter turn counter-clockwise.
    turned.xf = {0, 1, -1, 0, 0, 0};
    DrawList turnedList;
    turnedList.clear = list.clear;
    turnedList.items.push_back(turned);
    Ink side = InkOf(Render(turnedList, 720, 1280));
    EXPECT_GT(side.height(), 2 * side.width());
}

// The picture turned a quarter on a landscape output is the upright
// picture turned, pixel for pixel, but for a few at the edges of shapes
// and glyphs (where rasterising rounds a little differently).
TEST_F(Pictures, ATurnedPictureIsTheUprightPictureTurned) {
    LoadGameFonts();
    DrawList list;
    list.clear = {0.1f, 0.2f, 0.3f, 1};
    list.items.push_back(Rect(-200, 450, 240, 160, {1, 0, 0, 1}));     // near the top-left corner
    list.items.push_back(Rect(300, -20, 80, 600, {1, 1, 0, 1}));      // along the right edge
    list.items.push_back(Sprite("test/right wedge", 60, -380, 120));  // only right of its middle
    list.items.push_back(Sprite("test/ringed ball", -150, -120, 90, {0.8f, 0.4f, 1, 1}));
    list.items.push_back(Text("Player 1", 0, 200, 56));
    const int uw = 200, uh = 480;  // upright: the canvas a little below its top, a border above and below
    const Image upright = RenderSoftware(list, uw, uh, 1);
    for (ScreenTurn turn : {ScreenTurn::Left, ScreenTurn::Right}) {
        SCOPED_TRACE(turn == ScreenTurn::Left ? "turned left" : "turned right");
        const Image turned = RenderSoftware(list, uh, uw, 1, turn);
        long off = 0, lit = 0;
        for (int v = 0; v < uh; ++v) {
            for (int u = 0; u < uw; ++u) {
                // Turned left, the upright top runs down the output's left edge.
                const int x = turn == ScreenTurn::Left ? v : uh - 1 - v;
                const int y = turn == ScreenTurn::Left ? uw - 1 - u : u;
                const unsigned char* a = upright.At(u, v);
                const unsigned char* b = turned.At(x, y);
                int most = 0;
                for (int k = 0; k < 3; ++k) most = std::max(most, std::abs(a[k] - b[k]));
                off += most > 48;
                lit += a[0] > 200;
            }
        }
        EXPECT_GT(lit, 2000) << "the shapes are drawn";
        EXPECT_LT(off, uw * uh / 200) << "pixels unlike the upright picture's";
    }
}

TEST_F(Pictures, TextWithoutAFontIsSkipped) {
    Font empty;
    DrawList list;
    list.items.push_back(Text("hello", 0, 0, 30));
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 72, 128, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    {
        // Given unloaded fonts in place of the game's, so the item has nothing to draw with. The
        // count of drawn items must then stay at zero.
        Renderer r(sdl, &empty, &empty);
        r.Draw(list, 72, 128);  // draws the background, skips the text
        EXPECT_EQ(r.stats().items, 0);
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

TEST(GlyphAtlas, GrowsInPlaceThenStartsOver) {
    LoadGameFonts();
    const Font& f = FontLibrary::Get().regular();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    {
        // Begins at 64 x 64 and may grow to 128 on each side. So small a size makes a few dozen
        // glyphs enough to go through every stage: taller, wider, then starting over.
        GlyphAtlas atlas(sdl, 64, 128);
        int changes = 0;
        // Called when the texture is about to grow or be repacked, which lets a user draw what it
        // has queued with the old positions. The test counts the calls: one for each of the two
        // growths and one for starting over.
        atlas.SetBeforeChange([&] { ++changes; });
        const GlyphAtlas::Entry* first = atlas.Get(f, f.Lookup(U'A'), 30, 0);
        ASSERT_NE(first, nullptr);
        // Copied by value, since later calls of Get() may move the entry that the pointer refers
        // to.
        GlyphAtlas::Entry a = *first;
        std::u32string letters = U"BCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789あいうえおかきくけこ";
        size_t i = 0;
        // Twice as tall first, then twice as wide; the glyphs stay where they are.
        for (; i < letters.size() && atlas.height() == 64; ++i) atlas.Get(f, f.Lookup(letters[i]), 30, 0);
        ASSERT_EQ(atlas.height(), 128) << "grew taller";
        EXPECT_EQ(atlas.width(), 64);
        EXPECT_EQ(changes, 1);
        for (; i < letters.size() && atlas.width() == 64; ++i) atlas.Get(f, f.Lookup(letters[i]), 30, 0);
        ASSERT_EQ(atlas.width(), 128) << "then wider";
        EXPECT_EQ(atlas.height(), 128);
        EXPECT_EQ(changes, 2);
        const GlyphAtlas::Entry* again = atlas.Get(f, f.Lookup(U'A'), 30, 0);
        // Growing adds room at the right or below and must leave placed glyphs alone, as positions
        // already handed out stay in use within the same generation.
        EXPECT_EQ(again->x, a.x);
        EXPECT_EQ(again->y, a.y);
        int generation = atlas.generation();
        // Each size needs new bitmaps, so the full atlas runs out of room at some point. All
        // requests belong to one frame and the maximum size is reached, so it can only start over,
        // which changes the generation.
        for (int size = 30; atlas.generation() == generation; ++size) {
            for (char32_t cp : letters) {
                atlas.Get(f, f.Lookup(cp), size, 0);
                // Stopping at once leaves just the glyph that caused the restart, which the count
                // of 1 below depends on.
                if (atlas.generation() != generation) break;
            }
        }
        EXPECT_EQ(changes, 3);
        EXPECT_EQ(atlas.width(), 128) << "the largest size stays";
        EXPECT_EQ(atlas.height(), 128);
        EXPECT_EQ(atlas.glyphCount(), 1u) << "started over";
        for (char32_t cp : letters) {
            atlas.Get(f, f.Lookup(cp), 20, 1);
            // The one glyph left plus twelve new ones make 13. The next loop asks for the same
            // twelve again, so they come from the atlas and their positions all belong to one
            // packing.
            if (atlas.glyphCount() > 12) break;
        }
        // Placed glyphs never overlap and stay inside the texture.
        std::vector<GlyphAtlas::Entry> placed;
        for (char32_t cp : letters) {
            if (const GlyphAtlas::Entry* e = atlas.Get(f, f.Lookup(cp), 20, 1)) placed.push_back(*e);
            if (placed.size() >= 12) break;
        }
        for (size_t p = 0; p < placed.size(); ++p) {
            const auto& e = placed[p];
            EXPECT_LE(e.x + e.w, atlas.width());
            EXPECT_LE(e.y + e.h, atlas.height());
            for (size_t q = p + 1; q < placed.size(); ++q) {
                const auto& o = placed[q];
                // Two rectangles are apart if one ends before or where the other begins, on either
                // axis. Touching is allowed.
                bool apart = e.x + e.w <= o.x || o.x + o.w <= e.x || e.y + e.h <= o.y || o.y + o.h <= e.y;
                EXPECT_TRUE(apart) << p << " and " << q;
            }
        }
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

// A text zooming in passes through a new pixel size every frame: the sizes
// of earlier frames make room for the new one instead of growing the atlas,
// the glyphs of the current frame keep their bitmaps wherever they move, and
// a frame that needs more than the atlas holds still grows it.
TEST(GlyphAtlas, ZoomingTextsLetGoOfEarlierFramesSizes) {
    LoadGameFonts();
    const Font& f = FontLibrary::Get().regular();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    {
        // 512 x 512 to begin with and room to grow up to 2048, so staying at 512 below shows that
        // old glyphs were dropped and not that a limit was hit.
        GlyphAtlas atlas(sdl, 512, 2048);
        const std::u32string word = U"Fight!";
        // The atlas's own texels of a glyph, for comparing bitmaps after a move.
        auto texels = [&](const GlyphAtlas::Entry& e) {
            std::vector<uint32_t> out(static_cast<size_t>(e.w) * e.h);
            SDL_Texture* t = atlas.texture();
            // The current render target is remembered and put back at the end, so that the lambda
            // can be called in the middle of a frame.
            SDL_Texture* target = SDL_GetRenderTarget(sdl);
            SDL_Texture* copy = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, e.w, e.h);
            SDL_SetRenderTarget(sdl, copy);
            // Copies colour and alpha as they are; blending would mix them with whatever the new
            // texture holds. The atlas's texture needs its blending back afterwards for drawing
            // text.
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
            const SDL_Rect from{e.x, e.y, e.w, e.h};
            SDL_RenderCopy(sdl, t, &from, nullptr);
            SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), e.w * 4);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            SDL_SetRenderTarget(sdl, target);
            SDL_DestroyTexture(copy);
            return out;
        };
        int generation = atlas.generation();
        int moves = 0;
        for (int size = 20; size <= 120; size += 2) {
            // Marks the start of a new frame. Glyphs asked for since then have to be kept, and
            // those used only earlier may go when space runs out.
            atlas.NextFrame();
            // The banner at this frame's size, and a label drawn every frame.
            std::vector<std::pair<GlyphAtlas::Entry, std::vector<uint32_t>>> label;
            for (char32_t cp : std::u32string(U"Dodge")) {
                const GlyphAtlas::Entry* e = atlas.Get(f, f.Lookup(cp), 24, 0);
                ASSERT_NE(e, nullptr);
                // New bitmaps reach the texture with Upload(), so it has to come before the texels
                // are read.
                atlas.Upload();
                label.emplace_back(*e, texels(*e));
            }
            for (char32_t cp : word) ASSERT_NE(atlas.Get(f, f.Lookup(cp), size, 0), nullptr) << size;
            atlas.Upload();
            // A new generation means that the atlas was repacked and that entries taken before may
            // point to the wrong place. They must be asked for again, as done here.
            if (atlas.generation() != generation) {
                ++moves;
                generation = atlas.generation();
                // The label's glyphs came through the packing whole.
                size_t i = 0;
                for (char32_t cp : std::u32string(U"Dodge")) {
                    const GlyphAtlas::Entry* e = atlas.Get(f, f.Lookup(cp), 24, 0);
                    ASSERT_EQ(e->w, label[i].first.w);
                    ASSERT_EQ(e->h, label[i].first.h);
                    EXPECT_EQ(texels(*e), label[i].second) << "glyph " << i << " at size " << size;
                    ++i;
                }
            }
            EXPECT_EQ(atlas.width(), 512) << "size " << size;
        }
        // Makes sure that a repacking took place at all; otherwise the comparison of the label's
        // bitmaps never ran.
        EXPECT_GT(moves, 0);
        // If nothing were dropped there would be 51 sizes of six glyphs plus the five of the
        // label, 311 in all.
        EXPECT_LT(atlas.glyphCount(), 30u);
        // One frame of more glyphs than the atlas holds: it grows.
        atlas.NextFrame();
        const std::u32string letters = U"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        // 52 large glyphs in a single frame, none of which may be dropped, so repacking cannot
        // help and the texture has to become larger.
        for (char32_t cp : letters) ASSERT_NE(atlas.Get(f, f.Lookup(cp), 100, 0), nullptr);
        auto texelCount = [&atlas] { return atlas.width() * atlas.height(); };
        EXPECT_GT(texelCount(), 512 * 512);
        const int grown = texelCount();
        // Back to a few glyphs a frame: the next packing returns to the initial size.
        for (int size = 20; texelCount() == grown && size < 400; size += 2) {
            atlas.NextFrame();
            for (char32_t cp : word) ASSERT_NE(atlas.Get(f, f.Lookup(cp), size, 0), nullptr);
        }
        EXPECT_EQ(atlas.width(), 512);
        EXPECT_EQ(atlas.height(), 512);
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

// ---------------------------------------------------------------------------
// Assets

TEST(Assets, FoundFromTheEnvironmentTheExecutableOrTheSourceTree) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / "topple-assets-test";
    // Removes what an aborted earlier run may have left behind, so that the folders are exactly
    // those made here.
    fs::remove_all(root);
    fs::create_directories(root / "build");
    fs::create_directories(root / "assets" / "fonts");
    fs::create_directories(root / "elsewhere" / "fonts");
    const char* saved = std::getenv("TOPPLE_ASSETS");
    // Copied, because the pointer from getenv may no longer be valid once the variable is changed.
    std::string savedValue = saved ? saved : "";
    // The variable comes before the other places, so it must be gone for the first two checks,
    // even on a machine where it is set for the tests.
    unsetenv("TOPPLE_ASSETS");

    // No such file is made: the search goes by the path alone, from the executable's folder to the
    // assets folder beside it.
    std::string exe = (root / "build" / "topple").string();
    EXPECT_EQ(FindAssetsDir(exe.c_str(), ""), (root / "assets").string()) << "next to build/";
    // Nothing lies near this executable, so the search has to go on to the source tree.
    EXPECT_EQ(FindAssetsDir("/nonexistent/bin/topple", TOPPLE_SOURCE_DIR),
              (fs::path(TOPPLE_SOURCE_DIR) / "assets").lexically_normal().string());
    setenv("TOPPLE_ASSETS", (root / "elsewhere").c_str(), 1);
    // The folder found from the executable still exists, so this shows the order of the search and
    // not just that the variable works.
    EXPECT_EQ(FindAssetsDir(exe.c_str(), ""), (root / "elsewhere").string()) << "environment first";

    // Puts the environment back as it was for the tests that follow. A variable that was not set
    // is removed rather than set to an empty text, which is not the same.
    if (saved) {
        setenv("TOPPLE_ASSETS", savedValue.c_str(), 1);
    } else {
        unsetenv("TOPPLE_ASSETS");
    }
    fs::remove_all(root);
}

}  // namespace
}  // namespace topple
