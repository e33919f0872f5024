/*
 * Checks how ScreenDpi converts sizes between 96 dpi and a screen's density, first with given
 * densities, then with the one read from the headless screen.
 */
#include "app/screen_dpi.h"
#include "platform/win/gdi_dc.h"
#include "platform/win/paint.h"
#include "support/headless_fixture.h"

#include "platform/win/mul_div.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(ScreenDpiTest, ScalingFollowsTheDensity) {
    struct Case {
        int dpi;
        int scaleY34, unscaleX150, capped100, rescaled150, icon;
    };
    // Plain scaling rounds to nearest: 34 * 120 / 96 = 42.5 gives 43. ScaleCapped leaves 100 alone
    // up to 120 dpi and stops at 125. RescaleCapped shrinks above 120 dpi: 150 * 120 / 192 = 93.75
    // gives 94.
    const Case cases[] = {
        {96, 34, 150, 100, 150, 32},
        {120, 43, 120, 100, 150, 40},
        {144, 51, 100, 125, 125, 48},
        {192, 68, 75, 125, 94, 64},
    };
    for (const Case& c : cases) {
        ScreenDpi dpi(c.dpi, c.dpi);
        EXPECT_EQ(dpi.GetX(), c.dpi);
        EXPECT_EQ(dpi.ScaleY(34), c.scaleY34) << c.dpi;
        EXPECT_EQ(dpi.UnscaleX(150), c.unscaleX150) << c.dpi;
        EXPECT_EQ(dpi.ScaleCapped(100), c.capped100) << c.dpi;
        EXPECT_EQ(dpi.RescaleCapped(150), c.rescaled150) << c.dpi;
        EXPECT_EQ(dpi.GetToolbarIconSize(), c.icon) << c.dpi;
    }
}

TEST(ScreenDpiTest, TheTwoAxesAreKeptApart) {
    // The capped scale and the icon size follow x; an icon that followed y would be 64.
    ScreenDpi dpi(96, 192);
    EXPECT_EQ(dpi.ScaleY(10), 20);
    EXPECT_EQ(dpi.ScaleCapped(10), 10);
    EXPECT_EQ(dpi.GetToolbarIconSize(), 32);
}

using ScreenDpiScreenTest = headless::HeadlessTest;

TEST_F(ScreenDpiScreenTest, TheScreenIsAskedOnceOnFirstUse) {
    HDC screen = GetDC(nullptr);
    ASSERT_TRUE(screen);
    const int expected = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    ScreenDpi dpi;
    EXPECT_EQ(dpi.GetX(), expected);
    EXPECT_EQ(dpi.GetToolbarIconSize(), MulDiv(32, expected, 96));
}

}  // namespace
