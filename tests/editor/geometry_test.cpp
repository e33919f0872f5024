/*
 * Pins the bounding box and the free functions for points, lines, triangles and quads with values
 * small enough to check by hand. A default box is invalid and serves as the neutral start that
 * Extend and Unite grow from. Results are compared exactly or to a few rounding steps, except
 * after a rotation, where sine and cosine call for a tolerance.
 */
#include "editor/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace CairoEditor {
namespace {

TEST(BoundingBoxTest, DefaultIsInvalidAndEmpty) {
    BoundingBox box;
    EXPECT_FALSE(box.IsValid());
    EXPECT_TRUE(box.IsEmpty());
    EXPECT_EQ(box, BoundingBox());
}

TEST(BoundingBoxTest, CornersInAnyOrderAreNormalised) {
    const BoundingBox box(Point(10, 2), Point(-4, 8));
    EXPECT_TRUE(box.IsValid());
    EXPECT_EQ(box.TopLeft(), Point(-4, 2));
    EXPECT_EQ(box.BottomRight(), Point(10, 8));
    EXPECT_EQ(box.Size(), Point(14, 6));
}

// A box counts as empty when both its width and its height are zero. The vertical line from y 0 to
// 5 still has a height of 5.
TEST(BoundingBoxTest, ZeroWidthButTallIsNotEmpty) {
    EXPECT_FALSE(BoundingBox(Point(3, 0), Point(3, 5)).IsEmpty());
    EXPECT_TRUE(BoundingBox(Point(3, 5), Point(3, 5)).IsEmpty());
}

TEST(BoundingBoxTest, ExtendMovesOnlyTheSideThatIsPassed) {
    BoundingBox box;
    // The first point turns the invalid box into one of zero size at (5, 5). Then (1, 9) moves
    // left to 1 and bottom to 9, and (0, 7) moves left alone, since 7 already lies between 5 and
    // 9.
    box.Extend({5, 5});
    EXPECT_EQ(box, BoundingBox(Point(5, 5), Point(5, 5)));
    box.Extend({1, 9});
    EXPECT_EQ(box, BoundingBox(Point(1, 5), Point(5, 9)));
    box.Extend({0, 7});
    EXPECT_EQ(box.right, 5);
    EXPECT_EQ(box.left, 0);
}

TEST(BoundingBoxTest, UniteWithInvalidBoxes) {
    const BoundingBox valid(Point(1, 1), Point(2, 2));
    BoundingBox invalid;
    invalid.Unite(valid);
    EXPECT_EQ(invalid, valid);
    BoundingBox copy = valid;
    copy.Unite(BoundingBox());
    EXPECT_EQ(copy, valid);
    // The union spans the gap between the two boxes: the smallest corner is (-1, 0) and the
    // largest (2, 5).
    copy.Unite(BoundingBox(Point(-1, 0), Point(0, 5)));
    EXPECT_EQ(copy, BoundingBox(Point(-1, 0), Point(2, 5)));
}

TEST(BoundingBoxTest, InflateAndOffsetIgnoreInvalidBoxes) {
    BoundingBox box;
    box.Inflate(3);
    box.Offset({1, 1});
    EXPECT_EQ(box, BoundingBox());
    BoundingBox valid(Point(0, 0), Point(2, 2));
    // Each side moves out by 1, giving -1 to 3 on both axes; the offset then gives 9 to 13 and 19
    // to 23.
    valid.Inflate(1);
    valid.Offset({10, 20});
    EXPECT_EQ(valid, BoundingBox(Point(9, 19), Point(13, 23)));
}

TEST(BoundingBoxTest, EdgesContainButDoNotIntersect) {
    const BoundingBox a(Point(0, 0), Point(10, 10));
    const BoundingBox touching(Point(10, 0), Point(20, 10));
    EXPECT_TRUE(a.Contains({10, 10}));
    EXPECT_FALSE(a.Intersects(touching));
    // Filled with a recognisable box first, so that a failed Intersection can be seen to leave its
    // output alone.
    BoundingBox out(Point(7, 7), Point(8, 8));
    EXPECT_FALSE(a.Intersection(touching, out));
    EXPECT_EQ(out, BoundingBox(Point(7, 7), Point(8, 8)));
    // The overlap runs from x 5 to 10 and from y 0 to 5.
    EXPECT_TRUE(a.Intersection(BoundingBox(Point(5, -5), Point(15, 5)), out));
    EXPECT_EQ(out, BoundingBox(Point(5, 0), Point(10, 5)));
}

TEST(PointTest, NormalizeZeroVectorStaysZero) {
    Point zero;
    // Normalize returns the former length and scales the point in place. A zero vector gives 0 and
    // is left as it is instead of being divided by zero.
    EXPECT_EQ(Normalize(zero), 0.0);
    EXPECT_EQ(zero, Point());
    Point v(3, 4);
    EXPECT_DOUBLE_EQ(Normalize(v), 5.0);
    EXPECT_DOUBLE_EQ(v.x, 0.6);
}

TEST(GeometryTest, PointSegmentDistance) {
    struct Case { Point p, a, b; double expected; };
    const Case cases[] = {
        {{5, 3}, {0, 0}, {10, 0}, 3.0},     // above the middle
        {{-3, 4}, {0, 0}, {10, 0}, 5.0},    // beyond the start
        {{13, 4}, {0, 0}, {10, 0}, 5.0},    // beyond the end
        {{3, 4}, {0, 0}, {0, 0}, 5.0},      // zero length: distance to the start
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(PointSegmentDistance(c.p, c.a, c.b), c.expected);
}

TEST(GeometryTest, Angles) {
    EXPECT_DOUBLE_EQ(VectorAngle({0, 0}, {-1, 0}), std::numbers::pi);
    EXPECT_DOUBLE_EQ(VectorAngle({0, 0}, {0, -1}), -std::numbers::pi / 2);
    // A zero vector is a special case with a fixed answer; a plain atan2 would give 0 here.
    EXPECT_DOUBLE_EQ(VectorAngle({0, 0}, {0, 0}), std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(AngleBetween({1, 0}, {0, 3}), std::numbers::pi / 2);
    // Diagonals whose normalised dot product rounds above 1 must not give NaN.
    for (double d = 1; d < 200; d += 0.37) EXPECT_FALSE(std::isnan(AngleBetween({d, d}, {d * 3, d * 3})));
}

TEST(GeometryTest, SignedDistanceAndRotation) {
    // The sign tells the side: for a line running towards larger x, points with larger y are
    // positive.
    EXPECT_DOUBLE_EQ(SignedLineDistance({0, 2}, {0, 0}, {10, 0}), 2.0);
    EXPECT_DOUBLE_EQ(SignedLineDistance({0, -2}, {0, 0}, {10, 0}), -2.0);
    Point p(2, 1);
    // The point lies one unit to the right of the centre, so a quarter turn takes it to (1, 2).
    // Positive angles turn from x towards y.
    RotateAround({1, 1}, std::numbers::pi / 2, p);
    EXPECT_NEAR(p.x, 1.0, 1e-12);
    EXPECT_NEAR(p.y, 2.0, 1e-12);
}

TEST(GeometryTest, LineIntersection) {
    Point out;
    LineIntersection(out, {0, 0}, {10, 10}, {0, 10}, {10, 0});
    EXPECT_DOUBLE_EQ(out.x, 5.0);
    EXPECT_DOUBLE_EQ(out.y, 5.0);
    // Parallel lines have no crossing, which is reported as NaN in both coordinates. Callers have
    // to ask std::isnan, because NaN is not equal even to itself.
    LineIntersection(out, {0, 0}, {10, 0}, {0, 1}, {10, 1});
    EXPECT_TRUE(std::isnan(out.x));
    EXPECT_TRUE(std::isnan(out.y));
}

TEST(GeometryTest, PointInTriangleAndQuad) {
    EXPECT_TRUE(PointInTriangle({1, 1}, {0, 0}, {4, 0}, {0, 4}));
    // With 3 + 3 above 4 the point lies past the slanted side, yet the quad below, which has the
    // corner (4, 4), contains it.
    EXPECT_FALSE(PointInTriangle({3, 3}, {0, 0}, {4, 0}, {0, 4}));
    EXPECT_TRUE(PointInQuad({3, 3}, {0, 0}, {4, 0}, {4, 4}, {0, 4}));
    EXPECT_FALSE(PointInQuad({5, 3}, {0, 0}, {4, 0}, {4, 4}, {0, 4}));
}

}  // namespace
}  // namespace CairoEditor
