// The star's zigzag band: the outline numbers for a full-size and a
// threshold-size burst, the scaled-down burst of small boxes, widths below 1,
// empty boxes, and hit tests on the band only.

#include "editor/draw_object_star.h"
#include "box_test_support.h"
#include "painter_test_support.h"
#include "support/fake_options.h"

#include <gtest/gtest.h>

#include <numbers>

namespace CairoEditor {
namespace {

using namespace Testing;

constexpr double kPi = std::numbers::pi;

double Threshold(double width) { return width * 27 / kPi + 4 * width; }

std::shared_ptr<DrawObjectStar> MakeStar(Painter& painter, const Point& a, const Point& b, int width = 5) {
    MapOptions options;
    options.ints["width"] = width;
    return std::make_shared<DrawObjectStar>(&options, &painter, a, b);
}

TEST(DrawObjectStarTest, AFullSizeBoxGetsTeethThreeWidthsApart) {
    Painter painter;
    const auto star = MakeStar(painter, {0, 0}, {100, 100});
    // Perimeter 283.113 over 3 x 5 gives 19 teeth: a border point and a tip each.
    ASSERT_EQ(star->GetOuterPoints().size(), 38u);
    ASSERT_EQ(star->GetInnerPoints().size(), 38u);
    const double step = 283.1129 / 19;
    // Inner area (10, 10)-(90, 90); the first sample lies half a step before
    // the middle of the top side, the first tip two widths above that middle.
    EXPECT_TRUE(Near(star->GetOuterPoints()[0], {50 - step / 2, 10}, 1e-3));
    EXPECT_TRUE(Near(star->GetOuterPoints()[1], {50, 0}, 1e-9));
    EXPECT_TRUE(Near(star->GetOuterPoints()[2], {50 + step / 2, 10}, 1e-3));
    // Inner points lie inside the outer ones, a width away from both edges.
    EXPECT_GT(star->GetInnerPoints()[1].y, 5.0);
    EXPECT_EQ(star->GetBounds(), BoundingBox(0, 0, 100, 100));
}

TEST(DrawObjectStarTest, AtTheThresholdTheBurstIsACircleOfNineTeeth) {
    Painter painter;
    const double side = Threshold(5);
    const auto star = MakeStar(painter, {0, 0}, {side, side});
    ASSERT_EQ(star->GetOuterPoints().size(), 18u);
    const Point centre(side / 2, side / 2);
    const double radius = 27 * 5 / (2 * kPi);
    for (size_t i = 0; i < 18; i += 2) {
        EXPECT_NEAR(Length(star->GetOuterPoints()[i] - centre), radius, 1e-6) << i;
    }
}

TEST(DrawObjectStarTest, SmallBoxesShowTheFullSizeBurstScaledDown) {
    Painter painter;
    const double side = Threshold(5);
    const auto full = MakeStar(painter, {0, 0}, {side, side});
    const auto small = MakeStar(painter, {0, 0}, {1, 1});
    // The minimum size is 4 whatever the width.
    EXPECT_EQ(small->GetControlPoints(), (std::vector<Point>{{0, 0}, {4, 4}}));
    ASSERT_EQ(small->GetOuterPoints().size(), full->GetOuterPoints().size());
    const double k = 4 / side;
    for (size_t i = 0; i < full->GetOuterPoints().size(); ++i) {
        EXPECT_TRUE(Near(small->GetOuterPoints()[i], full->GetOuterPoints()[i] * k, 1e-9)) << i;
        EXPECT_TRUE(Near(small->GetInnerPoints()[i], full->GetInnerPoints()[i] * k, 1e-9)) << i;
    }
}

TEST(DrawObjectStarTest, AWidthBelowOneCountsAsOne) {
    Painter painter;
    const auto one = MakeStar(painter, {0, 0}, {50, 40}, 1);
    for (int width : {0, -7}) {
        SCOPED_TRACE(width);
        const auto star = MakeStar(painter, {0, 0}, {50, 40}, width);
        EXPECT_EQ(star->GetOuterPoints(), one->GetOuterPoints());
        ASSERT_TRUE(star->SetOption("width", width));
        EXPECT_EQ(star->GetOuterPoints(), one->GetOuterPoints());
    }
}

TEST(DrawObjectStarTest, ABoxWithoutExtentHasNoBand) {
    PainterOnSurface target(20, 20);
    const auto star = MakeStar(target.painter, {0, 0}, {10, 10});
    for (const std::vector<Point>& box : {std::vector<Point>{{5, 5}, {5, 5}},
                                          std::vector<Point>{{0, 0}, {NAN, 10}},
                                          std::vector<Point>{{0, 0}, {INFINITY, 10}}}) {
        star->SetControlPoints(box);
        EXPECT_TRUE(star->GetOuterPoints().empty());
        EXPECT_FALSE(star->HitTest({5, 5}));
        star->Draw();
        EXPECT_TRUE(target.ContextIsSound());
    }
}

TEST(DrawObjectStarTest, OnlyTheBandIsHitAndPainted) {
    PainterOnSurface target(100, 100);
    const auto star = MakeStar(target.painter, {0, 0}, {100, 100});
    EXPECT_TRUE(star->HitTest({50, 3}));
    EXPECT_FALSE(star->HitTest({50, 50}));
    EXPECT_FALSE(star->HitTest({50, -1}));
    star->Draw();
    EXPECT_EQ(AlphaAt(target.surface, 50, 3), 255);
    EXPECT_EQ(AlphaAt(target.surface, 50, 50), 0);
    EXPECT_TRUE(target.ContextIsSound());
}

TEST(DrawObjectStarTest, ANewWidthKeepsTheBoxAndRebuildsTheTeeth) {
    Painter painter;
    const auto star = MakeStar(painter, {0, 0}, {100, 100});
    ASSERT_TRUE(star->SetOption("width", 20));
    EXPECT_EQ(star->GetControlPoints(), (std::vector<Point>{{0, 0}, {100, 100}}));
    // 100 is below the full size at width 20: the nine-tooth burst, scaled.
    EXPECT_EQ(star->GetOuterPoints().size(), 18u);
    int width = 0;
    ASSERT_TRUE(star->GetOption("width", width));
    EXPECT_EQ(width, 20);
}

TEST(DrawObjectStarTest, MovingCarriesTheOutlineAlong) {
    Painter painter;
    const auto star = MakeStar(painter, {0, 0}, {100, 100});
    ASSERT_TRUE(star->Move({10, 5}));
    EXPECT_TRUE(Near(star->GetOuterPoints()[1], {60, 5}, 1e-9));
    EXPECT_EQ(star->GetBounds(), BoundingBox(10, 5, 110, 105));
    // The band may be drawn a little beyond the box.
    EXPECT_EQ(star->GetDirtyBounds(), BoundingBox(8, 3, 112, 107));
}

TEST(DrawObjectStarTest, AHandleDragRebuildsTheOutline) {
    Painter painter;
    const auto star = MakeStar(painter, {0, 0}, {100, 100});
    star->SetState(DrawObject::Selected);
    ASSERT_TRUE(star->OnMouseEvent(Press({100, 100})));
    star->OnMouseEvent(MoveTo({200, 100}));
    star->OnMouseEvent(Release({200, 100}));
    EXPECT_EQ(star->GetControlPoints(), (std::vector<Point>{{0, 0}, {200, 100}}));
    EXPECT_TRUE(Near(star->GetOuterPoints()[1], {100, 0}, 1e-9));
    const auto copy = std::dynamic_pointer_cast<DrawObjectStar>(star->Clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetOuterPoints(), star->GetOuterPoints());
}

TEST(DrawObjectStarTest, InsetBoxShrinksByTheToothRoom) {
    Point first(0, 0), second(100, 100);
    DrawObjectStar::InsetBox(first, second, 5);
    // e = -100 + 40 is below g, so d = 20 x e / (2 g).
    const double d = 20 * (-60) / (2 * Threshold(5));
    EXPECT_TRUE(Near(first, {d, d}));
    EXPECT_TRUE(Near(second, {100 - d, 100 - d}));
}

}  // namespace
}  // namespace CairoEditor
