/*
 * Drives a Painter against small in-memory cairo surfaces and checks the outcome in three ways: by
 * the pixels stored, by the state cairo reports for the context, and by the geometry of the paths
 * the painter returns. Many tests build a PainterOnSurface, make a few drawing calls and then read
 * the alpha at pixels picked just inside and just outside the expected ink. Two rules come back
 * throughout: bad input must leave the context usable, and a call must give back any context state
 * it borrowed. Further tests cover a painter with no context, cursor and PNG hooks, and the repair
 * of ill-formed UTF-8.
 */
#include "editor/blur_layer.h"
#include "editor/painter.h"
#include "editor/painter_utf8.h"
#include "editor/scene_cache.h"
#include "editor/viewport.h"
#include "painter_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace CairoEditor {
namespace {

using Testing::AlphaAt;
using Testing::PainterOnSurface;
using Testing::PixelAt;
using Testing::SolidSurface;

// NaN fails every ordered comparison, so a guard written as "size <= 0" lets it through; the tests
// pass it as a coordinate and as a font size.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Extents of a stored path as cairo measures its geometry.
void PathBounds(const PainterInterface::Path& path, Point& topLeft, Point& bottomRight) {
    // Path extents depend on neither the surface size nor the clip, so one pixel is enough. They
    // also leave out the line width: a stroke is measured along its centre line, not to the edge
    // of its ink.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* context = cairo_create(surface);
    // A path that carries an error status would put this context in error and the extents would
    // read as zeros, so callers pass paths drawn with a working context.
    cairo_append_path(context, path.Get());
    cairo_path_extents(context, &topLeft.x, &topLeft.y, &bottomRight.x, &bottomRight.y);
    cairo_destroy(context);
    cairo_surface_destroy(surface);
}

// Checks each axis on its own. Cairo approximates arcs by Bézier curves, so the measured extents
// can miss the ideal radius by a fraction of a unit; the round shapes below pass 0.05 for that
// reason.
void ExpectNear(const Point& actual, const Point& expected, double tolerance = 0.01) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// The painter never gets a target here. The drawing calls must simply return, and the second half
// pins what the queries answer instead: zero points, false hit tests, and path and region objects
// that are never null.
TEST(PainterTest, WithoutContextEveryOperationIsHarmless) {
    Painter painter;
    EXPECT_FALSE(painter.HasContext());
    Surface image = SolidSurface(14, 20, 1, 0, 0);
    painter.SetSourceRgba(Color(1, 0, 0, 1));
    painter.DrawSurface(image, {0, 0}, {10, 10});
    painter.DrawSurfaceAt(image, {1, 1});
    painter.DrawSurfaceCentered(image, {5, 5});
    painter.SelectFont("DejaVu Sans", 12, true);
    painter.ShowText("text", {1, 1});
    painter.DrawLine({0, 0}, {5, 5}, true);
    painter.FillOutside({1, 1}, {2, 2}, {0, 0}, {3, 3});
    painter.PathRelLineTo({3, 3});
    painter.PathSmoothQuadTo({3, 3});
    painter.Save();
    painter.Restore();
    painter.Stroke();

    Point size;
    // With no matrix there is no zoom to divide by, so the size stays 14 x 20; at zoom 2 the same
    // picture measures 7 x 10 further down.
    painter.GetSurfaceSize(image, size);
    EXPECT_EQ(size, Point(14, 20));  // raw pixels
    // The points start at (9, 9) so that a call which leaves advance untouched, rather than
    // zeroing it, fails the check.
    Point bearing(9, 9), extent(9, 9), advance(9, 9);
    painter.GetTextExtents("text", bearing, extent, advance);
    EXPECT_EQ(advance, Point());
    EXPECT_EQ(painter.GetCurrentPoint(), Point());

    // Callers may dereference the returned path without a null check even when nothing could be
    // drawn; IsUsable tells them whether it holds geometry.
    const auto path = painter.StrokeRect({0, 0}, {10, 10}, 2);
    ASSERT_NE(path, nullptr);
    EXPECT_FALSE(path->IsUsable());
    EXPECT_FALSE(painter.InStroke({1, 1}, *path));
    EXPECT_FALSE(painter.InFill({1, 1}, *path));
    EXPECT_NE(painter.CreateClipRegion(0, 0, 5, 5), nullptr);
    BlurLayer layer(CAIRO_FORMAT_A8, 8, 8, 3, 3);
    EXPECT_FALSE(painter.Blur(layer, {0, 0}));
}

TEST(PainterTest, AttachTargetAppliesTheTransformationAndReplacesTheOwnedContext) {
    PainterOnSurface canvas(64, 64, 2.0, 10, 10);
    ASSERT_TRUE(canvas.painter.HasContext());
    canvas.painter.MoveTo({5, 5});
    EXPECT_EQ(canvas.painter.GetCurrentPoint(), Point(5, 5));
    double x = 5, y = 5;
    // Device position is zoom times user position plus origin: 2 x 5 + 10 = 20 on both axes.
    cairo_user_to_device(canvas.Context(), &x, &y);
    EXPECT_EQ(Point(x, y), Point(20, 20));
    EXPECT_EQ(canvas.painter.GetTarget()->GetCairoSurface(), canvas.surface);

    Viewport viewport(64, 64);
    viewport.SetZoom(4.0);
    viewport.SetOrigin(1, 2);
    // The same surface is attached again with a new matrix, which must replace the old one and not
    // multiply with it: 4 x 5 + 1 = 21 and 4 x 5 + 2 = 22, with no trace of the earlier zoom 2 and
    // origin 10.
    canvas.painter.AttachTarget(canvas.surface, viewport, nullptr);
    x = 5, y = 5;
    cairo_user_to_device(canvas.Context(), &x, &y);
    EXPECT_EQ(Point(x, y), Point(21, 22));

    cairo_matrix_t singular;
    // A scale of zero has no inverse, and cairo puts a context in error when such a matrix is set
    // on it. Attaching must still end with a context that can draw.
    cairo_matrix_init_scale(&singular, 0, 0);
    canvas.painter.AttachTarget(canvas.surface, singular, nullptr);
    ASSERT_TRUE(canvas.painter.HasContext());
    EXPECT_TRUE(canvas.ContextIsSound());

    // A null surface detaches the painter: the context and the target both go.
    canvas.painter.AttachTarget(nullptr, singular, nullptr);
    EXPECT_FALSE(canvas.painter.HasContext());
    EXPECT_EQ(canvas.painter.GetTarget(), nullptr);
}

TEST(PainterTest, ReattachingToTheSurfaceOnlyThePainterHoldsKeepsIt) {
    Painter painter;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    painter.AttachTarget(surface, identity, nullptr);
    cairo_surface_destroy(surface);
    // The painter now holds the last reference, and the argument is a bare pointer taken from its
    // own target. Dropping the old target before taking hold of the new one would free the surface
    // in between.
    painter.AttachTarget(painter.GetTarget()->GetCairoSurface(), identity, nullptr);
    ASSERT_TRUE(painter.HasContext());
    // No source colour is set because a new cairo context starts with opaque black, which gives
    // the alpha of 255 below.
    painter.FillRect({0, 0}, {8, 8});
    EXPECT_EQ(Testing::AlphaAt(painter.GetTarget()->GetCairoSurface(), 4, 4), 255);
}

TEST(PainterTest, AttachesToTheSceneCacheThroughTheViewport) {
    Viewport viewport(40, 30);
    viewport.SetZoom(2.0);
    viewport.SetOrigin(3, 4);
    SceneCache cache;
    // The cache is brought up to date before the painter attaches to it; the assertion that
    // follows ends the test if there is no surface to attach to.
    cache.Update(viewport, nullptr);
    ASSERT_NE(cache.GetSurface(), nullptr);
    Painter painter;
    painter.AttachTarget(cache, viewport, nullptr);
    ASSERT_TRUE(painter.HasContext());
    EXPECT_EQ(painter.GetTarget()->GetCairoSurface(), cache.GetSurface());
    // Zoom 2 and origin (3, 4) take (1, 1) to 2 x 1 + 3 = 5 and 2 x 1 + 4 = 6.
    double x = 1, y = 1;
    cairo_user_to_device(painter.GetContext(), &x, &y);
    EXPECT_EQ(Point(x, y), Point(5, 6));
}

TEST(PainterTest, DrawSurfaceScalesOnlyWhenBothAxesDiffer) {
    const Surface image = SolidSurface(4, 4, 1, 0, 0);
    {
        PainterOnSurface canvas;
        // Both corners have x = 5, so the box has no width to scale to. The picture is drawn at
        // its own 4 x 4 size instead and covers pixels 5 to 8 on both axes, which leaves 9 clear.
        canvas.painter.DrawSurface(image, {5, 5}, {5, 20});
        EXPECT_EQ(AlphaAt(canvas.surface, 5, 5), 255);
        EXPECT_EQ(AlphaAt(canvas.surface, 8, 8), 255);
        EXPECT_EQ(AlphaAt(canvas.surface, 9, 5), 0);
        EXPECT_EQ(AlphaAt(canvas.surface, 5, 9), 0);
    }
    {
        PainterOnSurface canvas;
        canvas.painter.DrawSurface(image, {0, 0}, {8, 8});
        EXPECT_EQ(PixelAt(canvas.surface, 5, 5), (Testing::Argb{255, 255, 0, 0}));
        // The 4 x 4 picture is doubled here, and filtering may blend its outermost pixels with the
        // transparency around them, so the edge has to show some ink but not full alpha.
        EXPECT_GT(AlphaAt(canvas.surface, 7, 7), 0);
        EXPECT_EQ(AlphaAt(canvas.surface, 9, 9), 0);
    }
}

TEST(PainterTest, DrawSurfaceCenteredKeepsThePixelSizeAtAnyZoom) {
    PainterOnSurface canvas(64, 64, 2.0);
    const Surface icon = SolidSurface(14, 20, 0, 0, 1);
    Point size;
    // Sizes come back in user units: 14 / 2 = 7 and 20 / 2 = 10.
    canvas.painter.GetSurfaceSize(icon, size);
    EXPECT_EQ(size, Point(7, 10));

    // The left edge is at 20 - 7 = 13 and the top at 20 - 10 = 10, so the last column is 13 + 14 -
    // 1 = 26 and the last row 10 + 20 - 1 = 29. Columns 12 and 27 and row 30 are the first ones
    // outside.
    canvas.painter.DrawSurfaceCentered(icon, {10, 10});
    // 14 x 20 device pixels around the device point (20, 20).
    EXPECT_EQ(AlphaAt(canvas.surface, 13, 10), 255);
    EXPECT_EQ(AlphaAt(canvas.surface, 26, 29), 255);
    EXPECT_EQ(AlphaAt(canvas.surface, 12, 10), 0);
    EXPECT_EQ(AlphaAt(canvas.surface, 27, 20), 0);
    EXPECT_EQ(AlphaAt(canvas.surface, 20, 30), 0);
}

TEST(PainterTest, ScaledImagesUseTheBilinearFilter) {
    const Surface image = SolidSurface(4, 4, 1, 0, 0);
    // CAIRO_FILTER_GOOD is what cairo gives a new pattern, so zoom 1 expects the default, while
    // shrinking and enlarging both expect the bilinear filter.
    const struct {
        double zoom;
        cairo_filter_t filter;
    } cases[] = {{1.0, CAIRO_FILTER_GOOD}, {0.7, CAIRO_FILTER_BILINEAR}, {2.0, CAIRO_FILTER_BILINEAR}};
    for (const auto& c : cases) {
        PainterOnSurface canvas(16, 16, c.zoom);
        cairo_matrix_t before, after;
        cairo_get_matrix(canvas.Context(), &before);
        canvas.painter.DrawSurfaceAt(image, {3, 3});
        cairo_get_matrix(canvas.Context(), &after);
        // The filter is read from the source that is still set after the draw, so this check
        // relies on DrawSurfaceAt not putting the earlier source back.
        EXPECT_EQ(cairo_pattern_get_filter(cairo_get_source(canvas.Context())), c.filter) << c.zoom;
        // A shift left in the matrix would displace everything drawn afterwards.
        EXPECT_EQ(after.x0, before.x0);
        EXPECT_EQ(after.y0, before.y0);
    }
}

// cairo keeps the first error of a context for good: a draw that would cause
// one must be skipped so that later drawing still works.
TEST(PainterTest, DrawsThatWouldBreakTheContextAreSkipped) {
    // The three bytes read next are no PNG, so this becomes a surface whose load has failed; the
    // status is dropped on purpose.
    Surface broken;
    (void)broken.ReadPng({1, 2, 3});
    const Surface empty(0, 0);
    const Surface image = SolidSurface(4, 4, 1, 0, 0);
    // Captureless lambdas convert to plain function pointers, so each takes all three surfaces to
    // share one signature. Some values look harmless: 1e-320 is above zero, yet its reciprocal
    // overflows a double, so a test for zero alone misses it. The circle of radius 1 with a line
    // of 10 has its centre line at 1 - 5 = -4, a negative radius. Cairo also rejects a dash that
    // is negative or all zeros.
    const std::vector<void (*)(Painter&, const Surface&, const Surface&, const Surface&)> draws = {
        [](Painter& p, const Surface& b, const Surface&, const Surface&) { p.DrawSurface(b, {0, 0}, {4, 4}); },
        [](Painter& p, const Surface& b, const Surface&, const Surface&) { p.DrawSurfaceAt(b, {1, 1}); },
        [](Painter& p, const Surface& b, const Surface&, const Surface&) { p.DrawSurfaceCentered(b, {8, 8}); },
        [](Painter& p, const Surface&, const Surface& e, const Surface&) { p.DrawSurface(e, {0, 0}, {4, 4}); },
        [](Painter& p, const Surface&, const Surface&, const Surface& i) { p.DrawSurface(i, {0, 0}, {1e-320, 4}); },
        [](Painter& p, const Surface&, const Surface&, const Surface& i) { p.DrawSurfaceAt(i, {kNaN, 0}); },
        [](Painter& p, const Surface&, const Surface&, const Surface&) { p.StrokeEllipse({10, 10}, {14, 20}, 4); },
        [](Painter& p, const Surface&, const Surface&, const Surface&) { p.StrokeEllipse({10, 10}, {10, 10}, 0); },
        [](Painter& p, const Surface&, const Surface&, const Surface&) { p.StrokeCircle({8, 8}, 1, 10); },
        [](Painter& p, const Surface&, const Surface&, const Surface&) { p.DrawDashedLine({0, 0}, {9, 9}, false, 0, 0); },
        [](Painter& p, const Surface&, const Surface&, const Surface&) { p.StrokeDashed(true, -3, 0); },
        [](Painter& p, const Surface&, const Surface&, const Surface&) { p.ShowGlyphs(nullptr, -1, {0, 0}); },
        [](Painter& p, const Surface&, const Surface&, const Surface&) { p.SelectFont("DejaVu Sans", kNaN, false); },
        [](Painter& p, const Surface&, const Surface&, const Surface&) { p.SelectFont("Deja\xff", 10, false); },
        [](Painter& p, const Surface&, const Surface&, const Surface&) { p.ShowText("a\xc3", {2, 10}); },
        [](Painter& p, const Surface&, const Surface&, const Surface&) { p.PathRelLineTo({2, 2}); },
    };
    for (size_t i = 0; i < draws.size(); ++i) {
        // Each entry gets a fresh context, so one that breaks it can't make the entries after it
        // fail as well.
        PainterOnSurface canvas(16, 16);
        draws[i](canvas.painter, broken, empty, image);
        Point bearing, size, advance;
        // Measuring is checked along with each draw: the text ends in two bytes of a three-byte
        // sequence, which cairo would answer with a string error on the context.
        canvas.painter.GetTextExtents("x\xe2\x82", bearing, size, advance);
        EXPECT_TRUE(canvas.ContextIsSound()) << "draw " << i << ": "
                                             << cairo_status_to_string(cairo_status(canvas.Context()));
    }
}

TEST(PainterTest, StrokeCircleStaysInsideItsRadius) {
    PainterOnSurface canvas;
    canvas.painter.SetSourceRgba(Color(0, 0, 0, 1));
    // The line is moved inwards by half its width, so its centre runs at radius 10 - 2 = 8 and the
    // path spans 32 - 8 = 24 to 32 + 8 = 40. The ink covers radius 6 to 10.
    const auto path = canvas.painter.StrokeCircle({32, 32}, 10, 4);
    Point topLeft, bottomRight;
    PathBounds(*path, topLeft, bottomRight);
    ExpectNear(topLeft, {24, 24}, 0.05);
    ExpectNear(bottomRight, {40, 40}, 0.05);
    // The pixel corners beyond the axis reach a little past radius 10.
    EXPECT_GE(AlphaAt(canvas.surface, 41, 32), 235);  // radius 9 to 10
    EXPECT_EQ(AlphaAt(canvas.surface, 38, 32), 255);  // radius 6 to 7
    // Pixel 42 covers radius 10 to 11 and pixel 36 radius 4 to 5. Both lie off the ring, so only a
    // trace of antialiasing is allowed.
    EXPECT_LE(AlphaAt(canvas.surface, 42, 32), 20);
    EXPECT_LE(AlphaAt(canvas.surface, 36, 32), 2);
}

TEST(PainterTest, StrokeRectStaysInsideItsCorners) {
    PainterOnSurface canvas;
    canvas.painter.SetSourceRgba(Color(0, 0, 0, 1));
    // The centre line runs half a line width inside the corners, from 1 to 9, and the ink covers 0
    // to 2 and 8 to 10. Pixel 9 is therefore inked, while 10 is outside and 5 is in the hollow
    // middle.
    const auto path = canvas.painter.StrokeRect({0, 0}, {10, 10}, 2);
    Point topLeft, bottomRight;
    PathBounds(*path, topLeft, bottomRight);
    EXPECT_EQ(topLeft, Point(1, 1));
    EXPECT_EQ(bottomRight, Point(9, 9));
    EXPECT_EQ(AlphaAt(canvas.surface, 0, 0), 255);
    EXPECT_EQ(AlphaAt(canvas.surface, 9, 5), 255);
    EXPECT_EQ(AlphaAt(canvas.surface, 10, 5), 0);
    EXPECT_EQ(AlphaAt(canvas.surface, 5, 5), 0);

    Point extentsTopLeft, extentsBottomRight;
    // Unlike PathBounds, this takes in the width of the line: 1 - 1 = 0 and 9 + 1 = 10, the
    // corners the rectangle was asked for.
    canvas.painter.GetPathExtents(extentsTopLeft, extentsBottomRight, *path);
    EXPECT_EQ(extentsTopLeft, Point(0, 0));
    EXPECT_EQ(extentsBottomRight, Point(10, 10));
}

TEST(PainterTest, RoundedRectanglesAndTheOutsideFill) {
    PainterOnSurface canvas;
    // The stroke is inset by half its width of 2, so the path spans 1 to 29; the fill below has no
    // line and spans its whole box.
    const auto stroked = canvas.painter.StrokeRoundedRect({0, 0}, {30, 30}, 2, 4);
    Point topLeft, bottomRight;
    PathBounds(*stroked, topLeft, bottomRight);
    ExpectNear(topLeft, {1, 1}, 0.05);
    ExpectNear(bottomRight, {29, 29}, 0.05);

    PainterOnSurface filled;
    const auto path = filled.painter.FillRoundedRect({0, 0}, {20, 20}, 5, Color(1, 0, 0, 1));
    PathBounds(*path, topLeft, bottomRight);
    ExpectNear(topLeft, {0, 0}, 0.05);
    ExpectNear(bottomRight, {20, 20}, 0.05);
    EXPECT_EQ(PixelAt(filled.surface, 10, 10), (Testing::Argb{255, 255, 0, 0}));
    // The corner arc is centred on (5, 5). The nearest point of pixel (0, 0) is (1, 1), about 5.7
    // away and beyond the radius of 5, so the pixel stays clear.
    EXPECT_EQ(AlphaAt(filled.surface, 0, 0), 0);

    PainterOnSurface shade;
    shade.painter.SetSourceRgba(Color(0, 0, 0, 0.5));
    // The three pixels read below lie between the boxes, in the inner box and beyond the outer
    // one. An alpha of 128 is half of 255 and shows that the ground between is painted just once;
    // a second coat would bring it to about 191.
    const BoundingBox outer = shade.painter.FillOutside({10, 10}, {20, 20}, {0, 0}, {30, 30});
    EXPECT_EQ(outer, BoundingBox(0, 0, 30, 30));
    EXPECT_EQ(AlphaAt(shade.surface, 5, 5), 128);
    EXPECT_EQ(AlphaAt(shade.surface, 15, 15), 0);
    EXPECT_EQ(AlphaAt(shade.surface, 35, 35), 0);
    // An even-odd rule left set after cutting a hole would change how later overlapping fills come
    // out, so the rule must read as cairo's default again.
    EXPECT_EQ(cairo_get_fill_rule(shade.Context()), CAIRO_FILL_RULE_WINDING);
}

TEST(PainterTest, LinesGiveTheLineCapAndDashBack) {
    for (const bool round : {false, true}) {
        PainterOnSurface canvas;
        cairo_set_line_cap(canvas.Context(), CAIRO_LINE_CAP_BUTT);
        canvas.painter.SetLineWidth(4);
        canvas.painter.DrawLine({10, 10}, {20, 10}, round);
        EXPECT_EQ(cairo_get_line_cap(canvas.Context()), CAIRO_LINE_CAP_BUTT);
        EXPECT_EQ(AlphaAt(canvas.surface, 8, 10) > 0, round);
    }
    PainterOnSurface dashed;
    dashed.painter.SetLineWidth(2);
    dashed.painter.DrawDashedLine({0, 5}, {40, 5}, false, 5, 0);
    // A count of 0 means solid lines, so the dash doesn't leak into later strokes.
    EXPECT_EQ(cairo_get_dash_count(dashed.Context()), 0);
    // With dashes of 5, ink runs from 0 to 5 and the gap from 5 to 10: pixel 2 is drawn and pixel
    // 7 is not.
    EXPECT_EQ(AlphaAt(dashed.surface, 2, 5), 255);
    EXPECT_EQ(AlphaAt(dashed.surface, 7, 5), 0);
}

TEST(PainterTest, DeviceLineWidthFollowsTheZoom) {
    PainterOnSurface canvas(16, 16, 2.0);
    // One device pixel at zoom 2 is 1 / 2 = 0.5 user units.
    canvas.painter.SetDeviceLineWidth(1.0);
    EXPECT_EQ(cairo_get_line_width(canvas.Context()), 0.5);
}

TEST(PainterTest, HitTestsLeaveNoPathAndNoStateBehind) {
    PainterOnSurface canvas;
    const auto path = canvas.painter.StrokeRect({0, 0}, {10, 10}, 2);
    canvas.painter.SetLineWidth(2);
    canvas.painter.MoveTo({30, 30});
    // A square cap is not cairo's default, so a hit test that reset the cap rather than restoring
    // it would show.
    cairo_set_line_cap(canvas.Context(), CAIRO_LINE_CAP_SQUARE);

    EXPECT_TRUE(canvas.painter.InStroke({1, 5}, *path));
    EXPECT_FALSE(canvas.painter.InStroke({5, 5}, *path));
    EXPECT_TRUE(canvas.painter.InFill({5, 5}, *path));
    EXPECT_FALSE(canvas.painter.InFill({15, 5}, *path));
    // The point set by MoveTo is gone as well: a hit test clears the context's path, so don't call
    // one while a path is being built.
    EXPECT_FALSE(cairo_has_current_point(canvas.Context()));
    EXPECT_EQ(cairo_get_line_width(canvas.Context()), 2);
    EXPECT_EQ(cairo_get_line_cap(canvas.Context()), CAIRO_LINE_CAP_SQUARE);
}

TEST(PainterTest, PathExtentsOfAContextInErrorAreZero) {
    PainterOnSurface canvas;
    canvas.painter.SetLineWidth(2);
    const auto path = canvas.painter.StrokeRect({5, 5}, {15, 15}, 2);
    // Cairo returns a non-null context in an error state when given no surface. The path was
    // recorded earlier with a working context, so only the context is at fault here.
    cairo_t* broken = cairo_create(nullptr);
    canvas.painter.SetContext(broken);
    // Non-zero starting values show that the call really writes zeros.
    Point topLeft(1, 1), bottomRight(1, 1);
    canvas.painter.GetPathExtents(topLeft, bottomRight, *path);
    EXPECT_EQ(topLeft, Point());
    EXPECT_EQ(bottomRight, Point());
    cairo_destroy(broken);
}

TEST(PainterTest, StoredPathOutlivesItsPainter) {
    // Declared outside the block so that it is still there once the painter, its context and the
    // surface are gone.
    PainterInterface::PathPtr path;
    {
        PainterOnSurface canvas;
        path = canvas.painter.StrokeCircle({10, 10}, 5, 1);
    }
    ASSERT_TRUE(path->IsUsable());
    EXPECT_GT(path->Get()->num_data, 0);
    path.reset();  // frees the cairo path without its painter
}

TEST(PainterTest, ClipRegionGivesTheClipBack) {
    PainterOnSurface canvas(32, 32);
    // The clip is in force for as long as the region object lives, and letting go of the last
    // pointer lifts it. With 10 x 10 clipped, painting the whole surface reaches pixel 9 but not
    // 20.
    std::shared_ptr<PainterInterface::ClipRegionInterface> region = canvas.painter.CreateClipRegion(0, 0, 10, 10);
    canvas.painter.SetSourceRgba(Color(0, 0, 0, 1));
    cairo_paint(canvas.Context());
    EXPECT_EQ(AlphaAt(canvas.surface, 9, 9), 255);
    EXPECT_EQ(AlphaAt(canvas.surface, 20, 20), 0);
    // A path begun under the clip must survive the release of the region, so its current point is
    // still (3, 4) afterwards.
    canvas.painter.MoveTo({3, 4});
    region.reset();
    EXPECT_EQ(canvas.painter.GetCurrentPoint(), Point(3, 4));
    cairo_paint(canvas.Context());
    EXPECT_EQ(AlphaAt(canvas.surface, 20, 20), 255);

    // A region may outlive the painter: it holds its own context reference.
    auto other = std::make_unique<PainterOnSurface>(8, 8);
    region = other->painter.CreateClipRegion(1, 1, 2, 2);
    other.reset();
    region.reset();
}

TEST(PainterTest, IsHighDpiAbove130) {
    const struct {
        int dpi;
        bool high;
    } cases[] = {{96, false}, {120, false}, {130, false}, {131, true}, {144, true}, {192, true}};
    Painter painter;
    // A painter reports 96 until SetDpi is called. The rows with 130 and 131 then pin the limit:
    // 130 itself does not count as high.
    EXPECT_EQ(painter.GetDpi(), 96);
    for (const auto& c : cases) {
        painter.SetDpi(c.dpi);
        EXPECT_EQ(painter.GetDpi(), c.dpi);
        EXPECT_EQ(painter.IsHighDpi(), c.high) << c.dpi;
    }
}

TEST(PainterTest, CursorRequestsReachTheProvider) {
    struct Recorder : Painter::CursorProvider {
        void GetCursor(int kind) override { kinds.push_back(kind); }
        std::vector<int> kinds;
    } recorder;
    Painter painter;
    painter.SetCursor(3);  // no provider yet
    // The painter gets the address of a local; recorder is declared first and so outlives it.
    painter.SetCursorProvider(&recorder);
    for (int kind = 0; kind <= 9; ++kind) painter.SetCursor(kind);
    // The 3 asked for before there was a provider is not in the list: such a request is dropped,
    // not kept for later.
    EXPECT_EQ(recorder.kinds, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(PainterTest, LoadAndWritePngThroughHooksOrSurface) {
    Painter painter;
    std::vector<unsigned char> png;
    const Surface image = SolidSurface(3, 2, 0, 1, 0);
    ASSERT_TRUE(painter.WritePng(image, png).IsSuccess());
    Surface loaded;
    ASSERT_TRUE(painter.LoadSurface(loaded, png).IsSuccess());
    EXPECT_EQ(loaded.GetWidth(), 3);

    // A failed load doesn't keep the earlier picture: the surface ends up empty, with width 0.
    EXPECT_FALSE(painter.LoadSurface(loaded, {}).IsSuccess());
    EXPECT_EQ(loaded.GetWidth(), 0);

    // This loader makes the surface as wide as the number of bytes, so a width of 5 proves that
    // the hook ran and got all its input.
    painter.SetSurfaceLoader([](const std::vector<unsigned char>& bytes) {
        return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(bytes.size()), 1);
    });
    ASSERT_TRUE(painter.LoadSurface(loaded, {1, 2, 3, 4, 5}).IsSuccess());
    EXPECT_EQ(loaded.GetWidth(), 5);
    // The bytes in png are a valid picture, so failure here shows that a null from the hook is not
    // made good by the built-in reader.
    painter.SetSurfaceLoader([](const std::vector<unsigned char>&) { return nullptr; });
    EXPECT_FALSE(painter.LoadSurface(loaded, png).IsSuccess());

    // The writer puts two bytes of its own in place of the real file png still holds, so the
    // comparison below shows which of the two ran.
    painter.SetPngWriter([](const Surface&, std::vector<unsigned char>& out) {
        out.assign(2, 7);
        return Status(0);
    });
    ASSERT_TRUE(painter.WritePng(image, png).IsSuccess());
    EXPECT_EQ(png, (std::vector<unsigned char>{7, 7}));
}

TEST(PainterTest, TextIsMeasuredAndShown) {
    PainterOnSurface canvas(64, 32);
    canvas.painter.SelectFont("DejaVu Sans", 16, true);
    Point bearing, size, advance;
    canvas.painter.GetTextExtents("Hi", bearing, size, advance);
    // The bounds are loose because the exact figures depend on the font cairo finds on the
    // machine.
    EXPECT_GT(advance.x, 10);
    // Cairo's y axis points down, so the top of a glyph above the baseline has a negative offset.
    EXPECT_LT(bearing.y, 0);
    cairo_font_extents_t font;
    canvas.painter.GetFontExtents(font);
    EXPECT_GT(font.height, 10);
    canvas.painter.SetSourceRgba(Color(0, 0, 0, 1));
    canvas.painter.ShowText("Hi", {2, 20});
    int painted = 0;
    // Row 14 lies six pixels above the baseline at 20 and crosses the letters; counting along the
    // row avoids relying on the exact place of a stem.
    for (int x = 0; x < 32; ++x) painted += AlphaAt(canvas.surface, x, 14) > 0;
    EXPECT_GT(painted, 0);
}

// Each offending byte becomes one U+FFFD (ef bf bd), not each broken sequence: the two bytes left
// of a cut-off character give two. Sound text around them is kept, as the z after the stray 80
// shows, and so are complete sequences of two to four bytes.
TEST(PainterUtf8Test, IllFormedSequencesBecomeReplacementCharacters) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"plain", "plain"},
        {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"},
        {"a\x80z", "a\xef\xbf\xbdz"},
        {"end\xe2\x82", "end\xef\xbf\xbd\xef\xbf\xbd"},
        {"\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},                  // overlong
        {"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // surrogate
        {"\xf4\x90\x80\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
        {"\xff", "\xef\xbf\xbd"},
    };
    for (const auto& c : cases) EXPECT_EQ(ToValidUtf8(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace CairoEditor
