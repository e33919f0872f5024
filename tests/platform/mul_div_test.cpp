/*
 * Checks MulDiv against a table of rounding, sign, zero-divisor and overflow cases.
 */
#include "platform/win/mul_div.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(MulDivTest, RoundsHalfAwayFromZeroAndFailsAsTheSystemDoes) {
    struct Case {
        int value, numerator, denominator, result;
    };
    // 1 * 3 / 2 = 1.5 gives 2, and -1.5 gives -2. A zero divisor or too large a result gives -1,
    // but a product beyond int is fine if the quotient fits.
    const Case cases[] = {
        {34, 144, 96, 51},   {32, 120, 96, 40},  {1, 3, 2, 2},     {-1, 3, 2, -2},  {5, 1, -2, -3},
        {100, 96, 144, 67},  {0, 5, 7, 0},       {7, 1, 0, -1},    {std::numeric_limits<int>::max(), 2, 1, -1},
        {std::numeric_limits<int>::max(), 96, 96, std::numeric_limits<int>::max()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MulDiv(c.value, c.numerator, c.denominator), c.result)
            << c.value << " * " << c.numerator << " / " << c.denominator;
    }
}

}  // namespace
