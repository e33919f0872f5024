/*
 * Drives a straight line object through dragging, snapping, hit testing, styling, drawing and
 * cloning, and checks its ends, bounds and reported changes. The fixture owns a painter on a 200
 * by 200 surface, a cursor recorder and an options map, and Make builds lines from them. A new
 * line starts in the Creating state with its end under the pointer, so tests of the handles or of
 * a body drag first set the state to Selected. The expected numbers follow from the default width
 * of 5 unless a test puts another width in the options before it calls Make.
 */
#include "editor/draw_object_line.h"
#include "editor/editor_marker.h"
#include "editor/geometry.h"
#include "editor/painter.h"
#include "painter_test_support.h"
#include "support/fake_options.h"
#include "support/recording_changes_recorder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace CairoEditor {
namespace {

using Testing::MapOptions;
using Testing::PainterOnSurface;
using Testing::RecordingChangesRecorder;

// Keeps just the latest kind asked for. The start value -1 differs from the kinds expected below
// (0, 8 and 9), so a cursor that was never set cannot pass for one of them.
class RecordingCursor : public Painter::CursorProvider {
public:
    void GetCursor(int kind) override { last = kind; }
    int last = -1;
};

MouseEvent Mouse(int type, const Point& at, int modifiers = 0) { return MouseEvent(MouseButton::Left, type, at, modifiers); }

// For points that come out of a square root or a sine. Points that are plain sums are compared
// exactly with EXPECT_EQ.
void ExpectNear(const Point& actual, const Point& expected, double tolerance = 1e-9) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

class LineTest : public ::testing::Test {
protected:
    // The body runs after all members are built, so the address of cursor is valid here although
    // cursor is declared after target.
    LineTest() : target(200, 200) { target.painter.SetCursorProvider(&cursor); }

    // The line is given addresses of fixture members. Lines made in a test are locals of its body
    // and go before the fixture does, so those addresses outlast them.
    std::shared_ptr<DrawObjectLine> Make(const Point& start, const Point& end) {
        return std::make_shared<DrawObjectLine>(&options, &target.painter, start, end);
    }

    PainterOnSurface target;
    RecordingCursor cursor;
    MapOptions options;
};

// The drag covers (1.2, 1.6), a length of 2. Scaled up to the width of 5 it becomes (3, 4), which
// puts the end at (13, 14).
TEST_F(LineTest, ANewLineIsAtLeastOneWidthLongInTheDragDirection) {
    auto line = Make({10, 10}, {11.2, 11.6});
    EXPECT_EQ(line->GetTypeName(), "line");
    EXPECT_EQ(line->GetState(), DrawObject::Creating);
    EXPECT_NEAR(Distance(line->GetStart(), line->GetEnd()), 5.0, 1e-9);
    ExpectNear(line->GetEnd(), {13, 14});

    // A drag that goes nowhere has no direction: the end stays on the start.
    auto still = Make({10, 10}, {10, 10});
    EXPECT_EQ(still->GetEnd(), Point(10, 10));
}

// The release carries its own position and moves the end once more, from (40, 30) to (50, 30),
// before the change is reported. There is one report rather than a begin and end pair, because a
// line being created has no earlier shape to go back to.
TEST_F(LineTest, TheCreationDragMovesTheEndAndEndsWithOneReportedChange) {
    auto line = Make({10, 10}, {20, 10});
    RecordingChangesRecorder recorder;
    line->SetChangesRecorder(&recorder);
    EXPECT_TRUE(line->OnMouseEvent(Mouse(MouseEventType::Move, {40, 30})));
    EXPECT_EQ(line->GetEnd(), Point(40, 30));
    EXPECT_TRUE(line->OnMouseEvent(Mouse(MouseEventType::Release, {50, 30})));
    EXPECT_EQ(line->GetEnd(), Point(50, 30));
    ASSERT_EQ(recorder.reports.size(), 1u);
    EXPECT_EQ(recorder.reports[0].points, (std::vector<Point>{{10, 10}, {50, 30}}));
    EXPECT_EQ(recorder.reports[0].reason, DrawObject::MouseDrag);
    EXPECT_TRUE(line->SetState(DrawObject::Normal));
    // With the drag over, an unselected line takes no more moves.
    EXPECT_FALSE(line->OnMouseEvent(Mouse(MouseEventType::Move, {70, 30})));
}

// The snap turns the end around the start and keeps the pointer's distance, here 100. The border
// between two directions lies at 22.5 degrees: -20 goes to 0, while 30 goes to 45 and so ends on
// the diagonal (1, 1).
TEST_F(LineTest, ShiftSnapsTheDraggedEndToTheNearestEighthOfATurn) {
    const double length = 100;
    const struct {
        double degrees;
        Point direction;
    } cases[] = {
        {-30, {1, -1}}, {-20, {1, 0}}, {30, {1, 1}}, {80, {0, 1}}, {120, {-1, 1}},
        {170, {-1, 0}}, {-170, {-1, 0}}, {-120, {-1, -1}}, {-80, {0, -1}}, {10, {1, 0}},
    };
    // Each angle needs a fresh line, still in its creation drag. The expected direction is
    // normalized first because a diagonal such as (1, 1) is longer than 1.
    for (const auto& c : cases) {
        auto line = Make({100, 100}, {120, 100});
        const double radians = c.degrees * std::acos(-1.0) / 180;
        const Point pointer(100 + length * std::cos(radians), 100 + length * std::sin(radians));
        line->OnMouseEvent(Mouse(MouseEventType::Move, pointer, ModifierKey::Shift));
        Point expected = c.direction;
        Normalize(expected);
        ExpectNear(line->GetEnd(), Point(100, 100) + expected * length, 1e-9);
        EXPECT_TRUE(line->IsShiftSnap()) << c.degrees;
    }
}

// The line takes the key in both states, but the snap turns on only while an end is being dragged.
// Selecting the line ends the creation drag, so the second press returns true and changes nothing.
TEST_F(LineTest, TheShiftKeySwitchesTheSnapOnlyDuringAnEndDrag) {
    auto line = Make({0, 0}, {20, 0});
    const KeyboardEvent press(0, KeyCode::Shift, ModifierKey::Shift, "");
    const KeyboardEvent release(1, KeyCode::Shift, 0, "");
    EXPECT_TRUE(line->OnKeyboardEvent(press));
    EXPECT_TRUE(line->IsShiftSnap());
    EXPECT_TRUE(line->OnKeyboardEvent(release));
    EXPECT_FALSE(line->IsShiftSnap());
    line->SetState(DrawObject::Selected);
    EXPECT_TRUE(line->OnKeyboardEvent(press));
    EXPECT_FALSE(line->IsShiftSnap());
}

// With a width of 5 the hit reaches 2.5 to either side: 52.4 is 2.4 away and hits, 53 is 3 away
// and misses. The cursor reaches 5, so 53 still sets it and 56 does not. Over an end the handle's
// cursor wins over the body's.
TEST_F(LineTest, HitsWithinHalfTheWidthAndShowsTheMoveCursorWithinTheWidth) {
    auto line = Make({10, 50}, {110, 50});
    line->SetState(DrawObject::Selected);
    EXPECT_TRUE(line->HitTest({60, 52.4}));
    EXPECT_FALSE(line->HitTest({60, 53}));
    EXPECT_TRUE(line->UpdateCursor({60, 53}));
    EXPECT_EQ(cursor.last, 8);
    EXPECT_FALSE(line->UpdateCursor({60, 56}));
    // Round caps: the ends reach half a width beyond the points.
    EXPECT_TRUE(line->HitTest({8, 50}));
    EXPECT_FALSE(line->HitTest({7, 50}));
    EXPECT_TRUE(line->UpdateCursor({10, 50}));
    EXPECT_EQ(cursor.last, 0);
}

// The margin is half the width plus 2, so a width of 4 gives 4 on every side. The handles count in
// the dirty bounds only, since they are drawn just while the line is selected and must be
// repainted with it.
TEST_F(LineTest, BoundsHoldTheStrokeAndAMarginAndWhileSelectedTheHandles) {
    options.ints["width"] = 4;
    auto line = Make({0, 0}, {10, 0});
    EXPECT_EQ(line->GetBounds(), BoundingBox(-4, -4, 14, 4));
    EXPECT_EQ(line->GetDirtyBounds(), line->GetBounds());
    line->SetState(DrawObject::Selected);
    BoundingBox expected = line->GetBounds();
    expected.Unite(line->GetStartMarker()->GetBox());
    expected.Unite(line->GetEndMarker()->GetBox());
    EXPECT_EQ(line->GetDirtyBounds(), expected);
    EXPECT_NE(line->GetDirtyBounds(), line->GetBounds());
    EXPECT_EQ(line->GetEndMarker()->GetCenter(), Point(10, 0));
}

TEST_F(LineTest, DraggingAHandleMovesThatEndAndTheBodyMovesBoth) {
    auto line = Make({20, 50}, {120, 50});
    line->SetState(DrawObject::Selected);
    RecordingChangesRecorder recorder;
    line->SetChangesRecorder(&recorder);

    EXPECT_TRUE(line->OnMouseEvent(Mouse(MouseEventType::Press, {20, 50})));
    // The point is far from the line, yet the cursor is set, because a running drag decides it and
    // not the position.
    EXPECT_TRUE(line->UpdateCursor({150, 150}));
    EXPECT_EQ(cursor.last, 0);
    // The pointer is at (-2, 2) from the end, about 2.83 away and so nearer than the width. The
    // start keeps that direction but is pushed out to a distance of 5.
    line->OnMouseEvent(Mouse(MouseEventType::Move, {118, 52}));
    // The start may come no closer than one width to the end.
    ExpectNear(line->GetStart(), Point(120, 50) + Point(-5, 5) * (1 / std::sqrt(2.0)));
    line->OnMouseEvent(Mouse(MouseEventType::Release, {30, 60}));
    EXPECT_EQ(line->GetStart(), Point(30, 60));
    ASSERT_EQ(recorder.reports.size(), 2u);
    EXPECT_TRUE(recorder.reports[0].begin);
    EXPECT_EQ(recorder.reports[0].points[0], Point(20, 50));

    // The midpoint of the line as it now runs, from (30, 60) to (120, 50). It is far from both
    // handles, so the press takes the body and both ends move by (5, -10).
    const Point middle(75, 55);
    ASSERT_TRUE(line->HitTest(middle));
    EXPECT_TRUE(line->OnMouseEvent(Mouse(MouseEventType::Press, middle)));
    line->OnMouseEvent(Mouse(MouseEventType::Move, middle + Point(5, -10)));
    EXPECT_TRUE(line->UpdateCursor(middle));
    EXPECT_EQ(cursor.last, 9);
    line->OnMouseEvent(Mouse(MouseEventType::Release, middle + Point(5, -10)));
    EXPECT_EQ(line->GetStart(), Point(35, 50));
    EXPECT_EQ(line->GetEnd(), Point(125, 40));
    EXPECT_EQ(line->GetBounds().left, 35 - 4.5);

    EXPECT_FALSE(Make({0, 0}, {50, 0})->OnMouseEvent(Mouse(MouseEventType::Press, {25, 20})));
}

// With Shift an arrow key moves by 4, which takes y from 20 to 24. The two reports are the begin
// and the end of the change, and the reason is read from the second.
TEST_F(LineTest, ArrowKeysMoveTheLineAsOneChange) {
    auto line = Make({20, 20}, {40, 20});
    RecordingChangesRecorder recorder;
    line->SetChangesRecorder(&recorder);
    EXPECT_TRUE(line->OnKeyboardEvent(KeyboardEvent(0, KeyCode::Down, ModifierKey::Shift, "")));
    EXPECT_EQ(line->GetStart(), Point(20, 24));
    EXPECT_EQ(line->GetBounds(), BoundingBox(15.5, 19.5, 44.5, 28.5));
    ASSERT_EQ(recorder.reports.size(), 2u);
    EXPECT_EQ(recorder.reports[1].reason, DrawObject::ArrowKeys);
}

// The width from the options also sets the minimum length: the end asked for at (1, 0) is moved
// out to (10, 0).
TEST_F(LineTest, StyleComesFromTheOptionsAndAWidthBelowOneIsRefused) {
    options.ints["width"] = 10;
    options.colors["color"] = Color(0, 0, 1, 1);
    auto line = Make({0, 0}, {1, 0});
    EXPECT_EQ(line->GetWidth(), 10);
    EXPECT_EQ(line->GetColor(), Color(0, 0, 1, 1));
    EXPECT_EQ(line->GetEnd(), Point(10, 0));

    // A bad width in the options falls back to the default, while a bad width passed to SetOption
    // leaves the present one in place and does not mark the line as changed.
    for (int bad : {0, -3}) {
        options.ints["width"] = bad;
        EXPECT_EQ(Make({0, 0}, {20, 0})->GetWidth(), DrawObjectLine::DefaultWidth) << bad;
        line->ClearChanged();
        EXPECT_FALSE(line->SetOption("width", bad)) << bad;
        EXPECT_FALSE(line->IsChanged());
        EXPECT_EQ(line->GetWidth(), 10);
    }

    EXPECT_TRUE(line->SetOption("width", 2));
    EXPECT_TRUE(line->IsChanged());
    // The ends are not moved apart by a new width.
    EXPECT_EQ(line->GetEnd(), Point(10, 0));
    EXPECT_EQ(line->GetBounds(), BoundingBox(-3, -3, 13, 3));
    int width = 0;
    EXPECT_TRUE(line->GetOption("width", width));
    EXPECT_EQ(width, 2);
    // The value's type must match as well as the key: 2.0 is a double and is refused where the int
    // 2 was taken.
    EXPECT_FALSE(line->SetOption("width", 2.0));
    EXPECT_FALSE(line->SetOption("shadow_color", Color(1, 1, 1, 1)));
    EXPECT_FALSE(line->SetOption("type", 1));
    EXPECT_TRUE(line->SetOption("color", Color(1, 0, 0, 1)));
    Color color;
    EXPECT_TRUE(line->GetOption("color", color));
    EXPECT_EQ(color, Color(1, 0, 0, 1));

    auto plain = std::make_shared<DrawObjectLine>(nullptr, &target.painter, Point(0, 0), Point(30, 0));
    EXPECT_EQ(plain->GetWidth(), 5);
    EXPECT_EQ(plain->GetColor(), Color(0, 0, 0, 1));
}

// The stroke is 10 wide. The pixel at x 17 lies 3 before the start and is covered by the round
// cap, which reaches 5. The one at y 28 is 8 from the centre line and stays empty.
TEST_F(LineTest, DrawsARoundCappedStrokeAndAPreviewTranslucently) {
    options.ints["width"] = 10;
    auto line = Make({20, 20}, {100, 20});
    line->Draw();
    EXPECT_EQ(Testing::AlphaAt(target.surface, 60, 20), 255);
    EXPECT_EQ(Testing::AlphaAt(target.surface, 17, 20), 255);
    EXPECT_EQ(Testing::AlphaAt(target.surface, 60, 28), 0);

    auto preview = Make({20, 60}, {100, 60});
    preview->SetPreview(true);
    preview->Draw();
    // An opaque colour times 0.7 gives 178.5, so the tolerance leaves room for rounding to a whole
    // byte. The stored colour must keep its alpha of 1.
    EXPECT_NEAR(Testing::AlphaAt(target.surface, 60, 60), 0.7 * 255, 1.5);
    EXPECT_EQ(preview->GetColor().alpha, 1.0);
}

// The recorder is not copied, so edits to the copy are not reported as changes of the original.
TEST_F(LineTest, AClonesKeepsGeometryStyleAndStateWithNewHandles) {
    auto line = Make({20, 20}, {80, 40});
    line->SetOption("color", Color(0, 1, 0, 1));
    line->SetState(DrawObject::Selected);
    RecordingChangesRecorder recorder;
    line->SetChangesRecorder(&recorder);
    const auto copy = std::dynamic_pointer_cast<DrawObjectLine>(line->Clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetControlPoints(), line->GetControlPoints());
    EXPECT_EQ(copy->GetColor(), Color(0, 1, 0, 1));
    EXPECT_EQ(copy->GetState(), DrawObject::Selected);
    EXPECT_EQ(copy->GetDirtyBounds(), line->GetDirtyBounds());
    EXPECT_EQ(copy->GetChangesRecorder(), nullptr);
    EXPECT_NE(copy->GetStartMarker(), line->GetStartMarker());
    EXPECT_EQ(copy->GetStartMarker()->GetCenter(), Point(20, 20));

    // Extra points are ignored and the first two are used. A list with fewer than two changes
    // nothing, so the start stays at (0, 0).
    copy->SetControlPoints({{0, 0}, {5, 5}, {9, 9}});
    EXPECT_EQ(copy->GetEnd(), Point(5, 5));
    copy->SetControlPoints({{1, 1}});
    EXPECT_EQ(copy->GetStart(), Point(0, 0));
}

// The new handle must be placed at the end again and not just created, or it could no longer be
// grabbed there.
TEST_F(LineTest, ADensityChangeMakesNewHandlesInPlace) {
    auto line = Make({20, 20}, {80, 40});
    line->SetState(DrawObject::Selected);
    const auto before = line->GetEndMarker();
    line->ClearChanged();
    line->OnDpiChanged();
    EXPECT_NE(line->GetEndMarker(), before);
    EXPECT_TRUE(line->IsChanged());
    EXPECT_EQ(line->GetEndMarker()->GetCenter(), Point(80, 40));
    EXPECT_TRUE(line->GetEndMarker()->HitTest({80, 40}));
}

}  // namespace
}  // namespace CairoEditor
