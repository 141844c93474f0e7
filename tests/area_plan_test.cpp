// The areas drawn again in a frame: changed boxes cut to the viewport, less
// the opaque cores of still items drawn over them, then joined into a few
// rects. Checked pixel by pixel: every changed pixel that can show is in an
// area, and no pixel under a core over it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/area_plan.h"

namespace topple::testing {
namespace {

constexpr PixelBox kViewport{4, 2, 84, 62};

// How many boxes cover each pixel of a field around the viewport.
struct Coverage {
    static constexpr int kW = 100, kH = 80;
    std::vector<int> n = std::vector<int>(kW * kH, 0);
    explicit Coverage(const std::vector<PixelBox>& boxes) {
        for (const PixelBox& b : boxes)
            for (int y = b.y0; y < b.y1; ++y)
                for (int x = b.x0; x < b.x1; ++x) ++n.at(static_cast<size_t>(y * kW + x));
    }
    int at(int x, int y) const { return n[static_cast<size_t>(y * kW + x)]; }
};

bool Inside(const PixelBox& b, int x, int y) { return x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1; }

TEST(AreaPlan, ChangedBoxesLessTheCoresDrawnOverThem) {
    struct Case {
        const char* what;
        ChangedBox changed;
        std::vector<Occluder> occluders;
        bool hidden[2];  // per occluder: drawn over the change, so what is under its core cannot show
    };
    const std::vector<Case> cases = {
        {"no occluder", {{10, 10, 30, 30}, 2, -1}, {}, {}},
        {"a core inside the box", {{10, 10, 40, 40}, 2, -1}, {{5, 5, {15, 18, 30, 33}}}, {true}},
        {"a core over all of the box", {{10, 10, 20, 20}, 2, -1}, {{5, 5, {0, 0, 50, 50}}}, {true}},
        {"a core over one edge", {{10, 10, 40, 40}, 2, -1}, {{5, 5, {30, 0, 60, 25}}}, {true}},
        {"an item under the change hides nothing", {{10, 10, 40, 40}, 6, -1}, {{5, 5, {15, 15, 30, 30}}}, {false}},
        {"a gone item's place, under a core of the last frame",
         {{10, 10, 40, 40}, -1, 3},
         {{1, 4, {20, 20, 35, 35}}},
         {true}},
        {"a gone item's place, over the core", {{10, 10, 40, 40}, -1, 3}, {{1, 2, {20, 20, 35, 35}}}, {false}},
        {"two cores, overlapping",
         {{10, 10, 50, 50}, 0, -1},
         {{1, 1, {12, 12, 30, 30}}, {2, 2, {25, 25, 45, 45}}},
         {true, true}},
        {"reaching beyond the viewport", {{-20, 50, 30, 90}, 1, -1}, {{3, 3, {0, 55, 10, 70}}}, {true}},
        {"all of it beyond the viewport", {{90, 0, 99, 10}, 1, -1}, {}, {}},
    };
    for (const Case& c : cases) {
        AreaPlanner planner;
        planner.Start(kViewport);
        planner.Add(c.changed, c.occluders);
        const Coverage cover(planner.boxes());
        int64_t hidden = 0;
        for (int y = 0; y < Coverage::kH; ++y) {
            for (int x = 0; x < Coverage::kW; ++x) {
                bool changed = Inside(c.changed.box, x, y) && Inside(kViewport, x, y);
                bool under = false;
                for (size_t k = 0; k < c.occluders.size(); ++k)
                    under = under || (c.hidden[k] && Inside(c.occluders[k].core, x, y));
                hidden += changed && under;
                ASSERT_EQ(cover.at(x, y), changed && !under ? 1 : 0) << c.what << " at " << x << ", " << y;
            }
        }
        EXPECT_EQ(planner.occludedPixels(), hidden) << c.what;
        for (const PixelBox& b : planner.boxes()) EXPECT_FALSE(b.Empty()) << c.what;
    }
}

TEST(AreaPlan, JoinsIntoFewAreasCoveringEveryChange) {
    struct Case {
        const char* what;
        std::vector<PixelBox> boxes;
        size_t areas;  // expected after joining
    };
    // A screen of pieces too far apart to join for free: more than the cap.
    std::vector<PixelBox> rain;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) rain.push_back({x * 100, y * 100, x * 100 + 40, y * 100 + 40});
    const std::vector<Case> cases = {
        {"one box", {{10, 10, 20, 20}}, 1},
        {"overlapping boxes become one", {{10, 10, 30, 30}, {20, 20, 40, 40}}, 1},
        {"a piece's old and new place, side by side", {{10, 10, 20, 20}, {21, 10, 31, 20}}, 1},
        {"far apart, few: left apart", {{0, 0, 100, 100}, {600, 500, 700, 600}}, 2},
        {"many pieces: joined down to the cap", rain, AreaPlanner::kMaxAreas},
    };
    for (const Case& c : cases) {
        AreaPlanner planner;
        planner.Start({0, 0, 1000, 1000});
        for (const PixelBox& b : c.boxes) planner.Add({b, 0, -1}, {});
        const int64_t total = planner.Join();
        EXPECT_EQ(planner.boxes().size(), c.areas) << c.what;
        int64_t sum = 0;
        for (const PixelBox& a : planner.boxes()) sum += a.Area();
        EXPECT_EQ(total, sum) << c.what;
        for (const PixelBox& b : c.boxes) {
            for (int y = b.y0; y < b.y1; ++y) {
                for (int x = b.x0; x < b.x1; ++x) {
                    bool covered = false;
                    for (const PixelBox& a : planner.boxes()) covered = covered || Inside(a, x, y);
                    ASSERT_TRUE(covered) << c.what << " at " << x << ", " << y;
                }
            }
        }
    }
}

}  // namespace
}  // namespace topple::testing
