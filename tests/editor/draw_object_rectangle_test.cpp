// The rectangle and the circle: minimum sizes, the width change recorded as
// one undoable change, outline-only hit tests, the square option, cursors
// and clones.

#include "editor/draw_object_circle.h"
#include "editor/draw_object_rectangle.h"
#include "editor/callback_interface.h"
#include "editor/painter.h"
#include "box_test_support.h"
#include "painter_test_support.h"
#include "support/fake_options.h"
#include "support/recording_changes_recorder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace CairoEditor {
namespace {

using namespace Testing;

// The drag covers 2 by 1, so both sides have to grow while the first corner stays put. At the
// default width of 5 a sharp rectangle needs 5 + 1 = 6, and a rounding of 1 adds 2 x 5 x 1, which
// makes 16.
TEST(DrawObjectRectangleTest, TinyDragsGrowToTheMinimumSize) {
    struct Case {
        const char* name;
        bool circle;
        bool rounded;
        double side;
    };
    const Case cases[] = {
        {"rounded rectangle", false, true, 16.0},
        {"sharp rectangle", false, false, 6.0},
        {"circle", true, false, 11.0},
    };
    Painter painter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapOptions options;
        options.bools["round"] = c.rounded;
        std::shared_ptr<DrawObject> object;
        if (c.circle) object = std::make_shared<DrawObjectCircle>(&options, &painter, Point(10, 10), Point(12, 11));
        else object = std::make_shared<DrawObjectRectangle>(&options, &painter, Point(10, 10), Point(12, 11));
        const std::vector<Point> points = object->GetControlPoints();
        EXPECT_EQ(points[0], Point(10, 10));
        EXPECT_EQ(points[1], Point(10 + c.side, 10 + c.side));
        // The bounds equal the box from the control points with nothing added for the width,
        // unlike those of a stroke that runs along its points.
        EXPECT_EQ(object->GetBounds(), BoundingBox(10, 10, 10 + c.side, 10 + c.side));
    }
}

// The corner radius is the width times the rounding, 3 x 2 = 6. The rounding may be a number, as
// here, or a bool, as in the size test above.
TEST(DrawObjectRectangleTest, ConstructorTakesTheDefaultOptions) {
    Painter painter;
    MapOptions options;
    options.ints["width"] = 3;
    options.ints["round"] = 2;
    options.colors["color"] = Color(1, 0, 0, 1);
    DrawObjectRectangle rectangle(&options, &painter, {0, 0}, {100, 100});
    int width = 0, round = 0;
    Color color;
    ASSERT_TRUE(rectangle.GetOption("width", width));
    ASSERT_TRUE(rectangle.GetOption("round", round));
    ASSERT_TRUE(rectangle.GetOption("color", color));
    EXPECT_EQ(width, 3);
    EXPECT_EQ(round, 2);
    EXPECT_EQ(color, Color(1, 0, 0, 1));
    EXPECT_EQ(rectangle.GetCornerRadius(), 6);
    EXPECT_EQ(rectangle.GetTypeName(), "rectangle");
    // Keys of other kinds are not the rectangle's.
    bool circle = false;
    // An unknown key has to return false, so that a caller can tell an option that was not applied
    // from one that was.
    EXPECT_FALSE(rectangle.GetOption("circle", circle));
    EXPECT_FALSE(rectangle.SetOption("font", "Sans"));
}

// The box is 20 wide, enough for the default width of 5, which needs 16. A width of 10 needs 31,
// so the far corner moves from 30 to 41. The old and new boxes are reported as a pair because the
// growth changes the geometry, and undo must be able to take it back.
TEST(DrawObjectRectangleTest, RaisingTheWidthGrowsASmallBoxAsOneRecordedChange) {
    Painter painter;
    DrawObjectRectangle rectangle(nullptr, &painter, {10, 10}, {30, 30});
    RecordingChangesRecorder recorder;
    rectangle.SetChangesRecorder(&recorder);
    ASSERT_TRUE(rectangle.SetOption("width", 10));
    // 10 + 1 + 2 x 10 x 1
    EXPECT_EQ(rectangle.GetControlPoints(), (std::vector<Point>{{10, 10}, {41, 41}}));
    ASSERT_EQ(recorder.reports.size(), 2u);
    EXPECT_TRUE(recorder.reports[0].begin);
    EXPECT_EQ(recorder.reports[0].points, (std::vector<Point>{{10, 10}, {30, 30}}));
    EXPECT_EQ(recorder.reports[1].points, rectangle.GetControlPoints());
    EXPECT_EQ(recorder.reports[1].reason, DrawObject::WidthChange);
    EXPECT_TRUE(rectangle.IsChanged());
}

// The radius would be 5 x 2^30, more than an int can hold, so it stops at INT_MAX. The minimum
// size is a double and keeps the full value.
TEST(DrawObjectRectangleTest, HugeRoundingDoesNotOverflowTheRadius) {
    Painter painter;
    DrawObjectRectangle rectangle(nullptr, &painter, {0, 0}, {10, 10});
    ASSERT_TRUE(rectangle.SetOption("round", 1 << 30));
    EXPECT_EQ(rectangle.GetCornerRadius(), INT_MAX);
    EXPECT_DOUBLE_EQ(rectangle.GetMinimumSize(), 6.0 + 10.0 * (1 << 30));
}

// After drawing, the middle no longer counts and objects behind it can be reached. The point at y
// 12 is 2 inside the top edge and on the stroke, the one at y 5 is 5 outside the box.
TEST(DrawObjectRectangleTest, OnlyTheDrawnOutlineIsHit) {
    PainterOnSurface target(120, 120);
    for (bool circle : {false, true}) {
        SCOPED_TRACE(circle ? "circle" : "rectangle");
        std::shared_ptr<DrawObject> object;
        if (circle) object = std::make_shared<DrawObjectCircle>(nullptr, &target.painter, Point(10, 10), Point(110, 110));
        else object = std::make_shared<DrawObjectRectangle>(nullptr, &target.painter, Point(10, 10), Point(110, 110));
        // Before the first drawing the box stands in for the outline.
        EXPECT_TRUE(object->HitTest({60, 60}));
        object->Draw();
        EXPECT_FALSE(object->HitTest({60, 60}));
        EXPECT_TRUE(object->HitTest({60, 12}));
        EXPECT_FALSE(object->HitTest({60, 5}));
        EXPECT_TRUE(target.ContextIsSound());
    }
}

TEST(DrawObjectRectangleTest, APreviewIsDrawnTranslucent) {
    PainterOnSurface target(40, 40);
    DrawObjectRectangle rectangle(nullptr, &target.painter, {0, 0}, {40, 40});
    // Sharp corners give a straight left edge, and the rectangle fills the whole surface. The
    // pixel at x 2 then lies well within the edge stroke, away from its blurred borders.
    rectangle.SetOption("round", false);
    rectangle.SetPreview(true);
    rectangle.Draw();
    EXPECT_NEAR(AlphaAt(target.surface, 2, 20), 0.7 * 255, 1.0);
    Color color;
    rectangle.GetOption("color", color);
    EXPECT_EQ(color.alpha, 1.0);
}

// The longer side wins: 100 by 40 becomes 100 by 100, with the first corner kept. It happens
// inside SetOption, without waiting for a drag.
TEST(DrawObjectCircleTest, TurningCircleOnMakesTheBoxSquareAtOnce) {
    Painter painter;
    DrawObjectCircle circle(nullptr, &painter, {0, 0}, {100, 40});
    ASSERT_TRUE(circle.SetOption("circle", true));
    EXPECT_EQ(circle.GetControlPoints(), (std::vector<Point>{{0, 0}, {100, 100}}));
    bool value = false;
    ASSERT_TRUE(circle.GetOption("circle", value));
    EXPECT_TRUE(value);
    EXPECT_EQ(circle.GetTypeName(), "circle");
}

// The rule holds in the constructor and again on every move: 50 by 20 becomes 50 by 50, then 80 by
// 30 becomes 80 by 80. No Shift key is involved.
TEST(DrawObjectCircleTest, TheCircleOptionKeepsTheCreationDragSquare) {
    Painter painter;
    MapOptions options;
    options.bools["circle"] = true;
    DrawObjectCircle circle(&options, &painter, {0, 0}, {50, 20});
    EXPECT_EQ(circle.GetControlPoints(), (std::vector<Point>{{0, 0}, {50, 50}}));
    circle.OnMouseEvent(MoveTo({80, 30}));
    EXPECT_EQ(circle.GetControlPoints(), (std::vector<Point>{{0, 0}, {80, 80}}));
}

// The release ends the creation drag first, so what follows depends on the state alone. In the
// Normal state even the corner where a handle would be sets no cursor.
TEST(DrawObjectRectangleTest, HandlesDragAndSetTheCursorOnlyWhileSelected) {
    Painter painter;
    CursorRecorder cursors;
    painter.SetCursorProvider(&cursors);
    DrawObjectRectangle rectangle(nullptr, &painter, {10, 10}, {110, 60});
    rectangle.OnMouseEvent(Release({110, 60}));
    rectangle.SetState(DrawObject::Normal);
    EXPECT_FALSE(rectangle.UpdateCursor({110, 60}));
    EXPECT_TRUE(cursors.cursors.empty());

    rectangle.SetState(DrawObject::Selected);
    EXPECT_TRUE(rectangle.UpdateCursor({110, 60}));
    // The middle counts as the body here because the rectangle has never been drawn, so its whole
    // box is the hit area.
    EXPECT_TRUE(rectangle.UpdateCursor({60, 35}));
    EXPECT_FALSE(rectangle.UpdateCursor({300, 300}));
    // The call at (300, 300) added nothing, so a miss leaves the cursor to whoever handles it
    // next.
    EXPECT_EQ(cursors.cursors, (std::vector<int>{CursorKind::SizeNorthWestSouthEast, CursorKind::MoveOver}));

    RecordingChangesRecorder recorder;
    rectangle.SetChangesRecorder(&recorder);
    ASSERT_TRUE(rectangle.OnMouseEvent(Press({110, 35})));  // right handle
    // The right handle moves one side. The pointer's y of 80 is ignored, so the box widens to 150
    // and its bottom stays at 60.
    rectangle.OnMouseEvent(MoveTo({150, 80}));
    rectangle.OnMouseEvent(Release({150, 80}));
    EXPECT_EQ(rectangle.GetControlPoints(), (std::vector<Point>{{10, 10}, {150, 60}}));
    EXPECT_FALSE(rectangle.HasActiveHandle());
    ASSERT_EQ(recorder.reports.size(), 2u);
    EXPECT_EQ(recorder.reports[1].reason, DrawObject::MouseDrag);
    // The selected box's dirty area holds its handles.
    EXPECT_LT(rectangle.GetDirtyBounds().left, 10);
    EXPECT_GT(rectangle.GetDirtyBounds().right, 150);
}

// The press at (60, 30) is in the middle, which counts as a hit just because no drawing has
// replaced the box by its outline. The pointer travels (10, 5), and so does the box.
TEST(DrawObjectRectangleTest, BodyDragsAndArrowKeysMoveTheBox) {
    Painter painter;
    DrawObjectRectangle rectangle(nullptr, &painter, {10, 10}, {110, 60});
    rectangle.SetState(DrawObject::Selected);
    ASSERT_TRUE(rectangle.OnMouseEvent(Press({60, 30})));
    rectangle.OnMouseEvent(MoveTo({70, 35}));
    rectangle.OnMouseEvent(Release({70, 35}));
    EXPECT_EQ(rectangle.GetControlPoints(), (std::vector<Point>{{20, 15}, {120, 65}}));
    EXPECT_TRUE(rectangle.OnKeyboardEvent(KeyDown(KeyCode::Left, ModifierKey::Shift)));
    // Left with Shift moves by 4, from 20 to 16.
    EXPECT_EQ(rectangle.GetBounds(), BoundingBox(16, 15, 116, 65));
    // The Shift key is the object's: its release only ends the square drag.
    EXPECT_TRUE(rectangle.OnKeyboardEvent(KeyUp(KeyCode::Shift)));
    // No handle is being dragged, so pressing Shift must not square the 100 by 50 box.
    EXPECT_TRUE(rectangle.OnKeyboardEvent(KeyDown(KeyCode::Shift)));
    EXPECT_EQ(rectangle.GetBounds(), BoundingBox(16, 15, 116, 65));
}

// With Shift the creation drag takes the longer side, 100. Setting the rounding afterwards makes
// the object check its size again, which would show a square mode left on: 100 by 50 would turn
// into 100 by 100. A rounding of 2 needs just 5 + 1 + 20 = 26, so the minimum size does not
// interfere.
TEST(DrawObjectRectangleTest, ShiftKeepsAHandleDragSquareUntilItIsReleased) {
    Painter painter;
    DrawObjectRectangle rectangle(nullptr, &painter, {0, 0}, {40, 40});
    rectangle.OnMouseEvent(MoveTo({100, 50}, ModifierKey::Shift));
    EXPECT_EQ(rectangle.GetControlPoints(), (std::vector<Point>{{0, 0}, {100, 100}}));
    rectangle.OnMouseEvent(Release({100, 50}, ModifierKey::Shift));
    rectangle.OnKeyboardEvent(KeyUp(KeyCode::Shift));
    rectangle.SetControlPoints({{0, 0}, {100, 50}});
    rectangle.SetOption("round", 2);
    EXPECT_EQ(rectangle.GetControlPoints(), (std::vector<Point>{{0, 0}, {100, 50}}));
}

// The markers must be different objects at the same places. If they were shared, moving the copy
// would drag the original's handles along. The recorder stays behind, so edits of the copy are not
// reported to it.
TEST(DrawObjectRectangleTest, AClonesKeepsStateAndStyleWithNewMarkers) {
    Painter painter;
    DrawObjectCircle circle(nullptr, &painter, {0, 0}, {60, 30});
    circle.SetOption("width", 7);
    circle.SetState(DrawObject::Selected);
    RecordingChangesRecorder recorder;
    circle.SetChangesRecorder(&recorder);
    const auto copy = std::dynamic_pointer_cast<DrawObjectCircle>(circle.Clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetState(), DrawObject::Selected);
    EXPECT_EQ(copy->GetControlPoints(), circle.GetControlPoints());
    EXPECT_EQ(copy->GetChangesRecorder(), nullptr);
    int width = 0;
    copy->GetOption("width", width);
    EXPECT_EQ(width, 7);
    for (int i = 0; i < RectangleResizeObject::kMarkerCount; ++i) {
        EXPECT_NE(copy->GetMarker(i), circle.GetMarker(i));
        EXPECT_EQ(copy->GetMarker(i)->GetCenter(), circle.GetMarker(i)->GetCenter());
    }
}

}  // namespace
}  // namespace CairoEditor

namespace CairoEditor {
namespace {

// Marker 0 is the top left one. Its replacement has to be put back on the corner, and the object
// marked as changed so that it is drawn again.
TEST(DrawObjectRectangleTest, ADensityChangeGivesNewHandlesOnTheBox) {
    Painter painter;
    DrawObjectRectangle rectangle(nullptr, &painter, {10, 10}, {110, 60});
    const auto before = rectangle.GetMarker(0);
    rectangle.ClearChanged();
    rectangle.OnDpiChanged();
    EXPECT_NE(rectangle.GetMarker(0), before);
    EXPECT_EQ(rectangle.GetMarker(0)->GetCenter(), Point(10, 10));
    EXPECT_TRUE(rectangle.IsChanged());
}

// Kind 0 is a circle, 1 a rectangle with its default rounding and 2 one with sharp corners, so
// every width meets all three outlines.
TEST(DrawObjectRectangleTest, StrayWidthsNeverBreakThePainter) {
    Testing::PainterOnSurface target(64, 64);
    for (int width : {-5, 0, 1, 1 << 20, INT_MAX}) {
        for (int kind = 0; kind < 3; ++kind) {
            SCOPED_TRACE(testing::Message() << "width " << width << " kind " << kind);
            std::shared_ptr<DrawObject> object;
            if (kind == 0) object = std::make_shared<DrawObjectCircle>(nullptr, &target.painter, Point(5, 5), Point(50, 40));
            else object = std::make_shared<DrawObjectRectangle>(nullptr, &target.painter, Point(5, 5), Point(50, 40));
            if (kind == 2) object->SetOption("round", false);
            // The result is ignored, because a refused width is as good as an accepted one here.
            // What counts is that drawing and hit testing leave the context usable and that the
            // minimum size for INT_MAX keeps the box finite.
            object->SetOption("width", width);
            object->Draw();
            object->HitTest({20, 20});
            EXPECT_TRUE(target.ContextIsSound());
            const BoundingBox bounds = object->GetBounds();
            EXPECT_TRUE(std::isfinite(bounds.right) && std::isfinite(bounds.bottom));
        }
    }
}

}  // namespace
}  // namespace CairoEditor
