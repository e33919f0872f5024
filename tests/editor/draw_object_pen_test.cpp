/*
 * Exercises a freehand stroke from its creation drag to resizing, moving, undo, cloning and
 * drawing. The pen keeps the recorded points apart from the scaled ones: leaving the creation drag
 * freezes the recorded points, and a resize maps them into the new box. Handles sit on the stroke
 * box widened by half the width. Hit tests work on the stroke as last drawn, so a pen has to be
 * drawn before it can be hit or pressed, and the Stroke helper therefore drags, releases, selects
 * and draws in that order.
 */
#include "editor/draw_object_pen.h"

#include "editor/callback_interface.h"
#include "painter_test_support.h"
#include "support/fake_options.h"
#include "support/recording_changes_recorder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

namespace CairoEditor {
namespace {

using Testing::AlphaAt;
using Testing::MapOptions;
using Testing::PainterOnSurface;
using Testing::RecordingChangesRecorder;

MouseEvent Mouse(int type, Point p, int modifiers = 0) { return MouseEvent(MouseButton::Left, type, p, modifiers); }

// Keeps the whole sequence of kinds, so a test can also see that a call which set no cursor added
// nothing.
class RecordingCursor : public Painter::CursorProvider {
public:
    void GetCursor(int kind) override { kinds.push_back(kind); }
    std::vector<int> kinds;
};

// A 200 x 200 surface at zoom 1 and pens drawn on it.
class PenTest : public ::testing::Test {
protected:
    PenTest() { target.painter.SetCursorProvider(&cursor); }

    // A stroke dragged out through the points and finished by selecting it.
    std::unique_ptr<DrawObjectPen> Stroke(const std::vector<Point>& path, int width = 20) {
        MapOptions options;
        options.ints["width"] = width;
        auto pen = std::make_unique<DrawObjectPen>(&options, &target.painter, path[0], path[1]);
        for (std::size_t index = 2; index < path.size(); ++index) {
            pen->OnMouseEvent(Mouse(MouseEventType::Move, path[index]));
        }
        pen->OnMouseEvent(Mouse(MouseEventType::Release, path.back()));
        // Selecting freezes the recorded points and puts the handles in use. The drawing that
        // follows is what later hit tests and presses on the stroke rely on.
        pen->SetState(DrawObject::Selected);
        pen->Draw();
        return pen;
    }

    // Drags the handle under from to to, as one press, move and release.
    static void DragHandle(DrawObjectPen& pen, Point from, Point to) {
        ASSERT_TRUE(pen.OnMouseEvent(Mouse(MouseEventType::Press, from)));
        ASSERT_TRUE(pen.HasActiveHandle());
        pen.OnMouseEvent(Mouse(MouseEventType::Move, to));
        pen.OnMouseEvent(Mouse(MouseEventType::Release, to));
    }

    PainterOnSurface target{200, 200};
    RecordingCursor cursor;
};

// The margin is half the width: 10 for the default width of 20, and 15 for 30.
TEST_F(PenTest, TakesItsStyleFromTheOptionsOrKeepsItsOwn) {
    DrawObjectPen plain(nullptr, &target.painter, {10, 10}, {30, 40});
    EXPECT_EQ(plain.GetTypeName(), "pen");
    EXPECT_EQ(plain.GetWidth(), 20);
    EXPECT_EQ(plain.GetColor(), Color(0, 1, 0, 0.3));
    EXPECT_EQ(plain.GetMargin(), 10.0);

    MapOptions options;
    options.ints["width"] = 30;
    options.colors["color"] = Color(1, 0, 0, 0.5);
    DrawObjectPen styled(&options, &target.painter, {10, 10}, {30, 40});
    EXPECT_EQ(styled.GetWidth(), 30);
    EXPECT_EQ(styled.GetColor(), Color(1, 0, 0, 0.5));
    // The margin follows the width read from the options.
    EXPECT_EQ(styled.GetMargin(), 15.0);
    int width = 0;
    Color color;
    EXPECT_TRUE(styled.GetOption("width", width));
    EXPECT_TRUE(styled.GetOption("color", color));
    EXPECT_EQ(width, 30);
    EXPECT_EQ(color, Color(1, 0, 0, 0.5));
}

// The width is 20, so paint reaches 10 from the segment: x 45 is 5 before the start and covered by
// the round cap, y 115 is 15 away and empty.
TEST_F(PenTest, AClickWithoutMovementStrokesFromTheFirstToTheSecondPoint) {
    DrawObjectPen pen(nullptr, &target.painter, {50, 100}, {150, 100});
    pen.OnMouseEvent(Mouse(MouseEventType::Release, {150, 100}));
    pen.SetState(DrawObject::Selected);
    pen.Draw();
    EXPECT_EQ(pen.GetBasePoints(), (std::vector<Point>{{50, 100}, {150, 100}}));
    // Translucent green on the segment, round beyond its ends, nothing aside.
    EXPECT_GT(AlphaAt(target.surface, 100, 100), 0);
    EXPECT_GT(AlphaAt(target.surface, 45, 100), 0);
    EXPECT_GT(AlphaAt(target.surface, 100, 108), 0);
    EXPECT_EQ(AlphaAt(target.surface, 100, 115), 0);
    EXPECT_EQ(AlphaAt(target.surface, 30, 100), 0);
    // The stroke box grew to the smallest handle box, downwards.
    EXPECT_EQ(pen.GetBounds(), BoundingBox(40, 90, 160, 130));
}

// GetPoints leaves out the start point. It holds the constructor's second point and then the five
// moves, repeated positions included, which makes six.
TEST_F(PenTest, EveryMoveOfTheCreationDragBecomesAPointWithoutSmoothing) {
    DrawObjectPen pen(nullptr, &target.painter, {10, 10}, {11, 10});
    const std::vector<Point> moves{{11, 10}, {11.5, 10.2}, {11.5, 10.2}, {60, 70}, {40, 30}};
    for (const Point& p : moves) EXPECT_TRUE(pen.OnMouseEvent(Mouse(MouseEventType::Move, p)));
    std::vector<Point> expected{{11, 10}};
    expected.insert(expected.end(), moves.begin(), moves.end());
    EXPECT_EQ(pen.GetPoints(), expected);
    // The release adds nothing; the stroke box holds every point.
    pen.OnMouseEvent(Mouse(MouseEventType::Release, {100, 100}));
    EXPECT_EQ(pen.GetPoints().size(), expected.size());
    EXPECT_EQ(pen.GetStrokeBox().topLeft, Point(10, 10));
    EXPECT_EQ(pen.GetStrokeBox().bottomRight, Point(60, 70));
}

// Leaving the Creating state has to end the drag by itself. Otherwise the next hover would still
// be taken as drawing and would add a point at (150, 150).
TEST_F(PenTest, FinishingFreezesTheStrokeAndEndsTheCreationDrag) {
    DrawObjectPen pen(nullptr, &target.painter, {20, 20}, {60, 20});
    pen.OnMouseEvent(Mouse(MouseEventType::Move, {60, 60}));
    // The editor selects a click-made stroke without a release reaching it.
    ASSERT_TRUE(pen.SetState(DrawObject::Selected));
    EXPECT_EQ(pen.GetBasePoints(), (std::vector<Point>{{20, 20}, {60, 20}, {60, 60}}));
    EXPECT_EQ(pen.GetScaledPoints(), pen.GetBasePoints());
    EXPECT_EQ(pen.GetBaseBox().bottomRight, Point(60, 60));
    EXPECT_EQ(pen.GetPenDragMode(), DrawObjectPen::DragNothing);
    // Hovering over the finished stroke neither adds points nor grows it.
    pen.OnMouseEvent(Mouse(MouseEventType::Move, {150, 150}));
    // Two points and not three, because the start point is kept apart while GetBasePoints includes
    // it.
    EXPECT_EQ(pen.GetPoints().size(), 2u);
    EXPECT_EQ(pen.GetStrokeBox().bottomRight, Point(60, 60));
}

// The copy is made while the drag is running, so it could carry the drag mode along. Going to
// Normal and back to Selected must clear it in both pens, or the move below would shift them.
TEST_F(PenTest, AStateChangeEndsABodyDragAndACopyTakenMidDragStaysPut) {
    auto pen = Stroke({{20, 20}, {60, 20}, {60, 60}});
    ASSERT_TRUE(pen->OnMouseEvent(Mouse(MouseEventType::Press, {40, 20})));
    auto copy = std::static_pointer_cast<DrawObjectPen>(pen->Clone());
    copy->SetState(DrawObject::Normal);
    copy->SetState(DrawObject::Selected);
    pen->SetState(DrawObject::Normal);
    pen->SetState(DrawObject::Selected);
    for (DrawObjectPen* each : {pen.get(), copy.get()}) {
        each->OnMouseEvent(Mouse(MouseEventType::Move, {80, 90}));
        EXPECT_EQ(each->GetPenDragMode(), DrawObjectPen::DragNothing);
        EXPECT_EQ(each->GetStartPoint(), Point(20, 20));
    }
}

// The width is 10, so the hit reaches 5 from the path. The point (123, 123) lies about 4.24 from
// the corner at (120, 120) and is still inside the round join.
TEST_F(PenTest, TheHitAreaIsTheStrokeAtItsFullWidth) {
    auto loop = Stroke({{20, 20}, {120, 20}, {120, 120}, {20, 120}, {20, 20}}, 10);
    const struct {
        Point point;
        bool hit;
    } cases[] = {
        {{70, 20}, true},   {{70, 24}, true},  {{70, 27}, false},  // half the width either side
        {{20, 70}, true},   {{70, 70}, false},                     // inside the loop is no hit
        {{123, 123}, true}, {{140, 140}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(loop->HitTest(c.point), c.hit) << c.point.x << ", " << c.point.y;
}

// The test points lie beyond the ends: 44 is 6 before the start and within the radius of 10, 39 is
// 11 before it. With the context's own square caps and width of 1 the first two would be missed,
// so the hit test has to set the pen's line style itself.
TEST_F(PenTest, TheRoundEndsAreHitWhateverCapsTheContextWasLeftWith) {
    auto pen = Stroke({{50, 100}, {150, 100}});
    // Another object drew with square-cut ends after the pen.
    cairo_set_line_cap(target.Context(), CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(target.Context(), CAIRO_LINE_JOIN_MITER);
    cairo_set_line_width(target.Context(), 1.0);
    EXPECT_TRUE(pen->HitTest({44, 100}));
    EXPECT_TRUE(pen->HitTest({156, 103}));
    EXPECT_FALSE(pen->HitTest({39, 100}));
    // The hit test leaves the context as it found it.
    EXPECT_EQ(cairo_get_line_cap(target.Context()), CAIRO_LINE_CAP_BUTT);
    EXPECT_EQ(cairo_get_line_width(target.Context()), 1.0);
}

// Without a drawn stroke there is nothing to test against, so even a point in the middle of the
// segment misses and the press is refused.
TEST_F(PenTest, NothingIsHitBeforeTheFirstDrawing) {
    DrawObjectPen pen(nullptr, &target.painter, {50, 100}, {150, 100});
    EXPECT_FALSE(pen.HitTest({100, 100}));
    EXPECT_FALSE(pen.OnMouseEvent(Mouse(MouseEventType::Press, {100, 100})));
}

TEST_F(PenTest, AHandleDragStretchesTheStrokeIntoTheNewBox) {
    auto pen = Stroke({{20, 20}, {60, 20}, {60, 60}});
    // Stroke box (20, 20)-(60, 60); handles on the box widened by 10.
    DragHandle(*pen, {70, 70}, {110, 110});
    EXPECT_EQ(pen->GetStrokeBox().topLeft, Point(20, 20));
    EXPECT_EQ(pen->GetStrokeBox().bottomRight, Point(100, 100));
    EXPECT_EQ(pen->GetScaledPoints(), (std::vector<Point>{{20, 20}, {100, 20}, {100, 100}}));
    EXPECT_EQ(pen->GetBounds(), BoundingBox(10, 10, 110, 110));
    EXPECT_FALSE(pen->HasActiveHandle());
}

// Each resize starts from the recorded points and not from the previous result, so rounding does
// not add up over several drags. The recorded point (33, 47) ends at about (61.3, 59.2) either
// way. The second drag presses where the first one left the handle.
TEST_F(PenTest, ResizingTwiceGivesTheSameStrokeAsResizingOnceToTheFinalBox) {
    const std::vector<Point> path{{20, 20}, {33, 47}, {60, 31}, {41, 60}};
    auto twice = Stroke(path);
    DragHandle(*twice, {70, 70}, {95, 131});
    DragHandle(*twice, {95, 131}, {157, 88});
    auto once = Stroke(path);
    DragHandle(*once, {70, 70}, {157, 88});
    EXPECT_EQ(twice->GetStrokeBox().bottomRight, once->GetStrokeBox().bottomRight);
    EXPECT_EQ(twice->GetScaledPoints(), once->GetScaledPoints());
    // The recorded points are never touched by a resize.
    EXPECT_EQ(twice->GetBasePoints(), once->GetBasePoints());
}

// The drag asks for a handle box from 35 to 60, only 25 wide. Twice the width of 30 is 60, so the
// corner stops at 95. Less the margin of 15, the stroke box ends at 80.
TEST_F(PenTest, TheHandleBoxCannotShrinkBelowTwiceTheWidth) {
    auto pen = Stroke({{50, 50}, {150, 150}}, 30);
    DragHandle(*pen, {165, 165}, {60, 60});
    EXPECT_EQ(pen->GetTopLeft(), Point(35, 35));
    EXPECT_EQ(pen->GetBottomRight(), Point(95, 95));
    EXPECT_EQ(pen->GetStrokeBox().topLeft, Point(50, 50));
    EXPECT_EQ(pen->GetStrokeBox().bottomRight, Point(80, 80));
}

TEST_F(PenTest, AHandleDragIsReportedAsOneChangeThatUndoRestores) {
    auto pen = Stroke({{20, 20}, {60, 20}, {60, 60}});
    RecordingChangesRecorder recorder;
    pen->SetChangesRecorder(&recorder);
    const std::vector<Point> before = pen->GetControlPoints();
    DragHandle(*pen, {70, 70}, {110, 110});
    // The first report holds the points from before the drag and the second those after it. Both
    // are needed to step back and forth.
    ASSERT_EQ(recorder.reports.size(), 2u);
    EXPECT_EQ(recorder.reports[0].points, before);
    EXPECT_EQ(recorder.reports[1].points, pen->GetControlPoints());
    EXPECT_EQ(recorder.reports[1].reason, DrawObject::MouseDrag);
    // Undo puts the old box, start point and scaled points back.
    pen->SetControlPoints(before);
    EXPECT_EQ(pen->GetControlPoints(), before);
    EXPECT_EQ(pen->GetBounds(), BoundingBox(10, 10, 70, 70));
    // A list that a pen never produced is ignored.
    pen->SetControlPoints({{0, 0}, {1, 1}});
    EXPECT_EQ(pen->GetControlPoints(), before);
}

// The distance is counted from the press at (40, 20) to the release at (50, 40), so everything
// moves by (10, 20) and the move in between is not added on top. Left with Shift then takes
// another 4 off x.
TEST_F(PenTest, ABodyDragAndTheArrowKeysMoveEverything) {
    auto pen = Stroke({{20, 20}, {60, 20}, {60, 60}});
    ASSERT_TRUE(pen->OnMouseEvent(Mouse(MouseEventType::Press, {40, 20})));
    EXPECT_EQ(pen->GetPenDragMode(), DrawObjectPen::DragStroke);
    pen->OnMouseEvent(Mouse(MouseEventType::Move, {45, 30}));
    pen->OnMouseEvent(Mouse(MouseEventType::Release, {50, 40}));
    EXPECT_EQ(pen->GetStartPoint(), Point(30, 40));
    EXPECT_EQ(pen->GetScaledPoints(), (std::vector<Point>{{30, 40}, {70, 40}, {70, 80}}));
    EXPECT_EQ(pen->GetBounds(), BoundingBox(20, 30, 80, 90));
    EXPECT_TRUE(pen->OnKeyboardEvent(KeyboardEvent(0, KeyCode::Left, ModifierKey::Shift, "")));
    EXPECT_EQ(pen->GetScaledPoints().front(), Point(26, 40));
    EXPECT_EQ(pen->GetTopLeft(), Point(16, 30));
}

// The points stay where they are and only the margin around them grows, from 10 to 20, so the
// handle box goes from 40-160 to 30-170.
TEST_F(PenTest, WidthChangesMoveTheHandlesAndTheBounds) {
    auto pen = Stroke({{50, 50}, {150, 150}});
    pen->ClearChanged();
    EXPECT_TRUE(pen->SetOption("width", 40));
    EXPECT_TRUE(pen->IsChanged());
    EXPECT_EQ(pen->GetMargin(), 20.0);
    EXPECT_EQ(pen->GetTopLeft(), Point(30, 30));
    EXPECT_EQ(pen->GetBounds(), BoundingBox(30, 30, 170, 170));
    pen->ClearChanged();
    // Setting the width it already has is accepted too and marks the pen as changed again.
    EXPECT_TRUE(pen->SetOption("width", 40));
    EXPECT_TRUE(pen->IsChanged());
    // A stroke without width could neither be seen nor hit.
    EXPECT_FALSE(pen->SetOption("width", 0));
    EXPECT_FALSE(pen->SetOption("width", -3));
    EXPECT_EQ(pen->GetWidth(), 40);
    // A width of 0 in the options cannot be refused as in SetOption, because the constructor needs
    // some width. It takes the default.
    MapOptions stray;
    stray.ints["width"] = 0;
    EXPECT_EQ(DrawObjectPen(&stray, &target.painter, {0, 0}, {1, 1}).GetWidth(), DrawObjectPen::DefaultWidth);
    EXPECT_FALSE(pen->SetOption("round", true));
    EXPECT_FALSE(pen->SetOption("width", 1.5));
}

// After the move by 10 the clone's right leg is at x 70 and the original's at 60. The point (75,
// 40) is 5 from the first and 15 from the second, and the hit radius is 10. The clone must be
// drawn again so that its hit area moves along.
TEST_F(PenTest, ACloneIsAnIndependentStrokeWithItsOwnHandles) {
    auto pen = Stroke({{20, 20}, {60, 20}, {60, 60}});
    auto clone = std::static_pointer_cast<DrawObjectPen>(pen->Clone());
    EXPECT_EQ(clone->GetState(), DrawObject::Selected);
    EXPECT_EQ(clone->GetControlPoints(), pen->GetControlPoints());
    EXPECT_EQ(clone->GetBasePoints(), pen->GetBasePoints());
    EXPECT_EQ(clone->GetBounds(), pen->GetBounds());
    for (int index = 0; index < RectangleResizeObject::kMarkerCount; ++index) {
        EXPECT_NE(clone->GetMarker(index), pen->GetMarker(index));
    }
    clone->MoveBy(10, 0);
    clone->Draw();
    EXPECT_EQ(pen->GetStartPoint(), Point(20, 20));
    EXPECT_TRUE(clone->HitTest({75, 40}));
    EXPECT_FALSE(pen->HitTest({75, 40}));
}

TEST_F(PenTest, TheCursorShowsHandlesStrokeAndDrag) {
    auto pen = Stroke({{20, 20}, {60, 20}, {60, 60}});
    EXPECT_TRUE(pen->UpdateCursor({70, 70}));
    EXPECT_TRUE(pen->UpdateCursor({40, 20}));
    // This point is 20 from the right leg and 25 from the top one, and on no handle. It sets no
    // cursor, so four successful or failed calls leave just three kinds in the list.
    EXPECT_FALSE(pen->UpdateCursor({40, 45}));
    pen->OnMouseEvent(Mouse(MouseEventType::Press, {40, 20}));
    EXPECT_TRUE(pen->UpdateCursor({150, 150}));
    EXPECT_EQ(cursor.kinds, (std::vector<int>{CursorKind::SizeNorthWestSouthEast, CursorKind::MoveOver,
                                              CursorKind::Moving}));
    pen->SetState(DrawObject::Normal);
    EXPECT_FALSE(pen->UpdateCursor({40, 20}));
}

// The return value depends on the state as well as on the position: a selected pen takes moves
// even after a press it refused, while in the Normal state a release or a double click on the
// stroke itself is left to others.
TEST_F(PenTest, APressBesideTheStrokeIsNotTaken) {
    auto pen = Stroke({{20, 20}, {60, 20}, {60, 60}});
    EXPECT_FALSE(pen->OnMouseEvent(Mouse(MouseEventType::Press, {40, 45})));
    // Selected, it still takes the moves and the release that follow.
    EXPECT_TRUE(pen->OnMouseEvent(Mouse(MouseEventType::Move, {41, 45})));
    pen->SetState(DrawObject::Normal);
    EXPECT_FALSE(pen->OnMouseEvent(Mouse(MouseEventType::Release, {41, 45})));
    EXPECT_FALSE(pen->OnMouseEvent(Mouse(MouseEventType::DoubleClick, {40, 20})));
}

// The source box has no height, so scaling y by a ratio would divide by zero. Instead y lands on
// the top of the target box, 40. In x the factor is 120 / 60 = 2, which takes 80 to 20 + 60 x 2 =
// 140.
TEST_F(PenTest, MappingFromAFlatBoxKeepsThePointsFinite) {
    DrawObjectPen pen(nullptr, &target.painter, {20, 50}, {80, 50});
    pen.MapBetweenBoxes({{20, 50}, {80, 50}}, {{20, 40}, {140, 60}});
    EXPECT_EQ(pen.GetStartPoint(), Point(20, 40));
    EXPECT_EQ(pen.GetPoints().front(), Point(140, 40));
}

// The factor of 0.7 applies while drawing and leaves the stored colour alone. The options make the
// colour opaque, because the pen's default alpha of 0.3 would hide the factor in the result.
TEST_F(PenTest, APreviewIsDrawnTranslucent) {
    MapOptions options;
    options.colors["color"] = Color(1, 0, 0, 1);
    DrawObjectPen pen(&options, &target.painter, {50, 100}, {150, 100});
    pen.SetPreview(true);
    pen.Draw();
    EXPECT_NEAR(AlphaAt(target.surface, 100, 100), 0.7 * 255, 1.5);
    EXPECT_EQ(pen.GetColor(), Color(1, 0, 0, 1));
}

}  // namespace
}  // namespace CairoEditor

namespace CairoEditor {
namespace {

// Widths of -5 and 0 are refused and leave the default in place. Twice INT_MAX does not fit an
// int, so the minimum box size must not be worked out in one. The results of the calls do not
// matter here, just that the cairo context stays usable and the bounds finite.
TEST_F(PenTest, StrayWidthsNeverBreakThePainter) {
    for (int width : {-5, 0, 1, 1 << 20, INT_MAX}) {
        SCOPED_TRACE(testing::Message() << "width " << width);
        DrawObjectPen pen(nullptr, &target.painter, {20, 20}, {60, 60});
        pen.SetOption("width", width);
        pen.SetState(DrawObject::Selected);
        pen.Draw();
        pen.DrawMarkers();
        pen.HitTest({40, 40});
        EXPECT_TRUE(target.ContextIsSound());
        const BoundingBox bounds = pen.GetBounds();
        EXPECT_TRUE(std::isfinite(bounds.right) && std::isfinite(bounds.bottom));
    }
}

}  // namespace
}  // namespace CairoEditor
