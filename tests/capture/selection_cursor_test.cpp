/*
 * Checks the arithmetic behind the selection cursor without creating a cursor: its measures at a
 * scale, the text it shows, and where text and hot spot go. The measures feed
 * LayOutSelectionCursor, which puts the text on the other side of the cross, separately on each
 * axis, when it would cross the monitor's edge.
 */
#include "capture/selection_cursor_layout.h"

#include <gtest/gtest.h>

namespace Screenshot {
namespace {

TEST(SelectionCursorMeasures, ScaleWithTheDensity) {
    const auto at96 = SelectionCursorMeasures::ForScale(1.0f);
    EXPECT_EQ(at96.size, 62);
    EXPECT_EQ(at96.half, 12);
    EXPECT_EQ(at96.penWidth, 2);
    EXPECT_EQ(at96.gap, 4);
    EXPECT_EQ(at96.fontHeight, -11);
    const auto at144 = SelectionCursorMeasures::ForScale(1.5f);
    EXPECT_EQ(at144.size, 93);
    EXPECT_EQ(at144.half, 18);
    EXPECT_EQ(at144.penWidth, 3);
    EXPECT_EQ(at144.gap, 6);
    EXPECT_EQ(at144.fontHeight, -16);
}

TEST(SelectionCursorText, PositionOnItsOwnMonitorOrSelectionSize) {
    const RECT left{-1280, 0, 0, 1024};
    // Counted from the monitor's own left edge: -1180 - (-1280) = 100. Without a monitor the
    // screen position is shown as it is.
    EXPECT_EQ(SelectionCursorText({-1180, 50}, {0, 0}, false, left), L"100\n50");
    EXPECT_EQ(SelectionCursorText({-1180, 50}, {0, 0}, false, std::nullopt), L"-1180\n50");
    EXPECT_EQ(SelectionCursorText({-1180, 50}, {300, 20}, true, left), L"300\n20");
}

TEST(LayOutSelectionCursor, TextMovesAwayFromTheMonitorsEdges) {
    const auto m = SelectionCursorMeasures::ForScale(1.0f);
    const SIZE text{28, 26};
    const RECT monitor{0, 0, 1920, 1080};
    struct Case {
        const char* name;
        POINT position;
        std::optional<RECT> monitor;
        POINT hotSpot;
        RECT textRect;
        bool textLeft;
    };
    // Across, the text needs the gap of 4 and its width of 28: from 1888 it ends at exactly 1920
    // and stays, from 1900 it would end at 1932 and moves left. The hot spot then sits at 28 + 4 =
    // 32, behind the text. Without a monitor both axes flip.
    const std::vector<Case> cases{
        {"inside: right of and below the cross", {500, 500}, monitor, {12, 12}, {16, 14, 44, 40}, false},
        {"at the right edge", {1900, 500}, monitor, {32, 12}, {0, 14, 28, 40}, true},
        {"just fitting on the right", {1888, 500}, monitor, {12, 12}, {16, 14, 44, 40}, false},
        {"at the bottom edge", {500, 1070}, monitor, {12, 26}, {16, 0, 44, 26}, false},
        {"no monitor", {5000, 5000}, std::nullopt, {32, 26}, {0, 0, 28, 26}, true},
    };
    for (const auto& c : cases) {
        const auto layout = LayOutSelectionCursor(c.position, text, c.monitor, m);
        EXPECT_EQ(layout.hotSpot.x, c.hotSpot.x) << c.name;
        EXPECT_EQ(layout.hotSpot.y, c.hotSpot.y) << c.name;
        EXPECT_EQ(layout.textRect.left, c.textRect.left) << c.name;
        EXPECT_EQ(layout.textRect.top, c.textRect.top) << c.name;
        EXPECT_EQ(layout.textRect.right, c.textRect.right) << c.name;
        EXPECT_EQ(layout.textRect.bottom, c.textRect.bottom) << c.name;
        EXPECT_EQ(layout.textLeft, c.textLeft) << c.name;
    }
}

}  // namespace
}  // namespace Screenshot
