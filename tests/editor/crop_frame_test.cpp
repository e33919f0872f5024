// The crop frame's rules: normalised, inside the canvas, at least 2 x 2 on
// the canvas side, moves that stop at the canvas edges, and the zoom that
// brings the whole canvas into view when crop mode begins.

#include "editor/canvas.h"
#include "editor/crop_frame.h"
#include "editor/crop_manager_interface.h"
#include "editor/viewport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace CairoEditor {
namespace {

// One frame runs through all the cases, so no result may depend on the previous rectangle. Corners
// are put in order and limited to the canvas, then a side shorter than 2 is widened. For 250 to
// 260 both edges become 200, and as there is no room to the right the frame grows inward to 198 to
// 200.
TEST(CropFrameTest, SetRectKeepsTheFrameNormalisedInsideAndAtLeastTwoWide) {
    struct Case {
        const char* name;
        Point a, b;
        BoundingBox expected;
    };
    const Case cases[] = {
        {"inside", {10, 20}, {110, 80}, {10, 20, 110, 80}},
        {"inverted", {110, 80}, {10, 20}, {10, 20, 110, 80}},
        {"beyond every edge", {-50, -40}, {500, 400}, {0, 0, 200, 100}},
        {"inverted beyond the far edges", {500, 400}, {-5, -5}, {0, 0, 200, 100}},
        {"zero width", {50, 20}, {50, 80}, {50, 20, 52, 80}},
        {"zero width at the right edge", {200, 20}, {200, 80}, {198, 20, 200, 80}},
        {"squeezed beyond the right edge", {250, 20}, {260, 80}, {198, 20, 200, 80}},
        {"squeezed before the left edge", {-30, 20}, {-10, 80}, {0, 20, 2, 80}},
        {"zero height at the bottom", {10, 100}, {20, 100}, {10, 98, 20, 100}},
        {"inverted and squeezed", {51, 80}, {50, 20}, {50, 20, 52, 80}},
    };
    Canvas canvas(200, 100);
    CropFrame frame;
    frame.Init(nullptr, &canvas, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame.SetRect(c.a, c.b);
        EXPECT_EQ(frame.GetRect(), c.expected);
    }
}

// Infinity is ignored altogether, not limited to the edge like a large finite value. NaN fails
// every comparison and could slip through a plain range check.
TEST(CropFrameTest, NonFiniteCornersLeaveTheFrame) {
    Canvas canvas(200, 100);
    CropFrame frame;
    frame.Init(nullptr, &canvas, nullptr);
    frame.SetRect({10, 10}, {20, 20});
    frame.SetRect({NAN, 0}, {50, 50});
    frame.SetRect({0, 0}, {INFINITY, 50});
    EXPECT_EQ(frame.GetRect(), BoundingBox(10, 10, 20, 20));
    frame.MoveBy({NAN, 5});
    EXPECT_EQ(frame.GetRect(), BoundingBox(10, 10, 20, 20));
}

TEST(CropFrameTest, MovesStopAtTheCanvasEdgesAndKeepTheSize) {
    Canvas canvas(200, 100);
    CropFrame frame;
    frame.Init(nullptr, &canvas, nullptr);
    frame.SetRect({50, 20}, {100, 60});
    // The frame is 50 wide and starts at 50, so it can move right by only 100. Each axis is
    // limited separately, and y still moves the full -7.
    frame.MoveBy({500, -7});
    EXPECT_EQ(frame.GetRect(), BoundingBox(150, 13, 200, 53));
    frame.MoveBy({-500, -500});
    EXPECT_EQ(frame.GetRect(), BoundingBox(0, 0, 50, 40));
}

TEST(CropFrameTest, ResetCoversTheCanvas) {
    Canvas canvas(200, 100);
    CropFrame frame;
    frame.Init(nullptr, &canvas, nullptr);
    frame.SetRect({50, 20}, {100, 60});
    EXPECT_FALSE(frame.CoversCanvas());
    frame.Reset();
    EXPECT_TRUE(frame.CoversCanvas());
    EXPECT_EQ(frame.GetCanvasWidth(), 200);
    EXPECT_EQ(frame.GetCanvasHeight(), 100);
}

// The zoom drops to a whole tenth that fits both directions: 800 / 3000 and 600 / 2000 allow less
// than 0.3, so it becomes 0.2. In the second case 300 of the 328 client units count. A canvas that
// already fits is not enlarged, and an empty one must not lead to a division by zero.
TEST(CropFrameTest, BeginZoomsTheWholeCanvasIntoView) {
    struct Case {
        int canvasWidth, canvasHeight, clientWidth, clientHeight;
        double expected;
    };
    const Case cases[] = {
        {3000, 2000, 800, 600, 0.2},
        // 300 / 1000 must not round down a step.
        {1000, 1000, 328, 2000, 0.3},
        {1000, 500, 728, 2000, 0.7},
        // It fits: the zoom stays.
        {500, 400, 800, 600, 1.0},
        // An empty canvas fits anywhere.
        {0, 0, 10, 10, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.canvasWidth);
        Canvas canvas(c.canvasWidth, c.canvasHeight);
        Viewport viewport(c.clientWidth, c.clientHeight);
        CropFrame frame;
        frame.Init(nullptr, &canvas, &viewport);
        frame.Begin(nullptr);
        EXPECT_NEAR(viewport.GetZoom(), c.expected, 1e-9);
        // Beginning also sets the frame to the whole canvas.
        EXPECT_EQ(frame.GetRect(), BoundingBox(0, 0, c.canvasWidth, c.canvasHeight));
    }
}

// Before Init there is no canvas to measure against, so the rectangle stays empty and applying
// reports failure. Cancelling and clicking only have to return without touching the absent links.
TEST(CropFrameTest, WithoutLinksNothingHappens) {
    CropFrame frame;
    frame.Begin(nullptr);
    frame.SetRect({10, 10}, {20, 20});
    EXPECT_EQ(frame.GetRect(), BoundingBox(0, 0, 0, 0));
    EXPECT_FALSE(frame.Apply());
    frame.Cancel();
    frame.NotifyClick();
    EXPECT_EQ(frame.GetCanvasWidth(), 0);
}

}  // namespace
}  // namespace CairoEditor
