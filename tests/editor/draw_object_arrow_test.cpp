/*
 * Builds arrows of types 0, 1 and 2 on a 300 x 300 surface and checks their shape, handles,
 * options, hit tests and drawing. The fixture writes type and width into shared options before it
 * constructs an arrow, and those values stay for later arrows in the same test. Geometry is ready
 * after construction once the painter has a context, but the head can be hit only after a draw.
 * Handle drags need the selected state, while a new arrow follows the pointer with its end
 * straight away.
 */
#include "editor/draw_object_arrow.h"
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

using Testing::AlphaAt;
using Testing::MapOptions;
using Testing::PainterOnSurface;
using Testing::RecordingChangesRecorder;

// Keeps the kind of the last cursor asked for. It starts at -1, which means that none has been
// requested.
class RecordingCursor : public Painter::CursorProvider {
public:
    void GetCursor(int kind) override { last = kind; }
    int last = -1;
};

MouseEvent Mouse(int type, const Point& at, int modifiers = 0) { return MouseEvent(MouseButton::Left, type, at, modifiers); }

// An empty path counts as a failure too, so an outline that was never built can't pass as finite.
bool AllFinite(const SimplePathObject& path) {
    for (const PathElement& element : path.GetElements()) {
        for (double number : element.numbers) {
            if (!std::isfinite(number)) return false;
        }
    }
    return !path.IsEmpty();
}

// Signed distance of p from the line a-b, positive on the side of (-d.y, d.x).
double SideDistance(const Point& p, const Point& a, const Point& b) { return SignedLineDistance(p, a, b); }

class ArrowTest : public ::testing::Test {
protected:
    // The body runs after all members exist, so the cursor's address can be handed out although it
    // is declared after the target.
    ArrowTest() : target(300, 300) { target.painter.SetCursorProvider(&cursor); }

    std::shared_ptr<DrawObjectArrow> Make(const Point& start, const Point& end, int type = 2, int width = 5) {
        // The options are set first because the constructor reads them. Width 5 and type 2 are the
        // defaults of this helper.
        options.ints["type"] = type;
        options.ints["width"] = width;
        return std::make_shared<DrawObjectArrow>(&options, &target.painter, start, end);
    }

    // The outline's coordinates are relative to the tip, so the box is moved by the end point to
    // get surface coordinates.
    BoundingBox OutlineAtEnd(DrawObjectArrow& arrow) {
        BoundingBox box = arrow.GetOutline().GetFillBounds(target.painter);
        box.Offset(arrow.GetEnd());
        return box;
    }

    PainterOnSurface target;
    RecordingCursor cursor;
    MapOptions options;
};

// Widths 7, 0 and -10 are treated as 5. The head sizes accept the raw width and do that step
// themselves, so callers needn't normalise first.
TEST(ArrowHeadSizeTest, HeadSizesFollowTheWidthClass) {
    const struct {
        int width;
        int normalized;
        double type0, type1, type2;
    } cases[] = {
        {3, 3, 2, 2.7, 8.55},     {5, 5, 4, 5.3, 13.44},    {6, 6, 4, 5.4, 17.1},   {10, 10, 8, 10.6, 26.88},
        {12, 12, 12, 12, 29.44}, {24, 24, 24, 24, 58.88}, {7, 5, 4, 5.3, 13.44}, {0, 5, 4, 5.3, 13.44},
        {-10, 5, 4, 5.3, 13.44},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NormalizeArrowWidth(c.width), c.normalized) << c.width;
        EXPECT_EQ(DrawObjectArrow::HeadSizeType0(c.width), c.type0) << c.width;
        EXPECT_EQ(DrawObjectArrow::HeadSizeType1(c.width), c.type1) << c.width;
        EXPECT_EQ(DrawObjectArrow::HeadSizeType2(c.width), c.type2) << c.width;
    }
}

TEST_F(ArrowTest, ANewArrowIsAtLeastAsLongAsItsHead) {
    const struct {
        int type;
        int width;
        double length;
    } cases[] = {{2, 5, 13.44}, {1, 5, 5.3}, {0, 5, 4}, {2, 10, 26.88}, {0, 24, 24}};
    for (const auto& c : cases) {
        auto arrow = Make({50, 50}, {53, 54}, c.type, c.width);
        EXPECT_EQ(arrow->GetTypeName(), "arrow");
        // The given points are 5 apart in direction (0.6, 0.8). With a head of 13.44 the end moves
        // out to x = 50 + 0.6 * 13.44 = 58.064. A head of 4 is shorter than the arrow, so the
        // length stays 5.
        EXPECT_NEAR(Distance(arrow->GetStart(), arrow->GetEnd()), std::max(c.length, 5.0), 1e-9) << c.type;
        const Point direction = (arrow->GetEnd() - arrow->GetStart()) * (1 / Length(arrow->GetEnd() - arrow->GetStart()));
        EXPECT_NEAR(direction.x, 0.6, 1e-9) << c.type;
        EXPECT_EQ(arrow->HeadSize(), c.length) << c.type;
    }
}

TEST_F(ArrowTest, AnEndLevelWithOrAboveTheOtherIsPutOneUnitOffTheAxis) {
    auto arrow = Make({50, 50}, {150, 50});
    EXPECT_EQ(arrow->GetEnd(), Point(150, 51));
    // No press comes first: a new arrow is already being dragged by its end.
    arrow->OnMouseEvent(Mouse(MouseEventType::Move, {50, 150}));
    EXPECT_EQ(arrow->GetEnd(), Point(51, 150));
    // The pointer is on the start, so there is no direction to follow. The arrow must still get
    // the length of its head.
    arrow->OnMouseEvent(Mouse(MouseEventType::Move, {50, 50}));
    EXPECT_NEAR(Distance(arrow->GetEnd(), {50, 50}), 13.44, 1e-9);
    // Shift then snaps along the axis at the same distance.
    arrow->OnMouseEvent(Mouse(MouseEventType::Move, {150, 60}, ModifierKey::Shift));
    // With Shift the end is exactly level, so the one-unit nudge doesn't apply here. The pointer's
    // distance of about 100.5 is kept, not its x.
    EXPECT_NEAR(arrow->GetEnd().y, 50, 1e-9);
    EXPECT_NEAR(arrow->GetEnd().x, 50 + std::sqrt(100.0 * 100.0 + 10.0 * 10.0), 1e-9);
}

TEST_F(ArrowTest, TheTrailBendsWithTheSlopeOfTheArrow) {
    auto level = Make({20, 100}, {220, 100});
    // One unit off the axis is almost level: the bend is almost nothing.
    EXPECT_NEAR(SideDistance(level->GetCurvePeak(), level->GetStart(), level->GetEnd()), 0, 0.3);

    auto diagonal = Make({20, 20}, {220, 220});
    const double length = Distance(diagonal->GetStart(), diagonal->GetEnd());
    const Point middle = (diagonal->GetStart() + diagonal->GetEnd()) * 0.5;
    // 0.75 is the joint weight of a cubic curve's two inner points at its middle, 3/8 + 3/8. For a
    // length of 282.84 the peak lies 0.27 * 282.84 * 0.75, about 57.3 units, from the straight
    // line.
    EXPECT_NEAR(Distance(diagonal->GetCurvePeak(), middle), 0.27 * length * 0.75, 1e-6);
    // The third control point isn't a position: its x carries the bend factor and its y stays 0.
    EXPECT_EQ(diagonal->GetControlPoints()[2], Point(0.27, 0));
}

TEST_F(ArrowTest, TrailDotsAreEvenlySpacedAndStopShortOfTheHead) {
    for (const Point& end : {Point(220, 220), Point(220, 30), Point(30, 250), Point(200, 60)}) {
        auto arrow = Make({40, 40}, end);
        const auto& dots = arrow->GetDots();
        const double radius = arrow->GetDotRadius();
        // The rest of the loop reads the first and last dots, so too short a list has to end the
        // test here.
        ASSERT_GE(dots.size(), 3u);
        EXPECT_EQ(dots.front(), arrow->GetStart());
        EXPECT_NEAR(radius, 13.44 / 3, 1e-9);
        for (std::size_t i = 1; i < dots.size(); ++i) {
            const double gap = Distance(dots[i], dots[i - 1]);
            // For a radius of 4.48 the gaps lie between 13.44 and 15.12. The last dot keeps at
            // least 13.44 from the tip, which leaves room for the head.
            EXPECT_GT(gap, 3 * radius);
            EXPECT_LT(gap, 3.375 * radius);
        }
        EXPECT_GE(Distance(dots.back(), arrow->GetEnd()), 3 * radius);
    }
    // A short arrow gets smaller dots.
    auto shortArrow = Make({40, 40}, {80, 70});
    // The arrow is 50 long and the nominal length is 112 * 13.44 / 15 = 100.352, so the radius
    // shrinks in proportion, from 4.48 to about 2.23.
    EXPECT_NEAR(shortArrow->GetDotRadius(), 13.44 / 3 * 50 / (112 * 13.44 / 15), 1e-9);
}

TEST_F(ArrowTest, AStraightDiagonalTrailStillGetsAProperHead) {
    auto arrow = Make({40, 40}, {240, 240});
    // Bend 0 makes the trail a straight line, so the head's direction can't come from any
    // curvature.
    arrow->SetControlPoints({{40, 40}, {240, 240}, {0, 0}});
    EXPECT_EQ(arrow->GetBend(), 0.0);
    ASSERT_TRUE(AllFinite(arrow->GetOutline()));
    arrow->Draw();
    const BoundingBox head = OutlineAtEnd(*arrow);
    // A point just short of the tip on the diagonal must be inside, and the narrow box shows that
    // the outline is the head alone, not the whole arrow.
    EXPECT_TRUE(head.Contains({236, 236}));
    EXPECT_LT(head.Width(), 40);
    EXPECT_GT(AlphaAt(target.surface, 232, 232), 0);
    EXPECT_TRUE(arrow->HitTest({232, 232}));
}

TEST_F(ArrowTest, DraggingTheCurveHandleSetsTheBendToFollowThePointer) {
    auto arrow = Make({40, 40}, {240, 240});
    arrow->SetState(DrawObject::Selected);
    const Point peak = arrow->GetCurvePeak();
    RecordingChangesRecorder recorder;
    // Attached only now, so the two reports counted below come from this drag.
    arrow->SetChangesRecorder(&recorder);
    ASSERT_TRUE(arrow->GetCurveMarker()->HitTest(peak));
    ASSERT_TRUE(arrow->OnMouseEvent(Mouse(MouseEventType::Press, peak)));
    // The pointer is 56.57 units from the middle (140, 140), straight across the line and on the
    // other side from the old peak. With the 0.75 weight this gives a bend of about -56.57 / (0.75
    // * 282.84) = -0.267.
    const Point pointer(180, 100);
    arrow->OnMouseEvent(Mouse(MouseEventType::Release, pointer));
    EXPECT_NEAR(SideDistance(arrow->GetCurvePeak(), arrow->GetStart(), arrow->GetEnd()),
                SideDistance(pointer, arrow->GetStart(), arrow->GetEnd()), 1e-9);
    EXPECT_LT(arrow->GetBend(), 0);
    // A drag reports the state before the change and then the state after it, which is what an
    // undo needs.
    ASSERT_EQ(recorder.reports.size(), 2u);
    EXPECT_EQ(recorder.reports[0].points[2], Point(0.27, 0));
    EXPECT_EQ(recorder.reports[1].points[2], Point(arrow->GetBend(), 0));

    // An arrow that lies along an axis can't bend: the factor stays.
    arrow->SetControlPoints({{40, 100}, {240, 100}, {0.27, 0}});
    arrow->SetState(DrawObject::Normal);
    arrow->SetState(DrawObject::Selected);
    const Point levelPeak = arrow->GetCurvePeak();
    ASSERT_TRUE(arrow->OnMouseEvent(Mouse(MouseEventType::Press, levelPeak)));
    arrow->OnMouseEvent(Mouse(MouseEventType::Release, {140, 160}));
    // On a level arrow the bend has no effect on the peak, so solving for it would mean dividing
    // by zero. The old factor has to survive.
    EXPECT_EQ(arrow->GetBend(), 0.27);
    EXPECT_TRUE(AllFinite(arrow->GetOutline()));
    for (const Point& dot : arrow->GetDots()) EXPECT_TRUE(std::isfinite(dot.x) && std::isfinite(dot.y));
}

TEST_F(ArrowTest, TheShaftOfTypeZeroBendsThroughThePointerAndIsShortenedAtTheTip) {
    auto arrow = Make({40, 150}, {240, 150}, 0);
    const SimplePathObject& shaft = arrow->GetShaft();
    // The shaft is a start element and one curve. The check comes first because the second element
    // is read by index.
    ASSERT_EQ(shaft.GetElements().size(), 2u);
    const std::vector<double>& curve = shaft.GetElements()[1].numbers;
    // 22 units short of the tip for width 5, along the straight shaft.
    EXPECT_NEAR(Distance({curve[4], curve[5]}, arrow->GetEnd() - arrow->GetStart()), 22, 0.2);

    arrow->SetState(DrawObject::Selected);
    const Point peak = arrow->GetCurvePeak();
    ASSERT_TRUE(arrow->OnMouseEvent(Mouse(MouseEventType::Press, peak)));
    // This point isn't opposite the middle. Only its distance from the line is followed, so the
    // peak needn't coincide with the pointer.
    const Point pointer(100, 110);
    arrow->OnMouseEvent(Mouse(MouseEventType::Release, pointer));
    EXPECT_NEAR(SideDistance(arrow->GetCurvePeak(), arrow->GetStart(), arrow->GetEnd()),
                SideDistance(pointer, arrow->GetStart(), arrow->GetEnd()), 1e-9);
    // For type 0 the third control point carries the shaft's own bend, not the one used for the
    // trail.
    EXPECT_EQ(arrow->GetControlPoints()[2], Point(arrow->GetShaftBend(), 0));
    // The draw has to come before the hit tests, since it records the shapes they look at.
    arrow->Draw();
    EXPECT_TRUE(arrow->HitTest(arrow->GetCurvePeak()));
    EXPECT_FALSE(arrow->HitTest({140, 180}));
    // Bounds must include the thickness of the stroke, not just the centre line of the curve.
    EXPECT_TRUE(arrow->GetBounds().Contains(arrow->GetCurvePeak() - Point(0, 1.9)));
    // Round caps reach beyond the tail.
    EXPECT_LE(arrow->GetBounds().left, 40 - 1.9);
}

TEST_F(ArrowTest, TypeOneStretchesItsTailWhenLongAndShrinksWhenShort) {
    // 260 and 180 units are both longer than the nominal length, so only the tails differ and the
    // heads come out equally high.
    auto longArrow = Make({20, 100}, {280, 100}, 1);
    auto longer = Make({20, 200}, {200, 200}, 1);
    const BoundingBox a = OutlineAtEnd(*longArrow);
    const BoundingBox b = OutlineAtEnd(*longer);
    // The tip stays at the end and the head keeps its size.
    EXPECT_NEAR(a.right, longArrow->GetEnd().x, 1.0);
    EXPECT_NEAR(a.Height(), b.Height(), 0.05);
    EXPECT_NEAR(a.left, 20, 1.0);
    const double nominal = longArrow->GetHeadTemplate().GetCachedLength();
    // 146.6 * 5.3 / 5 is about 155.4 units, measured from the head template.
    EXPECT_NEAR(nominal, 146.6 * 5.3 / 5, 1.5);

    // Half the nominal length scales the whole shape, so the height halves too. A long arrow would
    // have kept it.
    auto shortArrow = Make({20, 50}, {20 + nominal / 2, 50}, 1);
    const BoundingBox c = OutlineAtEnd(*shortArrow);
    EXPECT_NEAR(c.Height(), a.Height() / 2, 0.3);
    EXPECT_NEAR(c.right, shortArrow->GetEnd().x, 1.0);
}

// The head must reach more than 5 units back from the tip and less than 5 past it. Testing both
// directions catches a head that is turned round.
TEST_F(ArrowTest, HeadsPointAlongTheArrowForEveryType) {
    for (int type : {0, 1, 2}) {
        auto right = Make({40, 150}, {240, 150}, type);
        auto left = Make({240, 150}, {40, 150}, type);
        const BoundingBox r = OutlineAtEnd(*right);
        const BoundingBox l = OutlineAtEnd(*left);
        EXPECT_LT(r.left, right->GetEnd().x - 5) << type;
        EXPECT_LT(r.right, right->GetEnd().x + 5) << type;
        EXPECT_GT(l.right, left->GetEnd().x + 5) << type;
        EXPECT_GT(l.left, left->GetEnd().x - 5) << type;
    }
}

TEST_F(ArrowTest, TheTypeOptionIsClampedAndABrokenOneKeepsTheDefault) {
    // A type that is too large is limited to 2, while a negative one falls back to the default.
    EXPECT_EQ(Make({0, 0}, {100, 100}, 7)->GetType(), 2);
    EXPECT_EQ(Make({0, 0}, {100, 100}, -1)->GetType(), DrawObjectArrow::DefaultType);
    auto arrow = Make({10, 10}, {200, 150}, 0);
    // Clears the flag left by construction, so that the checks below see only what the setter
    // does.
    arrow->ClearChanged();
    // The result tells whether anything changed. Setting the current value and setting a refused
    // one both give false and leave the changed flag alone.
    EXPECT_FALSE(arrow->SetOption("type", 0));
    EXPECT_FALSE(arrow->SetOption("type", -3));
    EXPECT_FALSE(arrow->IsChanged());
    // 9 is limited to 2, which differs from the current 0 and so counts as a change.
    EXPECT_TRUE(arrow->SetOption("type", 9));
    EXPECT_EQ(arrow->GetType(), 2);
    EXPECT_TRUE(arrow->IsChanged());
    EXPECT_FALSE(arrow->SetOption("type", 2));
    EXPECT_FALSE(arrow->SetOption("width", 5));
    EXPECT_TRUE(arrow->SetOption("width", 10));
    // Longer than the nominal 200.7 units: full-size dots.
    EXPECT_NEAR(arrow->GetDotRadius(), 26.88 / 3, 1e-9);
    int value = 0;
    EXPECT_TRUE(arrow->GetOption("type", value));
    EXPECT_EQ(value, 2);
    EXPECT_TRUE(arrow->GetOption("width", value));
    EXPECT_EQ(value, 10);
    EXPECT_FALSE(arrow->SetOption("round", 1));
    // The width is an integer option, so a value of type double is refused even though 10 is
    // already the current width.
    EXPECT_FALSE(arrow->SetOption("width", 10.0));

    EXPECT_TRUE(arrow->SetOption("shadow_color", Color(0, 0, 0, 1)));
    EXPECT_TRUE(arrow->SetOption("color", Color(0, 0, 1, 1)));
    Color color;
    EXPECT_TRUE(arrow->GetOption("shadow_color", color));
    EXPECT_EQ(color, Color(0, 0, 0, 1));
    EXPECT_FALSE(arrow->SetOption("outline_color", Color(0, 0, 0, 1)));

    // Without options the arrow uses its built-in colours, width and type, so a null options
    // pointer is allowed here.
    auto plain = std::make_shared<DrawObjectArrow>(nullptr, &target.painter, Point(0, 0), Point(100, 80));
    EXPECT_EQ(plain->GetColor(), Color(0.98, 0.05, 0.35, 1.0));
    EXPECT_EQ(plain->GetShadowColor(), Color(0.5, 0.5, 0.5, 0.4));
    EXPECT_EQ(plain->GetWidth(), 5);
    EXPECT_EQ(plain->GetType(), 2);
}

TEST_F(ArrowTest, HitTestsFollowTheLastDrawing) {
    auto arrow = Make({40, 40}, {240, 200});
    const Point dot = arrow->GetDots()[2];
    // The dots and their shadows can be hit before any draw, straight from the computed positions.
    EXPECT_TRUE(arrow->HitTest(dot));
    EXPECT_TRUE(arrow->HitTest(dot + DrawObjectArrow::ShadowOffset));
    // A point 4 units back from the tip lies in the head, beyond the last dot. It can't be hit
    // until the draw has recorded the head's shape.
    const Point nearTip = arrow->GetEnd() - (arrow->GetEnd() - arrow->GetStart()) * (4 / Distance(arrow->GetStart(), arrow->GetEnd()));
    EXPECT_FALSE(arrow->HitTest(nearTip));
    arrow->SetState(DrawObject::Normal);
    arrow->Draw();
    EXPECT_EQ(arrow->GetHitShapeCount(), 2u);
    EXPECT_TRUE(arrow->HitTest(nearTip));
    EXPECT_FALSE(arrow->HitTest({240, 40}));
    // The result tells whether the pointer is on the arrow, and a cursor is requested in that
    // case.
    EXPECT_TRUE(arrow->UpdateCursor(nearTip));
    EXPECT_EQ(cursor.last, 8);
    EXPECT_FALSE(arrow->UpdateCursor({240, 40}));
}

TEST_F(ArrowTest, BoundsHoldHeadDotsAndShadowAndWhileSelectedTheHandles) {
    for (int type : {0, 1, 2}) {
        auto arrow = Make({40, 40}, {240, 200}, type);
        arrow->Draw();
        // This is a reference, so it follows the arrow's current bounds through the later steps.
        const BoundingBox& bounds = arrow->GetBounds();
        const BoundingBox head = OutlineAtEnd(*arrow);
        BoundingBox shadow = head;
        // The head of type 0 casts no shadow, so its own box is enough.
        if (type != 0) shadow.Offset(DrawObjectArrow::ShadowOffset);
        EXPECT_TRUE(bounds.Contains(shadow.TopLeft()) && bounds.Contains(shadow.BottomRight())) << type;
        if (type == 1) {
            // For type 1 the bounds grow by 1 to the right and 2 downwards only, because the
            // shadow falls that way. The left edge gets no margin.
            EXPECT_NEAR(bounds.right, std::max(240.0, head.right) + 1, 1e-9);
            EXPECT_NEAR(bounds.bottom, std::max(200.0, head.bottom) + 2, 1e-9);
            EXPECT_NEAR(bounds.left, std::min(40.0, head.left), 1e-9);
        }
        for (const Point& dot : arrow->GetDots()) {
            // Adding the radius to both coordinates gives the lower right corner of the box around
            // the dot's shadow.
            EXPECT_TRUE(bounds.Contains(dot + DrawObjectArrow::ShadowOffset + arrow->GetDotRadius())) << type;
        }
        // Without a selection no handles are shown, so the area to repaint is just the bounds.
        EXPECT_EQ(arrow->GetDirtyBounds(), bounds);
        arrow->SetState(DrawObject::Selected);
        BoundingBox expected = bounds;
        expected.Unite(arrow->GetStartMarker()->GetBox());
        expected.Unite(arrow->GetEndMarker()->GetBox());
        // Type 1 can't be bent. Its curve handle has no valid box and must not enlarge the repaint
        // area.
        if (type != 1) expected.Unite(arrow->GetCurveMarker()->GetBox());
        EXPECT_EQ(arrow->GetDirtyBounds(), expected) << type;
        EXPECT_EQ(arrow->GetCurveMarker()->GetBox().IsValid(), type != 1) << type;
    }
}

TEST_F(ArrowTest, DrawsShadowsAndAPreviewTranslucently) {
    auto arrow = Make({20, 150}, {280, 150}, 1);
    arrow->Draw();
    // The tail's shadow shows below the outline.
    EXPECT_GT(AlphaAt(target.surface, 100, 151), 200);
    EXPECT_EQ(AlphaAt(target.surface, 100, 140), 0);

    PainterOnSurface other(300, 300);
    // The shared options still say type 1 from the arrow above, so both have the same shape.
    auto preview = std::make_shared<DrawObjectArrow>(&options, &other.painter, Point(20, 150), Point(280, 150));
    preview->SetPreview(true);
    preview->Draw();
    // The translucency is applied only while drawing. The stored colour keeps its alpha of 1, so a
    // preview can become a normal arrow without losing its colour.
    EXPECT_EQ(preview->GetColor().alpha, 1.0);
    const int alpha = AlphaAt(other.surface, 150, 150);
    EXPECT_GT(alpha, 160);
    EXPECT_LT(alpha, 240);
}

TEST_F(ArrowTest, MovingCarriesDotsPeakAndBounds) {
    auto arrow = Make({40, 40}, {240, 200});
    arrow->Draw();
    // The dots are copied here because the arrow's own list changes with the move.
    const auto dots = arrow->GetDots();
    const Point peak = arrow->GetCurvePeak();
    BoundingBox bounds = arrow->GetBounds();
    RecordingChangesRecorder recorder;
    arrow->SetChangesRecorder(&recorder);
    // With Shift held, one key press moves the arrow by 4 units. Everything derived from its
    // position must shift along, without a new draw.
    EXPECT_TRUE(arrow->OnKeyboardEvent(KeyboardEvent(0, KeyCode::Right, ModifierKey::Shift, "")));
    EXPECT_EQ(arrow->GetCurvePeak(), peak + Point(4, 0));
    EXPECT_EQ(arrow->GetDots()[1], dots[1] + Point(4, 0));
    bounds.Offset({4, 0});
    EXPECT_NEAR(arrow->GetBounds().left, bounds.left, 1e-9);
    EXPECT_NEAR(arrow->GetBounds().right, bounds.right, 1e-9);
    // Like a drag, a key move reports once before and once after the change.
    ASSERT_EQ(recorder.reports.size(), 2u);
    EXPECT_EQ(recorder.reports[1].reason, DrawObject::ArrowKeys);
}

TEST_F(ArrowTest, ControlPointsRestoreTheBendOfTheType) {
    auto arrow = Make({40, 40}, {240, 200});
    const auto before = arrow->GetControlPoints();
    // The ends change along with the bend, so restoring has to rebuild the whole trail. The peak
    // is then compared with that of a fresh arrow.
    arrow->SetControlPoints({{0, 0}, {100, 50}, {-0.5, 0}});
    EXPECT_EQ(arrow->GetBend(), -0.5);
    arrow->SetControlPoints(before);
    EXPECT_EQ(arrow->GetControlPoints(), before);
    EXPECT_EQ(arrow->GetCurvePeak(), Make({40, 40}, {240, 200})->GetCurvePeak());

    auto type1 = Make({40, 40}, {240, 200}, 1);
    type1->SetControlPoints({{0, 0}, {100, 50}, {0.9, 0}});
    // Type 1 ignores the third point: it reports (0, 0) and keeps its trail bend at 0.27.
    EXPECT_EQ(type1->GetControlPoints()[2], Point(0, 0));
    EXPECT_EQ(type1->GetBend(), 0.27);
}

TEST_F(ArrowTest, ADegenerateArrowStaysFinite) {
    auto arrow = Make({40, 40}, {240, 200});
    for (int type : {0, 1, 2}) {
        arrow->SetOption("type", type);
        // Equal start and end points get past the minimum length of a new arrow. The direction is
        // undefined, and dividing by the length would give NaN.
        arrow->SetControlPoints({{50, 50}, {50, 50}, {0.27, 0}});
        arrow->Draw();
        EXPECT_TRUE(std::isfinite(arrow->GetCurvePeak().x)) << type;
        EXPECT_TRUE(AllFinite(arrow->GetOutline())) << type;
        EXPECT_TRUE(std::isfinite(arrow->GetBounds().left) && std::isfinite(arrow->GetBounds().bottom)) << type;
        // A transformation containing NaN puts a cairo context into a lasting error state, so this
        // catches bad numbers that the other checks don't see.
        EXPECT_TRUE(target.ContextIsSound()) << type;
    }
}

TEST_F(ArrowTest, AnArrowMadeBeforeThePainterHasAContextGetsItsHeadWhenDrawn) {
    Painter painter;
    // The options are still empty, so this arrow takes the default type 2. Only the next one is of
    // type 1.
    auto arrow = std::make_shared<DrawObjectArrow>(&options, &painter, Point(20, 150), Point(280, 150));
    options.ints["type"] = 1;
    auto type1 = std::make_shared<DrawObjectArrow>(&options, &painter, Point(20, 100), Point(280, 100));
    // A path can't be measured without a context, so the template has no length yet. The first
    // draw has to build it.
    EXPECT_EQ(type1->GetHeadTemplate().GetCachedLength(), 0.0);
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    painter.AttachTarget(target.surface, identity, nullptr);
    type1->Draw();
    EXPECT_NEAR(type1->GetHeadTemplate().GetCachedLength(), 146.6 * 5.3 / 5, 1.5);
    // The tip is at x = 280 and the shadow adds 1.
    EXPECT_NEAR(type1->GetBounds().right, 281, 1.5);
    arrow->Draw();
    EXPECT_LT(arrow->GetBounds().right, 300);
    EXPECT_TRUE(arrow->HitTest({276, 150}) || arrow->HitTest({274, 150}));
}

TEST_F(ArrowTest, AClonesKeepsItsLookWithNewHandlesAndNoHitShapes) {
    auto arrow = Make({40, 40}, {240, 200}, 0);
    arrow->Draw();
    arrow->SetState(DrawObject::Selected);
    // The clone comes back as the base type, so the cast also checks that it is still an arrow.
    const auto copy = std::dynamic_pointer_cast<DrawObjectArrow>(arrow->Clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetControlPoints(), arrow->GetControlPoints());
    EXPECT_EQ(copy->GetType(), 0);
    // Hit shapes belong to a drawing, and the copy hasn't been drawn yet.
    EXPECT_EQ(copy->GetHitShapeCount(), 0u);
    // The original is selected, so its repaint area includes handles. Equal areas mean that the
    // copy has handles at the same places.
    EXPECT_EQ(copy->GetDirtyBounds(), arrow->GetDirtyBounds());
    // The two must not share a handle, or moving one arrow would drag along the other's.
    EXPECT_NE(copy->GetCurveMarker(), arrow->GetCurveMarker());
    EXPECT_EQ(copy->GetCurveMarker()->GetCenter(), arrow->GetCurvePeak());
    EXPECT_EQ(copy->GetShaft().GetElements().size(), arrow->GetShaft().GetElements().size());
}

TEST_F(ArrowTest, TheShiftKeySnapsOnlyDuringAHandleDrag) {
    auto arrow = Make({100, 100}, {200, 130});
    // The arrow is new and its end is still following the pointer, so Shift takes effect at once.
    EXPECT_TRUE(arrow->OnKeyboardEvent(KeyboardEvent(0, KeyCode::Shift, ModifierKey::Shift, "")));
    EXPECT_TRUE(arrow->IsShiftSnap());
    EXPECT_TRUE(arrow->OnKeyboardEvent(KeyboardEvent(1, KeyCode::Shift, 0, "")));
    EXPECT_FALSE(arrow->IsShiftSnap());
    arrow->OnMouseEvent(Mouse(MouseEventType::Release, {200, 190}, ModifierKey::Shift));
    // The pointer is at about 42 degrees from the start and snaps to 45, so both offsets become
    // equal.
    EXPECT_NEAR(arrow->GetEnd().x - 100, arrow->GetEnd().y - 100, 1e-9);
    arrow->OnKeyboardEvent(KeyboardEvent(1, KeyCode::Shift, 0, ""));
    arrow->SetState(DrawObject::Selected);
    EXPECT_TRUE(arrow->OnKeyboardEvent(KeyboardEvent(0, KeyCode::Shift, ModifierKey::Shift, "")));
    // No handle is being dragged now. The key is still reported as handled, but it must not switch
    // snapping on.
    EXPECT_FALSE(arrow->IsShiftSnap());
}

}  // namespace
}  // namespace CairoEditor

namespace CairoEditor {
namespace {

TEST_F(ArrowTest, ADensityChangeMakesNewHandlesInPlace) {
    auto arrow = Make({40, 40}, {240, 200});
    arrow->SetState(DrawObject::Selected);
    const auto before = arrow->GetCurveMarker();
    arrow->ClearChanged();
    // The handles are replaced, not moved, and the arrow is marked as changed so that it gets
    // drawn again.
    arrow->OnDpiChanged();
    EXPECT_TRUE(arrow->IsChanged());
    EXPECT_NE(arrow->GetCurveMarker(), before);
    // The new handles take their places from the arrow's geometry, so they work without selecting
    // the arrow again.
    EXPECT_EQ(arrow->GetCurveMarker()->GetCenter(), arrow->GetCurvePeak());
    EXPECT_TRUE(arrow->GetEndMarker()->HitTest(arrow->GetEnd()));
}

}  // namespace
}  // namespace CairoEditor
