/*
 * Checks the arithmetic that keeps a window's frame on the work area and the choice of the monitor
 * it belongs to. KeepFrameOnWorkArea takes and returns the client rectangle, so the expected
 * values leave room for the frame around it. WorkAreaUnder picks a monitor by overlap and gives
 * nothing when no monitor is touched.
 */
#include "platform/backend/gtk/frame_on_work_area.h"

#include <gtest/gtest.h>

namespace platform::gtk {
namespace {

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A title bar of 20 and borders of 1, as a window manager draws them.
constexpr FrameExtents kFrame{1, 1, 20, 1};
constexpr RECT kWork{0, 0, 1280, 1000};

TEST(FrameOnWorkAreaTest, TheFrameStartsInsideTheWorkAreaAndFitsWhereItCan) {
    struct Case {
        const char* name;
        RECT client;
        RECT expected;
    };
    // A moved rectangle keeps its size where it fits: left -30 becomes 1, so right goes from 400
    // to 431. The full-height one moves down 20 to end at 1020, then is cut to 1000 - 1 = 999.
    const Case cases[] = {
        {"well inside: where asked", {100, 200, 500, 500}, {100, 200, 500, 500}},
        {"the frame exactly at the edges", {1, 20, 400, 300}, {1, 20, 400, 300}},
        {"client at the top edge: moved down by the title bar", {100, 0, 500, 300}, {100, 20, 500, 320}},
        {"above the work area", {100, -50, 500, 300}, {100, 20, 500, 370}},
        {"left of it", {-30, 100, 400, 300}, {1, 100, 431, 300}},
        {"as tall as the work area: shortened to end in it", {100, 0, 500, 1000}, {100, 20, 500, 999}},
        {"the frame reaching past the far edge stays when not moved", {100, 200, 500, 1100}, {100, 200, 500, 1100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RECT got = KeepFrameOnWorkArea(c.client, kFrame, kWork);
        EXPECT_TRUE(Same(got, c.expected)) << got.left << "," << got.top << "," << got.right << "," << got.bottom;
    }
}

TEST(FrameOnWorkAreaTest, AWorkAreaTooSmallForTheFrameLeavesOnePixelOfClient) {
    const RECT got = KeepFrameOnWorkArea({0, 0, 300, 300}, kFrame, RECT{0, 0, 1280, 10});
    // The title bar alone is taller than the work area of 10, so the client starts at 20 and keeps
    // a height of 1.
    EXPECT_EQ(got.top, 20);
    EXPECT_EQ(got.bottom, 21);
    // Extreme values do not overflow.
    const RECT far = KeepFrameOnWorkArea({-2147483647, 0, 2147483647, 10}, kFrame, kWork);
    EXPECT_EQ(far.left, 1);
    EXPECT_EQ(far.right, 1279);
}

TEST(FrameOnWorkAreaTest, TheWorkAreaIsTheMonitorHoldingMostOfTheWindow) {
    const std::vector<MonitorDescription> monitors{
        {RECT{-1280, 0, 0, 768}, RECT{-1280, 0, 0, 740}, 96, false, L"left"},
        {RECT{0, 0, 2560, 1024}, RECT{0, 30, 2560, 1024}, 96, true, L"right"},
    };
    // 900 of the 1000 columns lie on the left monitor and 100 on the right; the next rectangle
    // reverses that.
    const auto left = WorkAreaUnder(monitors, RECT{-900, 100, 100, 400});
    ASSERT_TRUE(left);
    // 740 is the bottom of the work area; the monitor itself ends at 768.
    EXPECT_EQ(left->bottom, 740);
    const auto right = WorkAreaUnder(monitors, RECT{-100, 100, 900, 400});
    ASSERT_TRUE(right);
    EXPECT_EQ(right->top, 30);
    EXPECT_FALSE(WorkAreaUnder(monitors, RECT{-1280, 900, 0, 1000})) << "below the shorter monitor lies none";
    EXPECT_FALSE(WorkAreaUnder({}, RECT{0, 0, 10, 10}));
}

}  // namespace
}  // namespace platform::gtk
