// One frame's draw items against the last's: how long each has stayed the
// same, which of the last frame's it is, and where the picture changed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/frame_diff.h"

namespace topple::testing {
namespace {

DrawItem Panel(float x, float w = 40) {
    DrawItem item;
    item.kind = DrawItem::Kind::Rect;
    item.xf.tx = x;
    item.w = w;
    item.h = 20;
    return item;
}

// Boxes by the item's place and width, as a renderer would measure them.
PixelBox Measure(const DrawItem& item) {
    const int x = static_cast<int>(item.xf.tx), w = static_cast<int>(item.w);
    return {x, 0, x + w, 20};
}

// One frame through the diff, as the renderer takes it.
struct Frames {
    FrameDiff diff;
    std::vector<ChangedBox> changes;
    bool Next(const std::vector<DrawItem>& items, size_t first = 0, size_t previousFirst = 0,
              bool backdropSideShows = false) {
        diff.Compare(items);
        diff.Bound(items, Measure);
        const bool known = diff.ChangedBoxes(first, previousFirst, backdropSideShows, changes);
        diff.Remember(items);
        return known;
    }
};

TEST(FrameDiff, AgesAndMatchesFollowTheItems) {
    Frames f;
    const std::vector<DrawItem> still = {Panel(0), Panel(100), Panel(200)};
    for (int frame = 1; frame <= FrameDiff::kSettledFrames + 2; ++frame) {
        f.Next(still);
        for (size_t i = 0; i < still.size(); ++i) {
            EXPECT_EQ(f.diff.age(i), std::min(frame, FrameDiff::kSettledFrames + 1)) << "frame " << frame;
            EXPECT_EQ(f.diff.settled(i), frame >= FrameDiff::kSettledFrames) << "frame " << frame;
            EXPECT_EQ(f.diff.match(i), frame == 1 ? -1 : static_cast<int>(i)) << "frame " << frame;
        }
    }
    // One item gone from the front: the others are found where they were,
    // still settled; a moved one starts again.
    f.Next({Panel(100), Panel(250)});
    EXPECT_EQ(f.diff.match(0), 1);
    EXPECT_TRUE(f.diff.settled(0));
    EXPECT_EQ(f.diff.match(1), -1);
    EXPECT_EQ(f.diff.age(1), 1);
    // Two equal items both match the first of the last frame's equal ones
    // (which is why ChangedBoxes asks for a whole picture then).
    f.Next({Panel(7), Panel(7)});
    f.Next({Panel(7), Panel(7)});
    EXPECT_EQ(f.diff.match(0), 0);
    EXPECT_EQ(f.diff.match(1), 0);
    // Forgotten: everything is new.
    f.diff.Forget();
    f.Next({Panel(7), Panel(7)});
    EXPECT_EQ(f.diff.match(0), -1);
    EXPECT_EQ(f.diff.age(1), 1);
}

TEST(FrameDiff, ChangedBoxesAreWhereItemsAreAndWere) {
    struct Expected {
        int x0, index, previousIndex;
    };
    struct Case {
        const char* what;
        std::vector<DrawItem> next;
        bool known;
        std::vector<Expected> changes;
    };
    const std::vector<DrawItem> start = {Panel(0), Panel(100), Panel(200)};
    const std::vector<Case> cases = {
        {"nothing changed", start, true, {}},
        {"one moved", {Panel(0), Panel(130), Panel(200)}, true, {{130, 1, -1}, {100, -1, 1}}},
        {"one gone", {Panel(0), Panel(200)}, true, {{100, -1, 1}}},
        {"one new on top", {Panel(0), Panel(100), Panel(200), Panel(50, 10)}, true, {{50, 3, -1}}},
        {"one grew where it is", {Panel(0), Panel(100, 60), Panel(200)}, true, {{100, 1, -1}, {100, -1, 1}}},
        {"still items in another order", {Panel(0), Panel(200), Panel(100)}, false, {}},
        {"a still item twice", {Panel(0), Panel(100), Panel(100), Panel(200)}, false, {}},
    };
    for (const Case& c : cases) {
        Frames f;
        f.Next(start);
        ASSERT_EQ(f.Next(c.next), c.known) << c.what;
        if (!c.known) continue;
        ASSERT_EQ(f.changes.size(), c.changes.size()) << c.what;
        for (size_t k = 0; k < c.changes.size(); ++k) {
            EXPECT_EQ(f.changes[k].box.x0, c.changes[k].x0) << c.what << ", change " << k;
            EXPECT_EQ(f.changes[k].index, c.changes[k].index) << c.what << ", change " << k;
            EXPECT_EQ(f.changes[k].previousIndex, c.changes[k].previousIndex) << c.what << ", change " << k;
        }
    }
}

TEST(FrameDiff, WholePictureWhenThePlacesAreNotKnown) {
    // The last frame's places were not measured (it was drawn whole): a
    // gone item's place is unknown.
    Frames f;
    f.diff.Compare({Panel(0), Panel(100)});
    f.diff.Remember({Panel(0), Panel(100)});
    EXPECT_FALSE(f.Next({Panel(0)}));
    // Known again from the next frame on.
    EXPECT_TRUE(f.Next({Panel(0)}));
    EXPECT_TRUE(f.changes.empty());
    f.diff.ForgetBounds();
    EXPECT_FALSE(f.Next({Panel(0)}));
}

TEST(FrameDiff, AnItemCrossingTheBackdropEdgeChangesWhereShown) {
    // The backdrop showed the first item and now shows two: the second one
    // moved into it, drawn differently there on some renderers.
    for (bool shows : {false, true}) {
        Frames f;
        const std::vector<DrawItem> items = {Panel(0), Panel(100), Panel(200)};
        f.Next(items);
        ASSERT_TRUE(f.Next(items, 2, 1, shows));
        ASSERT_EQ(f.changes.size(), shows ? 1u : 0u);
        if (shows) {
            EXPECT_EQ(f.changes[0].index, 1);
            EXPECT_EQ(f.changes[0].box.x0, 100);
        }
    }
}

}  // namespace
}  // namespace topple::testing
