#include "capture/stripe_pattern.h"

#include <gtest/gtest.h>

namespace Screenshot {
namespace {

TEST(StripePattern, DiagonalStripesOfOneWidth) {
    const Picture stripes = MakeStripePattern(20, 6, 2);
    ASSERT_EQ(stripes.GetWidth(), 20);
    auto white = [&](int x, int y) { return (stripes.GetPixel(x, y) & 0xFFFFFF) == 0xFFFFFF; };
    // Row 0: k = j, black for j mod 4 in {0, 1}, white for {2, 3}.
    EXPECT_FALSE(white(0, 0));
    EXPECT_FALSE(white(1, 0));
    EXPECT_TRUE(white(2, 0));
    EXPECT_TRUE(white(3, 0));
    // Each row shifts by one: a diagonal.
    EXPECT_TRUE(white(1, 1));
    EXPECT_FALSE(white(3, 1));
    // Past the height the count starts again: i + j = 7 > 6 gives k = 1.
    EXPECT_FALSE(white(6, 1));
    EXPECT_TRUE(MakeStripePattern(0, 5, 2).IsNull());
    EXPECT_TRUE(MakeStripePattern(5, 5, 0).IsNull());
}

TEST(StripePattern, TheShiftIsSharedByDuration) {
    const StripeShifts shifts = ShareStripeShift(32, 250, 1000, 250);
    EXPECT_EQ(shifts.phase1, 10);
    EXPECT_EQ(shifts.phase2, 42);
    EXPECT_EQ(shifts.phase3, 10);
    const StripeShifts none = ShareStripeShift(32, 0, 0, 0);
    EXPECT_EQ(none.phase1 + none.phase2 + none.phase3, 0);
}

}  // namespace
}  // namespace Screenshot
