/*
 * Checks how path commands become plain absolute elements, and how those elements are transformed,
 * measured, drawn and hit. An SvgPath collects commands, and its BuildPath resolves relative
 * points, shorthand curves and single-axis lines into a SimplePathObject, leaving out what it
 * cannot use. Nearly all SvgPath expectations follow from the current point, which each usable
 * command moves on and a skipped one leaves alone. The later tests replay elements into a
 * painter's current path to measure or test them, so they also check what remains in the painter
 * afterwards.
 */
#include "editor/cubic_bezier.h"
#include "editor/painter.h"
#include "editor/simple_hit_object.h"
#include "editor/simple_path_object.h"
#include "editor/svg_path.h"
#include "editor/painter_test_support.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

namespace CairoEditor {
namespace {

using Testing::PainterOnSurface;

// Returns a copy because callers pass the temporary result of BuildPath, into which a reference
// would dangle. An index past the end throws instead of reading stray memory.
std::vector<double> Numbers(const SimplePathObject& path, std::size_t index) {
    return path.GetElements().at(index).numbers;
}

std::vector<int> Types(const SimplePathObject& path) {
    std::vector<int> types;
    for (const PathElement& element : path.GetElements()) types.push_back(element.type);
    return types;
}

TEST(SvgPathTest, RelativeCommandsAtTheStartCountFromTheOrigin) {
    SvgPath path;
    path.Add({PathRelMoveTo, {3, 4}, 0});
    path.RelLineTo({1, 1});
    // All three points count from the point before the curve, (4, 5), and not from one another,
    // which gives (5, 5), (6, 5) and (6, 7).
    path.RelCurveTo({1, 0}, {2, 0}, {2, 2});
    const SimplePathObject built = path.BuildPath();
    EXPECT_EQ(Types(built), (std::vector<int>{PathMoveTo, PathLineTo, PathCurveTo}));
    EXPECT_EQ(Numbers(built, 0), (std::vector<double>{3, 4}));
    EXPECT_EQ(Numbers(built, 1), (std::vector<double>{4, 5}));
    EXPECT_EQ(Numbers(built, 2), (std::vector<double>{5, 5, 6, 5, 6, 7}));

    SvgPath lineFirst;
    // Even without a leading move there is a current point, the origin.
    lineFirst.RelLineTo({2, 3});
    EXPECT_EQ(Numbers(lineFirst.BuildPath(), 0), (std::vector<double>{2, 3}));
}

TEST(SvgPathTest, SmoothCurvesReflectOnlyADirectlyPrecedingCurve) {
    SvgPath afterCurve;
    afterCurve.MoveTo({0, 0});
    afterCurve.RelCurveTo({0, 1}, {1, 2}, {2, 2});
    afterCurve.RelSmoothCurveTo({1, -2}, {2, 0});
    // Reflection of (1, 2) about (2, 2) is (3, 2); the second command is
    // relative to (2, 2).
    EXPECT_EQ(Numbers(afterCurve.BuildPath(), 2), (std::vector<double>{3, 2, 3, 0, 4, 2}));

    SvgPath afterLine;
    afterLine.MoveTo({0, 0});
    afterLine.LineTo({5, 5});
    afterLine.RelSmoothCurveTo({1, 0}, {2, 0});
    // After a line there is no control point to reflect, so the first one coincides with the
    // current point (5, 5).
    EXPECT_EQ(Numbers(afterLine.BuildPath(), 2), (std::vector<double>{5, 5, 6, 5, 7, 5}));
}

TEST(SvgPathTest, QuadraticCurvesBecomeCubicsAndReflectTheirControlPoint) {
    SvgPath path;
    path.MoveTo({0, 0});
    // Each cubic control point lies two thirds of the way from an end to the quadratic one. From
    // (0, 0) toward (3, 3) that is (2, 2), and from (6, 0) toward (3, 3) it is (4, 2).
    path.Add({PathQuadTo, {3, 3, 6, 0}, 0});
    path.Add({PathSmoothQuadTo, {12, 0}, 0});
    const SimplePathObject built = path.BuildPath();
    EXPECT_EQ(Numbers(built, 1), (std::vector<double>{2, 2, 4, 2, 6, 0}));
    // The reflected control point is (9, -3).
    const std::vector<double> smooth = Numbers(built, 2);
    ASSERT_EQ(smooth.size(), 6u);
    // Compared with a tolerance because thirds are not exact in binary. From (6, 0) toward (9, -3)
    // gives (8, -2), and from (12, 0) toward it gives (10, -2).
    EXPECT_DOUBLE_EQ(smooth[0], 8);
    EXPECT_DOUBLE_EQ(smooth[1], -2);
    EXPECT_DOUBLE_EQ(smooth[2], 10);
    EXPECT_DOUBLE_EQ(smooth[3], -2);
}

TEST(SvgPathTest, HorizontalAndVerticalLinesKeepTheOtherCoordinate) {
    SvgPath path;
    path.MoveTo({1, 2});
    // The point runs (1, 2), (5, 2), (5, 5), (4, 5), (4, 0). Each command changes one coordinate,
    // but the built element stores both.
    path.Add({PathHorizontalTo, {5}, 0});
    path.Add({PathRelVertical, {3}, 0});
    path.Add({PathRelHorizontal, {-1}, 0});
    path.Add({PathVerticalTo, {0}, 0});
    const SimplePathObject built = path.BuildPath();
    EXPECT_EQ(Numbers(built, 1), (std::vector<double>{5, 2}));
    EXPECT_EQ(Numbers(built, 2), (std::vector<double>{5, 5}));
    EXPECT_EQ(Numbers(built, 3), (std::vector<double>{4, 5}));
    EXPECT_EQ(Numbers(built, 4), (std::vector<double>{4, 0}));
}

TEST(SvgPathTest, CommandsThatCannotBeUsedAreLeftOutWithTheirReason) {
    // The count of numbers decides between the reasons: a line needs 2 and a curve 6, so 1 and 4
    // are refused. The arcs have their full 7 and are refused for their type alone.
    const struct {
        int type;
        int numbers;
        const char* problem;
    } cases[] = {
        {PathNone, 0, "Used 'none' type"},
        {21, 2, "Used unknown type"},
        {-1, 0, "Used unknown type"},
        {PathLineTo, 1, "Invalid type params"},
        {PathCurveTo, 4, "Invalid type params"},
        {PathArcTo, 7, "Not implemented"},
        {PathRelArcTo, 7, "Not implemented"},
    };
    for (const auto& c : cases) {
        SvgPath path;
        path.MoveTo({1, 1});
        // Round parentheses make this a vector of that many nines. If a refused command still
        // moved the current point, the line after it would not end at (2, 1).
        path.Add({c.type, std::vector<double>(c.numbers, 9.0), 0});
        path.RelLineTo({1, 0});
        std::vector<std::string> problems;
        const SimplePathObject built = path.BuildPath(&problems);
        EXPECT_EQ(problems, std::vector<std::string>{c.problem}) << c.type;
        // The following command continues from the point before.
        ASSERT_EQ(built.GetElements().size(), 2u) << c.type;
        EXPECT_EQ(Numbers(built, 1), (std::vector<double>{2, 1})) << c.type;
    }
}

TEST(SvgPathTest, ASkippedCommandEndsARunOfSmoothCurves) {
    SvgPath path;
    path.MoveTo({0, 0});
    path.RelCurveTo({0, 1}, {1, 2}, {2, 2});
    // A line with one number is refused and yields no element, so the smooth curve has index 2. It
    // still breaks the run: the first control point is (2, 2) and not the reflected (3, 2).
    path.Add({PathLineTo, {1}, 0});
    path.RelSmoothCurveTo({1, -2}, {2, 0});
    // Without a reflection the first control point is the current point.
    EXPECT_EQ(Numbers(path.BuildPath(), 2), (std::vector<double>{2, 2, 3, 0, 4, 2}));
}

TEST(SvgPathTest, FlagsTravelToTheElementsAndACloseReturnsToTheSubpathStart) {
    SvgPath path;
    path.MoveTo({1, 1});
    path.LineTo({4, 1}, 1);
    path.Close();
    path.RelLineTo({1, 1}, 1);
    const SimplePathObject built = path.BuildPath();
    ASSERT_EQ(built.GetElements().size(), 4u);
    EXPECT_EQ(built.GetElements()[0].flag, 0);
    EXPECT_EQ(built.GetElements()[1].flag, 1);
    EXPECT_EQ(built.GetElements()[3].flag, 1);
    // The line starts from (1, 1), where the closed subpath began. Counted from the last drawn
    // point (4, 1) it would end at (5, 2).
    EXPECT_EQ(Numbers(built, 3), (std::vector<double>{2, 2}));
}

// The shared shape is 10 units wide and high and has one flagged element, the line, so tests can
// tell flagged points from the rest.
SimplePathObject Triangle() {
    SimplePathObject path;
    path.AddMove({0, 0});
    path.AddLine({10, 0}, 1);
    path.AddCurve({10, 5}, {5, 10}, {0, 10});
    path.AddClose();
    return path;
}

TEST(SimplePathObjectTest, TransformsMoveEveryPointOfUsableElements) {
    SimplePathObject path = Triangle();
    path.Translate({1, 2});
    EXPECT_EQ(Numbers(path, 2), (std::vector<double>{11, 7, 6, 12, 1, 12}));
    // The line's end goes from (10, 0) through (11, 2) to (22, -2). Scaling works from the origin
    // and not from the shape's own corner.
    path.Scale(2, -1);
    EXPECT_EQ(Numbers(path, 1), (std::vector<double>{22, -2}));
    path.MirrorY();
    EXPECT_EQ(Numbers(path, 1), (std::vector<double>{22, 2}));
    // Only flagged elements give way, to the left: the line goes from 22 to 17 while the unflagged
    // move stays at (2, 2).
    path.ShiftFlagged(5);
    EXPECT_EQ(Numbers(path, 0), (std::vector<double>{2, 2}));
    EXPECT_EQ(Numbers(path, 1), (std::vector<double>{17, 2}));

    SimplePathObject turned = Triangle();
    // Seen from the pivot (10, 0) the origin lies at (-10, 0). A quarter turn takes that to (0,
    // -10), hence (10, -10). The tolerance is needed because the cosine of pi / 2 is not exactly 0
    // in floating point.
    turned.Rotate(std::numbers::pi / 2, {10, 0});
    const std::vector<double> origin = Numbers(turned, 0);
    EXPECT_NEAR(origin[0], 10, 1e-12);
    EXPECT_NEAR(origin[1], -10, 1e-12);
}

TEST(SimplePathObjectTest, ABrokenElementIsKeptAsItIsAndSkippedEverywhere) {
    PainterOnSurface target;
    SimplePathObject path = Triangle();
    path.AddElement({PathLineTo, {7}, 0});
    // The count would suit a quadratic curve, but SimplePathObject does not convert that type as
    // BuildPath does, so it counts as unusable too.
    path.AddElement({PathQuadTo, {1, 2, 3, 4}, 0});
    path.Translate({1, 1});
    path.Scale(2, 2);
    path.Rotate(0.5);
    path.MirrorY();
    path.ShiftFlagged(3);
    // Both unusable elements keep their places 4 and 5 with untouched numbers, so the indices of
    // the others stay valid.
    ASSERT_EQ(path.GetElements().size(), 6u);
    EXPECT_EQ(Numbers(path, 4), (std::vector<double>{7}));
    EXPECT_EQ(Numbers(path, 5), (std::vector<double>{1, 2, 3, 4}));
    const BoundingBox bounds = path.GetFillBounds(target.painter);
    EXPECT_TRUE(bounds.IsValid());
    EXPECT_GT(bounds.Width(), 0);
    EXPECT_TRUE(target.ContextIsSound());
}

TEST(SimplePathObjectTest, ReplayLeavesTheShapeAtTheOffsetAsTheCurrentPath) {
    PainterOnSurface target;
    SimplePathObject square;
    square.AddMove({0, 0});
    square.AddLine({10, 0});
    square.AddLine({10, 10});
    square.AddLine({0, 10});
    square.AddClose();
    square.Replay({5, 7}, target.painter);
    Point topLeft;
    Point bottomRight;
    target.painter.GetFillExtents(topLeft, bottomRight);
    EXPECT_EQ(topLeft, Point(5, 7));
    EXPECT_EQ(bottomRight, Point(15, 17));

    // Measuring clears what was left before and after.
    EXPECT_EQ(square.GetFillBounds(target.painter), BoundingBox(0, 0, 10, 10));
    target.painter.GetFillExtents(topLeft, bottomRight);
    // An empty path has extents of zero, which shows that the measuring left nothing behind.
    EXPECT_EQ(bottomRight, Point(0, 0));
    const BoundingBox stroke = square.GetStrokeBounds(target.painter);
    // Half of a line one unit wide lies outside the shape, so both sides grow by 0.5.
    EXPECT_NEAR(stroke.left, -0.5, 0.01);
    EXPECT_NEAR(stroke.right, 10.5, 0.01);
}

TEST(SimplePathObjectTest, LengthIsMeasuredOnceAndAnEmptyPathAgainNextTime) {
    PainterOnSurface target;
    SimplePathObject empty;
    // Zero doubles as the mark for "not measured yet", so this result is not kept and the path can
    // still grow.
    EXPECT_EQ(empty.GetLength(target.painter), 0.0);
    empty.AddMove({0, 0});
    empty.AddLine({20, 0});
    empty.AddLine({20, 3});
    empty.AddClose();
    // The result matches the horizontal extent of 20, not the outline, which is more than 43 units
    // long.
    EXPECT_DOUBLE_EQ(empty.GetLength(target.painter), 20.0);
    empty.Scale(2, 2);
    // The stored length survives the scaling. Only resetting it to 0 forces a new measurement,
    // which then finds 40.
    EXPECT_DOUBLE_EQ(empty.GetLength(target.painter), 20.0);
    empty.SetLength(0);
    EXPECT_DOUBLE_EQ(empty.GetLength(target.painter), 40.0);

    Painter detached;
    SimplePathObject unmeasured = Triangle();
    // Without a context the answer is 0, which again is not kept, so a working painter can still
    // deliver 10 later.
    EXPECT_EQ(unmeasured.GetLength(detached), 0.0);
    EXPECT_FALSE(unmeasured.GetFillBounds(detached).IsValid());
    EXPECT_DOUBLE_EQ(unmeasured.GetLength(target.painter), 10.0);
}

TEST(SimplePathObjectTest, AlignTipPutsTheRightEndOfTheShapeAtTheOrigin) {
    PainterOnSurface target;
    SimplePathObject centred = Triangle();
    centred.AlignTipCentre(target.painter);
    const BoundingBox a = centred.GetStrokeBounds(target.painter);
    EXPECT_NEAR(a.right, 0, 0.01);
    // Top and bottom cancel out only when the shape is centred vertically on the origin.
    EXPECT_NEAR(a.top + a.bottom, 0, 0.01);

    SimplePathObject top = Triangle();
    top.Translate({0, 4});
    top.AlignTip(target.painter);
    const BoundingBox b = top.GetStrokeBounds(target.painter);
    EXPECT_NEAR(b.right, 0, 0.01);
    // The second move goes by the top of the first measure once more.
    EXPECT_NEAR(b.top, -3.5, 0.01);
}

TEST(SimpleHitObjectTest, AFillOrStrokeRemembersItsShapeForLaterHitTests) {
    PainterOnSurface target;
    SimplePathObject square;
    square.AddMove({0, 0});
    square.AddLine({10, 0});
    square.AddLine({10, 10});
    square.AddLine({0, 10});
    square.AddClose();
    const auto fill = square.FillWithHit({20, 20}, Color(1, 0, 0, 1), target.painter);
    // The remembered shape includes the offset, so hit tests take the painter's coordinates and
    // not those of the path.
    EXPECT_EQ(fill->GetExtents(), BoundingBox(20, 20, 30, 30));
    EXPECT_GT(Testing::AlphaAt(target.surface, 25, 25), 0);
    EXPECT_TRUE(fill->HitTest({25, 25}, target.painter));
    EXPECT_FALSE(fill->HitTest({19, 25}, target.painter));

    const auto stroke = square.StrokeWithHit({0, 0}, Color(0, 0, 1, 1), 4, target.painter);
    EXPECT_EQ(stroke->GetLineWidth(), 4);
    EXPECT_TRUE(stroke->HitTest({11.5, 5}, target.painter));
    EXPECT_FALSE(stroke->HitTest({5, 5}, target.painter));
    // A test leaves neither a path nor its width behind.
    target.painter.SetLineWidth(1);
    EXPECT_TRUE(stroke->HitTest({11.5, 5}, target.painter));
    EXPECT_DOUBLE_EQ(cairo_get_line_width(target.Context()), 1.0);
    EXPECT_FALSE(cairo_has_current_point(target.Context()));
}

TEST(SimpleHitObjectTest, WithoutAContextNothingIsHit) {
    Painter detached;
    SimplePathObject path = Triangle();
    // A hit object is returned even though nothing could be drawn or measured. Its extents are
    // invalid, and (1, 1) misses although it lies inside the triangle.
    const auto hit = path.FillWithHit({}, Color(0, 0, 0, 1), detached);
    EXPECT_FALSE(hit->GetExtents().IsValid());
    EXPECT_FALSE(hit->HitTest({1, 1}, detached));
}

TEST(CubicBezierTest, RunsFromTheFirstToTheLastPoint) {
    const CubicBezier curve({0, 0}, {0, 10}, {10, 10}, {10, 0});
    EXPECT_EQ(curve.PointAt(0), Point(0, 0));
    EXPECT_EQ(curve.PointAt(1), Point(10, 0));
    // Halfway the weights are 1/8, 3/8, 3/8 and 1/8. X gives 3.75 + 1.25 = 5 and Y gives 3.75 +
    // 3.75 = 7.5.
    EXPECT_DOUBLE_EQ(curve.X(0.5), 5.0);
    EXPECT_DOUBLE_EQ(curve.Y(0.5), 7.5);
    // The four weights add up to 1 for any parameter, so equal inputs must come back unchanged.
    EXPECT_DOUBLE_EQ(CubicBezier::Evaluate(1, 1, 1, 1, 0.3), 1.0);
}

}  // namespace
}  // namespace CairoEditor
