#include "capture/monitors.h"

#include <gtest/gtest.h>

namespace Screenshot {
namespace {

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(Monitors, UnionAndLookupOverMixedLayouts) {
    // A short monitor left of the primary one and a tall one above-right.
    const MonitorList monitors{{-1280, 0, 0, 1024}, {0, 0, 1920, 1080}, {1920, -600, 3000, 1320}};
    EXPECT_TRUE(Same(GetUnionRect(monitors), RECT{-1280, -600, 3000, 1320}));
    EXPECT_TRUE(Same(GetUnionRect({}), RECT{0, 0, 0, 0}));
    // An empty monitor rectangle takes no part in the union.
    EXPECT_TRUE(Same(GetUnionRect({{500, 500, 500, 500}, {10, 10, 20, 20}}), RECT{10, 10, 20, 20}));
    RECT found;
    ASSERT_TRUE(FindMonitorContaining(monitors, POINT{-1, 1023}, found));
    EXPECT_TRUE(Same(found, monitors[0]));
    ASSERT_TRUE(FindMonitorContaining(monitors, POINT{1920, -600}, found));
    EXPECT_TRUE(Same(found, monitors[2]));
    // Right and bottom edges belong to no monitor; the white band below the
    // short monitor neither.
    EXPECT_FALSE(FindMonitorContaining(monitors, POINT{-1, 1024}, found));
    EXPECT_FALSE(FindMonitorContaining(monitors, POINT{3000, 0}, found));
}

}  // namespace
}  // namespace Screenshot
