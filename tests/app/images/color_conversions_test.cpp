/*
 * Pins down the arithmetic between COLORREF values, the editor's colours with channels from 0 to
 * 1, and ARGB words. A COLORREF keeps red in its low byte while ARGB keeps it high, so most
 * samples have unequal channels that would expose a swap. Stray, huge and NaN values must come out
 * as fixed results.
 */
#include "app/images/color_conversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(ColorConversionsTest, ColorRefsBecomeEditorColoursAndBack) {
    struct Case {
        COLORREF color;
        BYTE alpha;
        CairoEditor::Color expected;
    };
    // 0xDFD2C7 splits into blue DF, green D2 and red C7, which is 199 / 255 for red. An alpha of
    // 204 gives 0.8.
    const Case cases[] = {
        {0xDFD2C7, 255, {199 / 255.0, 210 / 255.0, 223 / 255.0, 1.0}},
        {0x000000, 255, {0, 0, 0, 1}},
        {0xFFFFFF, 0, {1, 1, 1, 0}},
        {0x313CE4, 204, {0xE4 / 255.0, 0x3C / 255.0, 0x31 / 255.0, 0.8}},
    };
    for (const Case& c : cases) {
        const CairoEditor::Color color = ColorFromColorRefAndAlpha(c.color, c.alpha);
        EXPECT_DOUBLE_EQ(color.red, c.expected.red) << std::hex << c.color;
        EXPECT_DOUBLE_EQ(color.green, c.expected.green) << std::hex << c.color;
        EXPECT_DOUBLE_EQ(color.blue, c.expected.blue) << std::hex << c.color;
        EXPECT_DOUBLE_EQ(color.alpha, c.expected.alpha) << std::hex << c.color;
        // Alpha has no place in a COLORREF, so the way back drops it: white with alpha 0 is still
        // 0xFFFFFF.
        EXPECT_EQ(ColorRefFromColor(color), c.color);
    }
    EXPECT_EQ(ColorFromColorRef(0xDFD2C7), ColorFromColorRefAndAlpha(0xDFD2C7, 255));
    // The top byte of a COLORREF is not a colour.
    EXPECT_EQ(ColorFromColorRef(0xFF0000FF), ColorFromColorRef(0x0000FF));
}

TEST(ColorConversionsTest, StrayChannelsStayInsideTheByte) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(ColorRefFromColor({1.5, -0.5, nan, 1}), 0x0000FFu);
    // Fractions are cut off, not rounded: 254.745, 127.5 and 0.9945 become 0xFE, 0x7F and 0.
    EXPECT_EQ(ColorRefFromColor({0.999, 0.5, 0.0039, 1}), 0x007FFEu);
}

TEST(ColorConversionsTest, ArgbIsOpaqueWithRedHigh) {
    EXPECT_EQ(ArgbFromColorRef(0x0000FF), 0xFFFF0000u);
    EXPECT_EQ(ArgbFromColorRef(0xBC7937), 0xFF3779BCu);
    EXPECT_EQ(ArgbFromColorRef(0xAA000000), 0xFF000000u);
}

TEST(ColorConversionsTest, RoundingIsHalfUp) {
    struct Case {
        double x;
        int expected;
    };
    // Halves go towards the larger number, so -0.5 gives 0 and -1.5 gives -1. Values beyond int
    // stop at its ends, and NaN gives 0.
    const Case cases[] = {
        {0.5, 1}, {1.49, 1}, {-0.5, 0}, {-0.51, -1}, {-1.5, -1}, {2.5, 3}, {1e300, std::numeric_limits<int>::max()},
        {-1e300, std::numeric_limits<int>::min()}, {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(RoundToInt(c.x), c.expected) << c.x;
}

}  // namespace
