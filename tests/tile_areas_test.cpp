// The changed areas of a software-drawn frame: the tiles the changed boxes
// touch, as rects that never overlap, and anything clipped to them landing
// on each of their pixels exactly once. Checked pixel by pixel against the
// tiles worked out by hand from the boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/render/tile_areas.h"

namespace topple::testing {
namespace {

struct Box {
    int x0, y0, x1, y1;
};

// A viewport that starts off the origin and ends part-way through a tile.
constexpr PixelRect kViewport{5, 3, 61, 45};
constexpr int kT = TileAreas::kTile;

// Whether pixel (x, y) of the viewport lies in a tile one of the boxes touches.
bool InTouchedTile(const std::vector<Box>& boxes, int x, int y) {
    const int tx = (x - kViewport.x) / kT, ty = (y - kViewport.y) / kT;
    for (const Box& b : boxes) {
        const int x0 = std::max(b.x0, kViewport.x), x1 = std::min(b.x1, kViewport.x + kViewport.w);
        const int y0 = std::max(b.y0, kViewport.y), y1 = std::min(b.y1, kViewport.y + kViewport.h);
        if (x1 <= x0 || y1 <= y0) continue;
        if (tx >= (x0 - kViewport.x) / kT && tx <= (x1 - 1 - kViewport.x) / kT && ty >= (y0 - kViewport.y) / kT &&
            ty <= (y1 - 1 - kViewport.y) / kT) {
            return true;
        }
    }
    return false;
}

// How many of `rects` cover each pixel of a field around the viewport.
struct Coverage {
    static constexpr int kW = 80, kH = 60;
    std::vector<int> n = std::vector<int>(kW * kH, 0);
    void Add(const PixelRect& r) {
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) ++n.at(static_cast<size_t>(y * kW + x));
    }
    int at(int x, int y) const { return n[static_cast<size_t>(y * kW + x)]; }
};

TEST(TileAreas, CoverTheTouchedTilesOnceAndClipToThem) {
    struct Case {
        const char* what;
        std::vector<Box> boxes;
    };
    const std::vector<Case> cases = {
        {"nothing changed", {}},
        {"one pixel", {{20, 20, 21, 21}}},
        {"a box across tile edges", {{11, 9, 30, 27}}},
        {"two boxes overlapping", {{6, 4, 25, 20}, {15, 12, 40, 33}}},
        {"boxes side by side in one tile row", {{8, 10, 12, 14}, {40, 11, 44, 13}}},
        {"a ring of boxes round a hole", {{5, 3, 66, 12}, {5, 40, 66, 48}, {5, 3, 14, 48}, {57, 3, 66, 48}}},
        {"past the viewport's edges", {{-10, -10, 8, 6}, {60, 40, 200, 200}}},
        {"outside the viewport", {{100, 100, 120, 120}, {0, 0, 5, 3}}},
        {"everything", {{0, 0, 100, 100}}},
    };
    // Rects to clip: a row, a column, a big block, one pixel, one beyond.
    const std::vector<PixelRect> probes = {
        {0, 17, 80, 1}, {23, 0, 1, 60}, {9, 6, 50, 35}, {33, 21, 1, 1}, {70, 50, 5, 5}, {0, 0, 80, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TileAreas tiles;
        tiles.Reset(kViewport);
        for (const Box& b : c.boxes) tiles.Add(b.x0, b.y0, b.x1, b.y1);
        tiles.Finish();

        Coverage cover;
        for (const PixelRect& r : tiles.rects()) cover.Add(r);
        int64_t expectedPixels = 0;
        for (int y = 0; y < Coverage::kH; ++y) {
            for (int x = 0; x < Coverage::kW; ++x) {
                const bool inside = x >= kViewport.x && x < kViewport.x + kViewport.w && y >= kViewport.y &&
                                    y < kViewport.y + kViewport.h && InTouchedTile(c.boxes, x, y);
                expectedPixels += inside;
                ASSERT_EQ(cover.at(x, y), inside ? 1 : 0) << "pixel " << x << "," << y;
            }
        }
        EXPECT_EQ(tiles.pixels(), expectedPixels);
        EXPECT_EQ(tiles.empty(), expectedPixels == 0);

        for (const PixelRect& probe : probes) {
            SCOPED_TRACE("clipping " + std::to_string(probe.x) + "," + std::to_string(probe.y) + " " +
                         std::to_string(probe.w) + "x" + std::to_string(probe.h));
            std::vector<PixelRect> pieces;
            tiles.Clip(probe, pieces);
            Coverage clipped;
            for (const PixelRect& r : pieces) clipped.Add(r);
            bool touched = false;
            for (int y = 0; y < Coverage::kH; ++y) {
                for (int x = 0; x < Coverage::kW; ++x) {
                    const bool inProbe = x >= probe.x && x < probe.x + probe.w && y >= probe.y && y < probe.y + probe.h;
                    const int expected = inProbe && cover.at(x, y) ? 1 : 0;
                    touched = touched || expected;
                    ASSERT_EQ(clipped.at(x, y), expected) << "pixel " << x << "," << y;
                }
            }
            // Touches is about the tiles, clipping about their pixels: the same here.
            EXPECT_EQ(tiles.Touches(probe.x, probe.y, probe.x + probe.w, probe.y + probe.h), touched);
        }
    }
}

}  // namespace
}  // namespace topple::testing
