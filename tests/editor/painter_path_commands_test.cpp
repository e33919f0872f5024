/*
 * Checks that sequences of Painter path commands leave the expected segments in the cairo context.
 * Each table row pairs a function that issues commands with the elements it should produce; the
 * runner plays it on a fresh canvas, copies the path back out of cairo and compares the two. The
 * smooth commands take their first control point from the command before them, so several rows
 * differ mainly in what precedes a smooth segment. Cairo stores no quadratic curves, so those are
 * expected as equivalent cubics.
 */
#include "editor/painter.h"
#include "painter_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace CairoEditor {
namespace {

using Testing::PainterOnSurface;

// A move or a line has one point, a curve has three (two controls, then the end), and a close has
// none.
struct Element {
    cairo_path_data_type_t type;
    std::vector<Point> points;
};

// The context's current path as cairo holds it (fixed point, so compared
// with a tolerance).
std::vector<Element> CurrentPath(cairo_t* context) {
    std::vector<Element> elements;
    cairo_path_t* path = cairo_copy_path(context);
    // Cairo's path data is a flat array of a header followed by its points. The header's length
    // includes the header itself, so it leads to the next element, and the points start at index
    // 1.
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        const cairo_path_data_t& header = path->data[i];
        Element element{header.header.type, {}};
        for (int k = 1; k < header.header.length; ++k) {
            element.points.emplace_back(path->data[i + k].point.x, path->data[i + k].point.y);
        }
        elements.push_back(element);
    }
    // The copy belongs to the caller; its points were already copied into the elements.
    cairo_path_destroy(path);
    return elements;
}

constexpr auto kMove = CAIRO_PATH_MOVE_TO;
constexpr auto kLine = CAIRO_PATH_LINE_TO;
constexpr auto kCurve = CAIRO_PATH_CURVE_TO;

void ExpectPath(const std::vector<Element>& actual, const std::vector<Element>& expected, const char* name) {
    // The sizes are asserted before anything is indexed. A failure leaves only this function, so
    // the caller still ends the path and goes on to the next row.
    ASSERT_EQ(actual.size(), expected.size()) << name;
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].type, expected[i].type) << name << " element " << i;
        ASSERT_EQ(actual[i].points.size(), expected[i].points.size()) << name << " element " << i;
        for (size_t k = 0; k < actual[i].points.size(); ++k) {
            // Cairo keeps coordinates in steps of 1/256, so a value such as 20/3 comes back
            // slightly off, though well within 0.01.
            EXPECT_NEAR(actual[i].points[k].x, expected[i].points[k].x, 0.01) << name << " element " << i;
            EXPECT_NEAR(actual[i].points[k].y, expected[i].points[k].y, 0.01) << name << " element " << i;
        }
    }
}

TEST(PainterPathCommandsTest, CommandsBuildTheExpectedPath) {
    const struct {
        const char* name;
        std::function<void(Painter&)> commands;
        std::vector<Element> path;
    } cases[] = {
        {"relative line after start",
         [](Painter& p) {
             p.PathStart({10, 10});
             p.PathRelLineTo({5, 0});
         },
         {{kMove, {{10, 10}}}, {kLine, {{15, 10}}}}},
        {"horizontal on an empty path starts at y 0", [](Painter& p) { p.PathHorizontalTo(7); },
         {{kMove, {{7, 0}}}}},
        {"horizontal and vertical keep the other coordinate",
         [](Painter& p) {
             // Each command changes one coordinate of the current point: (1, 2), (7, 2), (7, 9),
             // then 7 - 3 = 4 and 9 - 4 = 5.
             p.PathStart({1, 2});
             p.PathHorizontalTo(7);
             p.PathVerticalTo(9);
             p.PathRelHorizontal(-3);
             p.PathRelVertical(-4);
         },
         {{kMove, {{1, 2}}}, {kLine, {{7, 2}}}, {kLine, {{7, 9}}}, {kLine, {{4, 9}}}, {kLine, {{4, 5}}}}},
        {"relative move on an empty path starts at the origin",
         [](Painter& p) {
             // Cairo itself treats a relative move without a current point as an error, so the
             // check of the context after each row matters here.
             p.PathRelMoveTo({3, 4});
             p.PathRelLineTo({1, 1});
         },
         {{kMove, {{3, 4}}}, {kLine, {{4, 5}}}}},
        {"smooth quadratic reflects the previous control",
         [](Painter& p) {
             p.PathStart({0, 0});
             p.PathQuadTo({10, 0}, {20, 0});
             // A quadratic control Q becomes two cubic controls, each two thirds of the way from
             // an end point to Q. For this segment Q = (30, 0), so the second is 40 - 20/3 = 33.33
             // across and 9 - 6 = 3 down.
             p.PathSmoothQuadTo({40, 9});
         },
         // (0,0) q (10,0) to (20,0); then q = (30,0) to (40,9).
         {{kMove, {{0, 0}}},
          {kCurve, {{20.0 / 3, 0}, {40.0 / 3, 0}, {20, 0}}},
          {kCurve, {{20.0 / 3 + 20, 0}, {20 + 40.0 / 3, 3}, {40, 9}}}}},
        {"smooth cubic after a line starts at the current point",
         [](Painter& p) {
             p.PathStart({0, 0});
             p.PathLineTo({10, 0});
             p.PathSmoothCurveTo({20, 10}, {30, 0});
         },
         {{kMove, {{0, 0}}}, {kLine, {{10, 0}}}, {kCurve, {{10, 0}, {20, 10}, {30, 0}}}}},
        {"smooth cubic reflects the previous cubic control",
         [](Painter& p) {
             p.PathStart({0, 0});
             p.PathCurveTo({0, 10}, {10, 10}, {10, 0});
             // The previous control (10, 10) mirrored in (10, 0) gives (10, -10). The relative
             // arguments are added to (10, 0), not to the mirrored control.
             p.PathRelSmoothCurveTo({10, -10}, {10, 0});
         },
         {{kMove, {{0, 0}}}, {kCurve, {{0, 10}, {10, 10}, {10, 0}}}, {kCurve, {{10, -10}, {20, -10}, {20, 0}}}}},
        {"smooth quadratic after a cubic does not reflect it",
         [](Painter& p) {
             p.PathStart({0, 0});
             p.PathCurveTo({0, 10}, {10, 10}, {9, 0});
             // Mirroring the cubic's control would give (8, -10). Instead Q is the current point
             // (9, 0), which makes the second cubic control 18 - 6 = 12 across.
             p.PathSmoothQuadTo({18, 0});
         },
         {{kMove, {{0, 0}}}, {kCurve, {{0, 10}, {10, 10}, {9, 0}}}, {kCurve, {{9, 0}, {12, 0}, {18, 0}}}}},
        {"relative quadratic and relative curve",
         [](Painter& p) {
             // The first quadratic has its control at (6, 3) and ends at (9, 9), so the smooth one
             // mirrors it to (12, 15).
             p.PathStart({3, 3});
             p.PathRelQuadTo({3, 0}, {6, 6});
             p.PathRelSmoothQuadTo({0, 6});
             p.PathRelCurveTo({1, 0}, {1, 1}, {0, 1});
         },
         {{kMove, {{3, 3}}},
          {kCurve, {{5, 3}, {7, 5}, {9, 9}}},
          {kCurve, {{11, 13}, {11, 15}, {9, 15}}},  // control (12, 15)
          {kCurve, {{10, 15}, {10, 16}, {9, 16}}}}},
        {"arcs add nothing and end a smooth run",
         [](Painter& p) {
             p.PathStart({0, 0});
             p.PathQuadTo({10, 0}, {20, 0});
             p.PathArcTo(5, 5, 0, false, true, {30, 30});
             p.PathRelArcTo(5, 5, 0, false, true, {30, 30});
             // The current point is still (20, 0) and serves as the control, so the second cubic
             // control is 26 - 4 = 22 across. A continued run would have used (30, 0).
             p.PathSmoothQuadTo({26, 0});
         },
         {{kMove, {{0, 0}}}, {kCurve, {{20.0 / 3, 0}, {40.0 / 3, 0}, {20, 0}}}, {kCurve, {{20, 0}, {22, 0}, {26, 0}}}}},
        {"close ends a smooth run",
         [](Painter& p) {
             p.PathStart({0, 0});
             p.PathCurveTo({0, 10}, {10, 10}, {10, 0});
             p.PathClose();
             // After a close the current point is back at the start of the subpath, (0, 0), and
             // becomes the first control. The extra move in the expected list comes from cairo,
             // which adds one after a close.
             p.PathSmoothCurveTo({5, 5}, {6, 6});
         },
         {{kMove, {{0, 0}}},
          {kCurve, {{0, 10}, {10, 10}, {10, 0}}},
          {CAIRO_PATH_CLOSE_PATH, {}},
          {kMove, {{0, 0}}},
          {kCurve, {{0, 0}, {5, 5}, {6, 6}}}}},
    };
    for (const auto& c : cases) {
        // A new canvas for each row keeps a path or a cairo error from carrying over into the
        // next.
        PainterOnSurface canvas(8, 8);
        canvas.painter.BeginPath();
        c.commands(canvas.painter);
        ExpectPath(CurrentPath(canvas.Context()), c.path, c.name);
        canvas.painter.EndPath();
        EXPECT_TRUE(canvas.ContextIsSound()) << c.name;
    }
}

TEST(PainterPathCommandsTest, WithoutContextCommandsDoNothing) {
    Painter painter;
    painter.PathStart({1, 1});
    painter.PathRelLineTo({1, 1});
    painter.PathQuadTo({1, 1}, {2, 2});
    painter.PathSmoothCurveTo({1, 1}, {2, 2});
    // Even PathStart leaves no point behind without a context, so the default point is reported
    // rather than (1, 1).
    EXPECT_EQ(painter.GetCurrentPoint(), Point());
}

}  // namespace
}  // namespace CairoEditor
