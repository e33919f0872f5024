/*
 * Checks the editor's resize markers and the rectangle box that is reshaped by dragging them. The
 * marker tests cover icon choice by kind and DPI, size under zoom, drawing and pixel hit tests.
 * The box tests go through TestBox, which records the rectangle handed to OnResize and lets a test
 * pick the active handle directly. A drag test sets the rectangle and constraints, activates a
 * handle, sends one point and then compares the whole box. The order matters, because a drag
 * starts from the current box and may itself change the active handle.
 */
#include "editor/callback_interface.h"
#include "editor/editor_marker.h"
#include "editor/painter.h"
#include "editor/rectangle_resize_object.h"
#include "editor/surface.h"
#include "painter_test_support.h"

#include <gtest/gtest.h>

namespace CairoEditor {
namespace {

using Testing::PainterOnSurface;
using Testing::PixelAt;

// A box kind reduced to what the handles ask of it.
class TestBox : public RectangleResizeObject {
public:
    // Receives the rectangle with the margin already taken off, so with a nonzero margin it is
    // smaller than Box(). The call count lets tests tell operations that notify from those that
    // only lay out the box.
    bool OnResize(const Point& tl, const Point& br) override {
        resized = BoundingBox(tl, br);
        ++resizeCalls;
        return true;
    }
    double GetMinimumSize() override { return minimum; }
    void GetNativeSize(int& width, int& height) override {
        width = nativeWidth;
        height = nativeHeight;
    }
    using RectangleResizeObject::UpdateActiveHandle;

    // Sets the handle without a hit test, so drag tests need neither markers nor a painter.
    void Activate(int handle) { activeHandle = handle; }
    // The handle box, margin included: PlaceBox({10, 20}, {110, 60}) with margin 5 gives (5, 15)
    // to (115, 65).
    BoundingBox Box() const { return BoundingBox(GetTopLeft(), GetBottomRight()); }

    double minimum = 0;
    int nativeWidth = 0;
    int nativeHeight = 0;
    BoundingBox resized;
    int resizeCalls = 0;
};

TEST(EditorMarkerTest, EveryKindHasAnIconOfItsSizeInBothSets) {
    const struct {
        int kind;
        int smallWidth, smallHeight, largeWidth, largeHeight;
    } cases[] = {{0, 14, 20, 28, 40}, {1, 18, 24, 38, 50}, {2, 18, 24, 38, 50}, {3, 18, 24, 38, 34}, {4, 18, 24, 38, 34}};
    Painter painter;
    // The icon set is chosen when a marker is constructed. The small marker is read after the
    // painter has moved on to 144 DPI and must still have its 120 DPI icon.
    for (const auto& c : cases) {
        painter.SetDpi(120);
        EditorMarker small(c.kind, &painter);
        painter.SetDpi(144);
        EditorMarker large(c.kind, &painter);
        ASSERT_TRUE(small.GetIcon() && large.GetIcon()) << c.kind;
        EXPECT_EQ(small.GetIcon()->GetWidth(), c.smallWidth) << c.kind;
        EXPECT_EQ(small.GetIcon()->GetHeight(), c.smallHeight) << c.kind;
        EXPECT_EQ(large.GetIcon()->GetWidth(), c.largeWidth) << c.kind;
        EXPECT_EQ(large.GetIcon()->GetHeight(), c.largeHeight) << c.kind;
        // The centre of every icon is opaque: the disc, or the corner's vertex.
        EXPECT_EQ(large.GetIcon()->GetPixel(c.largeWidth / 2, c.largeHeight / 2).alpha, 1.0) << c.kind;
    }
}

TEST(EditorMarkerTest, RoundHandleIsABlueDiscWithAWhiteRim) {
    for (const int dpi : {96, 192}) {
        Painter painter;
        painter.SetDpi(dpi);
        EditorMarker marker(EditorMarker::RoundHandle, &painter);
        const Surface& icon = *marker.GetIcon();
        const int cx = icon.GetWidth() / 2;
        const int cy = icon.GetHeight() / 2;
        // 96 DPI gives a 14 pixel wide icon with its centre at x = 7, so the rim is sampled at x =
        // 11 and the outside at x = 13. At 192 DPI the centre is 14 and the samples are at 23 and
        // 25.
        const int radius = dpi > 130 ? 10 : 5;
        const Color centre = icon.GetPixel(cx, cy);
        EXPECT_NEAR(centre.red * 255, 52, 1);
        EXPECT_NEAR(centre.green * 255, 132, 1);
        EXPECT_NEAR(centre.blue * 255, 250, 1);
        EXPECT_EQ(centre.alpha, 1.0);
        const Color rim = icon.GetPixel(cx + radius - 1, cy);
        EXPECT_GT(rim.red, 0.9);
        EXPECT_GT(rim.alpha, 0.9);
        EXPECT_EQ(icon.GetPixel(cx + radius + 1, cy).alpha, 0.0);
        EXPECT_EQ(icon.GetPixel(0, 0).alpha, 0.0);
    }
}

TEST(EditorMarkerTest, OtherKindsHaveNoIconAndAreNeverHit) {
    Painter painter;
    // The valid kinds are 0 to 4, so these values lie just below, just above and far above the
    // range. Such a marker can still be constructed, centred and drawn.
    for (const int kind : {-1, 5, 99}) {
        EditorMarker marker(kind, &painter);
        EXPECT_EQ(marker.GetIcon(), nullptr);
        marker.SetCenter({10, 10});
        EXPECT_EQ(marker.GetSize(), Point());
        EXPECT_FALSE(marker.HitTest({10, 10}));
        marker.Draw();
    }
    // A valid kind is not enough: without a painter there is no icon, and the box stays empty.
    EditorMarker orphan(0, nullptr);
    EXPECT_EQ(orphan.GetIcon(), nullptr);
    EXPECT_TRUE(orphan.GetBox().IsEmpty());
}

TEST(EditorMarkerTest, KeepsItsPixelSizeAtEveryZoom) {
    PainterOnSurface canvas(64, 64, 1.0);
    EditorMarker marker(EditorMarker::RoundHandle, &canvas.painter);
    marker.SetCenter({20, 20});
    EXPECT_EQ(marker.GetSize(), Point(14, 20));
    // The box is the icon's area grown by 2 on each side: 20 - 7 - 2 = 11 and 20 - 10 - 2 = 8, up
    // to 29 and 32.
    EXPECT_EQ(marker.GetBox(), BoundingBox(11, 8, 29, 32));

    cairo_matrix_t zoom2;
    cairo_matrix_init_scale(&zoom2, 2, 2);
    canvas.painter.AttachTarget(canvas.surface, zoom2, nullptr);
    // Centred again after the matrix change so that the layout uses the new zoom. The size in
    // canvas units is halved, 14 / 2 by 20 / 2, which keeps it constant in device pixels.
    marker.SetCenter({20, 20});
    EXPECT_EQ(marker.GetSize(), Point(7, 10));
    marker.Draw();
    // Drawn at 14 x 20 device pixels around the device point (40, 40).
    EXPECT_EQ(PixelAt(canvas.surface, 40, 40), (Testing::Argb{255, 52, 132, 250}));
    // The icon reaches 10 device pixels above its centre, to y = 30, so y = 28 must stay
    // untouched.
    EXPECT_EQ(Testing::AlphaAt(canvas.surface, 40, 28), 0);
}

TEST(EditorMarkerTest, LaidOutBeforeThePainterHasAContextItUsesThePixelSize) {
    Painter painter;
    EditorMarker marker(EditorMarker::RoundHandle, &painter);
    // With no context there is no zoom to divide by, so one canvas unit counts as one pixel and
    // the marker can already be hit.
    marker.SetCenter({100, 100});
    EXPECT_EQ(marker.GetSize(), Point(14, 20));
    EXPECT_TRUE(marker.HitTest({100, 100}));
}

TEST(EditorMarkerTest, HitOnlyWhereTheIconIsOpaque) {
    PainterOnSurface canvas;
    EditorMarker marker(EditorMarker::RoundHandle, &canvas.painter);
    marker.SetCenter({30, 30});  // box (23, 20) to (37, 40)
    // The point minus the box's top left selects the icon pixel. (33, 30) reads pixel (10, 10), 3
    // right of the centre and inside the radius of 5. (30, 20.5) reads row 0, while the disc
    // starts near row 5. (37, 40) would read (14, 20), but the last pixel is (13, 19).
    EXPECT_TRUE(marker.HitTest({30, 30}));
    EXPECT_TRUE(marker.HitTest({33, 30}));
    EXPECT_FALSE(marker.HitTest({23.5, 20.5}));  // transparent corner inside the box
    EXPECT_FALSE(marker.HitTest({30, 20.5}));    // above the disc
    EXPECT_FALSE(marker.HitTest({37, 40}));      // the box's far edge reads past the icon
    EXPECT_FALSE(marker.HitTest({50, 30}));
}

TEST(ResizeHandlesTest, MarkersSitOnTheCornersAndMidpointsOfTheHandleBox) {
    Painter painter;
    TestBox box;
    box.SetMargin(5);
    box.CreateMarkers(&painter);
    box.PlaceBox({10, 20}, {110, 60});
    EXPECT_EQ(box.Box(), BoundingBox(5, 15, 115, 65));
    // PlaceBox only lays out the box and its markers; it does not report a resize.
    EXPECT_EQ(box.resizeCalls, 0);
    // Marker order is the four corners (top left, bottom left, top right, bottom right), then top,
    // left, right and bottom. The handle number is this index plus one. The midpoints come from
    // the handle box: (5 + 115) / 2 = 60 and (15 + 65) / 2 = 40.
    const Point centres[] = {{5, 15}, {5, 65}, {115, 15}, {115, 65}, {60, 15}, {5, 40}, {115, 40}, {60, 65}};
    for (int index = 0; index < RectangleResizeObject::kMarkerCount; ++index) {
        EXPECT_EQ(box.GetMarker(index)->GetCenter(), centres[index]) << index;
    }
    // The outermost marker centres are extended by half an icon, 7 by 10, and by the 2 units of
    // padding.
    EXPECT_EQ(box.GetMarkersBounds(), BoundingBox(5 - 7 - 2, 15 - 10 - 2, 115 + 7 + 2, 65 + 10 + 2));

    // Changing the margin keeps the inner rectangle and moves the handle box around it. Going from
    // 5 to 1 moves each side inwards by 4, so the left goes from 5 to 9.
    box.SetMargin(1);
    EXPECT_EQ(box.Box(), BoundingBox(9, 19, 111, 61));
    // NotifyResize takes handle box corners and removes the margin of 1 before it calls OnResize.
    ASSERT_TRUE(box.NotifyResize(box.GetTopLeft(), box.GetBottomRight()));
    EXPECT_EQ(box.resized, BoundingBox(10, 20, 110, 60));
}

TEST(ResizeHandlesTest, RecreatedMarkersAreLaidOutAtOnce) {
    Painter painter;
    TestBox box;
    box.CreateMarkers(&painter);
    box.PlaceBox({40, 40}, {80, 80});
    painter.SetDpi(144);
    // The new markers must pick up both the box placed earlier and the new DPI, without another
    // PlaceBox.
    box.CreateMarkers(&painter);
    EXPECT_EQ(box.GetMarker(3)->GetCenter(), Point(80, 80));
    EXPECT_EQ(box.GetMarker(3)->GetSize(), Point(28, 40));
    // A marker left without a position would sit at the origin and stretch the bounds to it. The
    // real bounds start at x = 40 - 14 - 2 = 24.
    EXPECT_FALSE(box.GetMarkersBounds().Contains({0, 0}));

    // A copy shares the markers until it makes its own.
    TestBox copy(box);
    EXPECT_EQ(copy.GetMarker(0), box.GetMarker(0));
    // Creating markers on the copy replaces only its own pointers, so the box it was copied from
    // keeps its markers.
    copy.CreateMarkers(&painter);
    EXPECT_NE(copy.GetMarker(0), box.GetMarker(0));
}

TEST(ResizeHandlesTest, CreationDragMakesTheCornerUnderThePointActive) {
    const struct {
        Point start, current;
        int handle;
    } cases[] = {
        {{10, 10}, {50, 60}, RectangleResizeObject::BottomRight},
        {{50, 10}, {10, 60}, RectangleResizeObject::BottomLeft},
        {{10, 60}, {50, 10}, RectangleResizeObject::TopRight},
        {{50, 60}, {10, 10}, RectangleResizeObject::TopLeft},
    };
    for (const auto& c : cases) {
        TestBox box;
        box.SetMargin(2);
        EXPECT_TRUE(box.SetRectByDrag(c.start, c.current));
        EXPECT_EQ(box.GetActiveHandle(), c.handle);
        // The corners are not sorted during a creation drag: the top left comes from the start
        // point and the bottom right from the current one. Dragging from (50, 10) to (10, 60) with
        // margin 2 gives (48, 8) and (12, 62), so left is greater than right and only the active
        // handle tells the direction.
        EXPECT_EQ(box.GetTopLeft(), c.start - 2);
        EXPECT_EQ(box.GetBottomRight(), c.current + 2);
        EXPECT_EQ(box.resizeCalls, 1);
    }
}

TEST(ResizeHandlesTest, TopLeftDraggedPastTheOppositeCornerBecomesBottomRight) {
    TestBox box;
    box.SetRect({0, 0}, {100, 50});
    box.Activate(RectangleResizeObject::TopLeft);
    // The point lies beyond the opposite corner (100, 50) on both axes. That corner becomes the
    // new top left, and the bottom right follows the point to (130, 80).
    box.DragActiveMarker({130, 80});
    EXPECT_EQ(box.GetActiveHandle(), RectangleResizeObject::BottomRight);
    EXPECT_EQ(box.Box(), BoundingBox(100, 50, 130, 80));
    // A second step must keep the same anchor and handle; flipping again here would make the box
    // jump during one continuous drag.
    box.DragActiveMarker({160, 90});
    EXPECT_EQ(box.GetActiveHandle(), RectangleResizeObject::BottomRight);
    EXPECT_EQ(box.Box(), BoundingBox(100, 50, 160, 90));
    EXPECT_EQ(box.resized, BoundingBox(100, 50, 160, 90));

    // With a minimum size the flipped box starts at that size.
    TestBox sized;
    sized.minimum = 10;
    sized.SetRect({0, 0}, {100, 50});
    sized.Activate(RectangleResizeObject::TopLeft);
    // The same point as above, but the box ends at 100 + 10 and 50 + 10 and does not reach (130,
    // 80) in this step.
    sized.DragActiveMarker({130, 80});
    EXPECT_EQ(sized.GetActiveHandle(), RectangleResizeObject::BottomRight);
    EXPECT_EQ(sized.Box(), BoundingBox(100, 50, 110, 60));
}

TEST(ResizeHandlesTest, TopHandleDraggedFarSidewaysTurnsTheBox) {
    TestBox box;
    box.SetRect({0, 0}, {100, 40});
    box.Activate(RectangleResizeObject::Top);
    // The turn happens once the point is farther past the side than the box is high: -50 is below
    // 0 - 40. The left side then stays at 10 in this step and does not follow the point to -50.
    box.DragActiveMarker({-50, 0});
    EXPECT_EQ(box.GetActiveHandle(), RectangleResizeObject::Left);
    // 40 x 100, right side on the old centre line, centred on the old bottom.
    EXPECT_EQ(box.Box(), BoundingBox(10, -10, 50, 90));
}

// Corner handles flip on each axis on which the point passes the opposite side, and the box is
// mirrored there at full size: handle 1 at (50, 60) passes only the bottom, 40, and becomes handle
// 2 on (0, 40) to (100, 80). Side handles flip the same way on their own axis. They also turn the
// box when the point leaves it sideways by more than its extent along their axis: handle 5 turns
// at x = -41 but not at -40, and handle 6 turns at y = 141, past 40 + 100.
TEST(ResizeHandlesTest, HandleFlipsFollowTheirTable) {
    // The box (0, 0) to (100, 40): w 100, h 40, centre (50, 20).
    const struct {
        int handle;
        Point point;
        int newHandle;
        BoundingBox box;
    } cases[] = {
        {1, {50, 60}, 2, {0, 40, 100, 80}},      {1, {120, 20}, 3, {100, 0, 200, 40}},
        {1, {120, 60}, 4, {100, 40, 200, 80}},   {1, {50, 20}, 1, {0, 0, 100, 40}},
        {2, {50, -5}, 1, {0, -40, 100, 0}},      {2, {120, -5}, 3, {100, -40, 200, 0}},
        {2, {120, 20}, 4, {100, 0, 200, 40}},    {3, {-5, 20}, 1, {-100, 0, 0, 40}},
        {3, {50, 60}, 4, {0, 40, 100, 80}},      {3, {-5, 60}, 2, {-100, 40, 0, 80}},
        {4, {50, -5}, 3, {0, -40, 100, 0}},      {4, {-5, -5}, 1, {-100, -40, 0, 0}},
        {4, {-5, 20}, 2, {-100, 0, 0, 40}},      {5, {50, 60}, 8, {0, 40, 100, 80}},
        {5, {-41, 20}, 6, {10, -10, 50, 90}},    {5, {141, 20}, 7, {50, -10, 90, 90}},
        {5, {-40, 20}, 5, {0, 0, 100, 40}},      {6, {120, 20}, 7, {100, 0, 200, 40}},
        {6, {50, -101}, 5, {80, -80, 120, 20}},  {6, {50, 141}, 8, {80, 20, 120, 120}},
        {7, {-5, 20}, 6, {-100, 0, 0, 40}},      {7, {50, -101}, 5, {-20, -80, 20, 20}},
        {7, {50, 141}, 8, {-20, 20, 20, 120}},   {8, {50, -5}, 5, {0, -40, 100, 0}},
        {8, {-41, 20}, 6, {10, -50, 50, 50}},    {8, {141, 20}, 7, {50, -50, 90, 50}},
    };
    for (const auto& c : cases) {
        TestBox box;
        box.PlaceBox({0, 0}, {100, 40});
        box.Activate(c.handle);
        // Called directly, not through DragActiveMarker, so the result is the flipped box before a
        // side is moved to the point.
        box.UpdateActiveHandle(c.point);
        EXPECT_EQ(box.GetActiveHandle(), c.newHandle) << c.handle << " at " << c.point.x << "," << c.point.y;
        EXPECT_EQ(box.Box(), c.box) << c.handle << " at " << c.point.x << "," << c.point.y;
    }
}

TEST(ResizeHandlesTest, MinimumSizeMovesTheDraggedSide) {
    TestBox box;
    box.minimum = 16;
    box.SetRect({0, 0}, {100, 100});
    box.Activate(RectangleResizeObject::BottomRight);
    // The side opposite the handle holds still. The dragged corner would leave a 5 x 5 box, so it
    // is pushed back out to 0 + 16.
    box.DragActiveMarker({5, 5});
    EXPECT_EQ(box.Box(), BoundingBox(0, 0, 16, 16));
    // Set again because the previous drag shrank the box to 16 x 16.
    box.SetRect({0, 0}, {100, 100});
    box.Activate(RectangleResizeObject::TopLeft);
    // Here the bottom right is the anchor, so the top left stops at 100 - 16 = 84. The point has
    // not passed 100, so the handle does not flip.
    box.DragActiveMarker({95, 95});
    EXPECT_EQ(box.Box(), BoundingBox(84, 84, 100, 100));
    EXPECT_EQ(box.GetActiveHandle(), RectangleResizeObject::TopLeft);
}

// A side handle sets the length and the other dimension grows around the box's centre: Right at x
// = 100 gives height 100 around y = 25, so -25 to 75. A corner keeps the opposite corner:
// BottomRight at (120, 60) takes the width, 120, for both sides. TopLeft at (-20, 30) is also 120
// wide, so its top goes to 50 - 120 = -70.
TEST(ResizeHandlesTest, SquareConstraint) {
    const struct {
        int handle;
        Point point;
        bool shift;
        BoundingBox box;
    } cases[] = {
        {RectangleResizeObject::Right, {100, 25}, false, {0, -25, 100, 75}},   // centred on the old centre
        {RectangleResizeObject::Bottom, {50, 80}, false, {10, 0, 90, 80}},      // top kept
        {RectangleResizeObject::BottomRight, {120, 60}, false, {0, 0, 120, 120}},
        {RectangleResizeObject::TopLeft, {-20, 30}, true, {-20, -70, 100, 50}},  // the top moves
    };
    for (const auto& c : cases) {
        TestBox box;
        box.SetRect({0, 0}, {100, 50});
        // Each row turns on exactly one of the two switches, which shows that either alone makes
        // the box square.
        box.SetKeepSquare(!c.shift);
        box.SetShiftHeld(c.shift);
        box.Activate(c.handle);
        box.DragActiveMarker(c.point);
        EXPECT_EQ(box.Box(), c.box) << c.handle;
    }
}

// One step is a quarter of the native size in whole pixels: 400 x 200 gives 100 x 50. A corner
// uses one step count for both axes to keep the proportions: a width of 230 is 2.3 steps, so k = 2
// and the box is 200 x 100. A native width of 3 gives 3 / 4 = 0, so x has no step while y still
// snaps from 40 to 50. A native width of 0 turns snapping off for both axes.
TEST(ResizeHandlesTest, NativeStepsSnapToQuartersOfTheNativeSize) {
    const struct {
        int nativeWidth, nativeHeight;
        int handle;
        Point point;
        BoundingBox box;
    } cases[] = {
        {400, 200, RectangleResizeObject::BottomRight, {230, 40}, {0, 0, 200, 100}},  // k = 2
        {400, 200, RectangleResizeObject::TopLeft, {170, 260}, {200, 250, 300, 300}},  // from (300, 300)
        {400, 200, RectangleResizeObject::Right, {230, 40}, {0, 0, 200, 300}},  // only its own side
        {400, 200, RectangleResizeObject::Bottom, {20, 20}, {0, 0, 300, 50}},   // at least one step
        {3, 200, RectangleResizeObject::BottomRight, {230, 40}, {0, 0, 230, 50}},  // no x step: x kept
        {2, 3, RectangleResizeObject::BottomRight, {230, 40}, {0, 0, 230, 40}},    // no steps at all
        {0, 200, RectangleResizeObject::BottomRight, {230, 40}, {0, 0, 230, 40}},
    };
    for (const auto& c : cases) {
        TestBox box;
        box.SetRect({0, 0}, {300, 300});
        box.SetNativeSteps(true);
        // Set after SetNativeSteps and still effective, since the native size is asked for during
        // the drag.
        box.nativeWidth = c.nativeWidth;
        box.nativeHeight = c.nativeHeight;
        box.Activate(c.handle);
        box.DragActiveMarker(c.point);
        EXPECT_EQ(box.Box(), c.box) << c.nativeWidth << "x" << c.nativeHeight << " handle " << c.handle;
    }
}

TEST(ResizeHandlesTest, HitsAndCursorsOfTheHandles) {
    Painter painter;
    TestBox box;
    box.CreateMarkers(&painter);
    box.PlaceBox({0, 0}, {100, 60});
    const struct {
        Point point;
        int handle;
        int cursor;
    } cases[] = {
        {{0, 0}, 1, CursorKind::SizeNorthWestSouthEast}, {{0, 60}, 2, CursorKind::SizeNorthEastSouthWest},
        {{100, 0}, 3, CursorKind::SizeNorthEastSouthWest}, {{100, 60}, 4, CursorKind::SizeNorthWestSouthEast},
        {{50, 0}, 5, CursorKind::SizeNorthSouth},          {{0, 30}, 6, CursorKind::SizeWestEast},
        {{100, 30}, 7, CursorKind::SizeWestEast},          {{50, 60}, 8, CursorKind::SizeNorthSouth},
    };
    for (const auto& c : cases) {
        int cursor = -1;
        // Asking for the cursor must not activate a handle, or merely hovering would start a drag.
        // Only HitTestMarkers below does that.
        EXPECT_TRUE(box.GetResizeCursor(c.point, cursor));
        EXPECT_EQ(cursor, c.cursor) << c.handle;
        EXPECT_FALSE(box.HasActiveHandle());
        ASSERT_TRUE(box.HitTestMarkers(c.point));
        EXPECT_EQ(box.GetActiveHandle(), c.handle);
        // An active handle decides the cursor by itself, so one left over would give the next case
        // the wrong cursor.
        box.ClearActiveHandle();
    }
    int cursor = -1;
    // The middle of the box is away from all markers, so no handle becomes active and the drag on
    // the last of these lines has nothing to move.
    EXPECT_FALSE(box.GetResizeCursor({50, 30}, cursor));
    EXPECT_FALSE(box.HitTestMarkers({50, 30}));
    EXPECT_FALSE(box.DragActiveMarker({50, 30}));
    // During a drag the active handle gives the cursor wherever the point is.
    box.HitTestMarkers({50, 0});
    EXPECT_TRUE(box.GetResizeCursor({50, 30}, cursor));
    EXPECT_EQ(cursor, CursorKind::SizeNorthSouth);
}

}  // namespace
}  // namespace CairoEditor
