// The window loop's clock: the same game speed at any refresh rate, and a
// slow machine falls behind instead of spiralling.
#include <gtest/gtest.h>

#include "platform/app/frame_clock.h"

namespace topple {
namespace {

TEST(FrameClock, TenSecondsAreSixHundredStepsAtAnyRefreshRate) {
    for (double hz : {30.0, 50.0, 59.94, 60.0, 75.0, 120.0, 144.0, 240.0}) {
        FrameClock clock;
        long steps = 0;
        const long frames = static_cast<long>(10.0 * hz);
        for (long i = 0; i < frames; ++i) steps += clock.Advance(1.0 / hz);
        EXPECT_NEAR(static_cast<double>(steps), static_cast<double>(frames) / hz * 60, 1.0) << hz << " Hz";
    }
}

TEST(FrameClock, ALongStallRunsAFewStepsAndDropsTheRest) {
    FrameClock clock(5);
    EXPECT_EQ(clock.Advance(2.0), 5) << "a two-second stall is not caught up";
    EXPECT_EQ(clock.Advance(1.0 / 60), 1) << "and leaves no backlog behind";
    EXPECT_EQ(clock.Advance(-1.0), 0) << "a clock going backwards runs nothing";
    EXPECT_EQ(clock.Advance(1.0 / 120), 0);
    EXPECT_NEAR(clock.UntilNextStep(), 1.0 / 120, 1e-6);
}

}  // namespace
}  // namespace topple
