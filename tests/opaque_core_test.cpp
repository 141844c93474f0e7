// The opaque core of a still item: the largest rect of cells set in a mask
// (checked against trying every rect), and the rect where an item drawn on
// black and on white came out the same.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/opaque_core.h"

namespace topple::testing {
namespace {

struct Mask {
    int w = 0, h = 0;
    std::vector<char> cells;
};

Mask FromRows(const std::vector<std::string>& rows) {
    Mask m;
    m.h = static_cast<int>(rows.size());
    m.w = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    for (const std::string& r : rows)
        for (char c : r) m.cells.push_back(c == '#');
    return m;
}

bool AllSet(const Mask& m, const PixelBox& r) {
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x)
            if (!m.cells[static_cast<size_t>(y * m.w + x)]) return false;
    return true;
}

// Every rect of the mask tried: the largest area all set.
int64_t LargestByTrying(const Mask& m) {
    int64_t best = 0;
    for (int y0 = 0; y0 < m.h; ++y0)
        for (int x0 = 0; x0 < m.w; ++x0)
            for (int y1 = y0 + 1; y1 <= m.h; ++y1)
                for (int x1 = x0 + 1; x1 <= m.w; ++x1) {
                    const PixelBox r{x0, y0, x1, y1};
                    if (r.Area() > best && AllSet(m, r)) best = r.Area();
                }
    return best;
}

void ExpectLargest(const Mask& m, const std::string& what) {
    const PixelBox found = LargestSetRect(m.cells, m.w, m.h);
    const int64_t best = LargestByTrying(m);
    if (best == 0) {
        EXPECT_TRUE(found.Empty()) << what;
        return;
    }
    ASSERT_FALSE(found.Empty()) << what;
    EXPECT_GE(found.x0, 0) << what;
    EXPECT_GE(found.y0, 0) << what;
    EXPECT_LE(found.x1, m.w) << what;
    EXPECT_LE(found.y1, m.h) << what;
    EXPECT_TRUE(AllSet(m, found)) << what;
    EXPECT_EQ(found.Area(), best) << what;
}

TEST(OpaqueCore, LargestSetRectIsTheLargestOfAllRects) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases = {
        {"nothing set", {"....", "...."}},
        {"all set", {"####", "####", "####"}},
        {"one cell", {"....", "..#.", "...."}},
        {"a wide low rect beats a tall thin one", {"#.....", "#.....", "#.....", "######", "######"}},
        {"a ring: only its sides", {"#####", "#...#", "#...#", "#####"}},
        {"a cross", {"..#..", "..#..", "#####", "..#..", "..#.."}},
        {"steps down to the right", {"#...", "##..", "###.", "####"}},
        {"touching the last column and row", {"....", ".###", ".###"}},
        {"one row", {"##.####.#"}},
        {"one column", {"#", "#", ".", "#"}},
    };
    for (const Case& c : cases) ExpectLargest(FromRows(c.rows), c.what);
    // Irregular masks, mostly set, as an item's edges leave them.
    uint32_t seed = 12345;
    for (int round = 0; round < 60; ++round) {
        Mask m;
        m.w = 3 + round % 9;
        m.h = 2 + round % 7;
        for (int k = 0; k < m.w * m.h; ++k) {
            seed = seed * 1664525u + 1013904223u;
            m.cells.push_back((seed >> 24) % 5 != 0);
        }
        ExpectLargest(m, "irregular mask " + std::to_string(round));
    }
}

TEST(OpaqueCore, SameRectIsWhereBlackAndWhiteAgree) {
    // A 12 x 8 box: an opaque red square at (3, 2)-(9, 7), a translucent
    // rim around it, the rest left as the background shows through.
    constexpr int w = 12, h = 8;
    std::vector<uint32_t> pixels(2 * w * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t onBlack = 0xff000000u, onWhite = 0xffffffffu;
            if (x >= 3 && x < 9 && y >= 2 && y < 7) {
                // Opaque: the same on both, whatever alpha the read gives.
                onBlack = 0x00ff0000u, onWhite = 0xffff0000u;
            } else if (x >= 2 && x < 10 && y >= 1) {
                onBlack = 0xff800000u, onWhite = 0xffff8080u;
            }
            pixels[static_cast<size_t>(y * 2 * w + x)] = onBlack;
            pixels[static_cast<size_t>(y * 2 * w + w + x)] = onWhite;
        }
    }
    const PixelBox core = LargestSameRect(pixels.data(), w, h);
    EXPECT_EQ(core.x0, 3);
    EXPECT_EQ(core.y0, 2);
    EXPECT_EQ(core.x1, 9);
    EXPECT_EQ(core.y1, 7);
    // Nothing opaque: no core.
    std::vector<uint32_t> clear(2 * w * h, 0xff000000u);
    for (int y = 0; y < h; ++y)
        for (int x = w; x < 2 * w; ++x) clear[static_cast<size_t>(y * 2 * w + x)] = 0xffffffffu;
    EXPECT_TRUE(LargestSameRect(clear.data(), w, h).Empty());
}

}  // namespace
}  // namespace topple::testing
