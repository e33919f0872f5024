#include "capture/screenshot_dialog_timer.h"

#include "platform/win/clock.h"

#include <gtest/gtest.h>

namespace Screenshot {
namespace {

TEST(ScreenshotDialogTimer, RunsForItsDurationOnTheVirtualClock) {
    platform::ScopedVirtualClock clock;
    // Past the 32-bit tick count's wrap, where a 32-bit timer would end at once.
    clock.clock.Advance(0xFFFFFF00ull);
    ScreenshotDialogTimer timer(1000);
    EXPECT_TRUE(timer.IsRunning());
    EXPECT_DOUBLE_EQ(timer.Fraction(), 0.0);
    clock.clock.Advance(250);
    EXPECT_EQ(timer.Update(), 250u);
    EXPECT_DOUBLE_EQ(timer.Fraction(), 0.25);
    EXPECT_TRUE(timer.IsRunning());
    clock.clock.Advance(5000);
    timer.Update();
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_DOUBLE_EQ(timer.Fraction(), 1.0);
    EXPECT_DOUBLE_EQ(ScreenshotDialogTimer(0).Fraction(), 1.0);
}

}  // namespace
}  // namespace Screenshot
