/*
 * Checks the bitmap that holds the drawn canvas and scene so that a paint can reuse it. Update
 * makes or replaces the bitmap for the viewport, Rebuild draws into it and clears the dirty flag,
 * RefreshIfNeeded rebuilds only when dirty or told to, and PaintTo copies the result to a context.
 * Update has to come first, since Rebuild fails without a bitmap. The tests share one fixture and
 * judge the result by pixel colours, surface pointers and the boxes' draw counts.
 */
#include "editor/scene_cache.h"

#include "editor/canvas.h"
#include "editor/painter.h"
#include "editor/scene.h"
#include "editor/viewport.h"
#include "support/test_box_object.h"

#include <gtest/gtest.h>

namespace CairoEditor {
namespace {

using Testing::TestBoxObject;

Color PixelOf(cairo_surface_t* surface, int x, int y) {
    Surface view(surface);
    return view.GetPixel(x, y);
}

// A 100 x 50 canvas shown in a 100 x 50 client area, with two boxes drawn
// through a real painter: a red one and a selected blue one.
class SceneCacheTest : public ::testing::Test {
protected:
    SceneCacheTest() : viewport(100, 50), canvas(100, 50) {
        red = std::make_shared<TestBoxObject>(Point(0, 0), Point(10, 10), &painter);
        blue = std::make_shared<TestBoxObject>(Point(20, 0), Point(30, 10), &painter);
        red->SetOption("color", Color(1, 0, 0, 1));
        blue->SetOption("color", Color(0, 0, 1, 1));
        scene.Add(red, true);
        scene.Add(blue, true);
    }

    // Declared before the boxes, which are given its address. Members are destroyed in reverse
    // order, so it outlives the fixture's own references to them.
    Painter painter;
    Viewport viewport;
    Canvas canvas;
    Scene scene;
    SceneCache cache;
    std::shared_ptr<TestBoxObject> red;
    std::shared_ptr<TestBoxObject> blue;
};

TEST_F(SceneCacheTest, StartsDirtyWithoutABitmap) {
    EXPECT_TRUE(cache.IsDirty());
    EXPECT_EQ(cache.GetSurface(), nullptr);
    // There is no bitmap to draw into before the first Update, so Rebuild reports failure.
    EXPECT_FALSE(cache.Rebuild(viewport, canvas, scene, &painter, nullptr));
}

TEST_F(SceneCacheTest, RebuildDrawsTheCanvasAndEveryObjectButTheSelectedOne) {
    cache.Update(viewport, nullptr);
    ASSERT_NE(cache.GetSurface(), nullptr);
    // The last argument is the object to leave out, here the selected one.
    EXPECT_TRUE(cache.Rebuild(viewport, canvas, scene, &painter, blue.get()));
    EXPECT_FALSE(cache.IsDirty());
    EXPECT_EQ(PixelOf(cache.GetSurface(), 5, 5), Color(1, 0, 0, 1));
    EXPECT_EQ(PixelOf(cache.GetSurface(), 25, 5), Color(1, 1, 1, 1));  // canvas white where blue would be
    EXPECT_FALSE(red->IsChanged());
    // The skipped box keeps its changed mark because it was not drawn, while the red one was drawn
    // and lost its mark.
    EXPECT_TRUE(blue->IsChanged());
    EXPECT_EQ(blue->draws, 0);
    // The painter gets its own context back.
    EXPECT_EQ(painter.GetContext(), nullptr);
}

TEST_F(SceneCacheTest, ABitmapIsMadeFromTheTargetAtTheClientSize) {
    // Larger than the client area, so the checks below show that the size comes from the viewport
    // and not from the target.
    Surface target(300, 200);
    cache.Update(viewport, target.GetCairoSurface());
    ASSERT_NE(cache.GetSurface(), nullptr);
    EXPECT_EQ(cairo_surface_get_content(cache.GetSurface()), CAIRO_CONTENT_COLOR);
    // Cairo returns 0 here for a surface that is not an image surface, so this also checks the
    // type.
    EXPECT_EQ(cairo_image_surface_get_width(cache.GetSurface()), 100);
    EXPECT_EQ(cairo_image_surface_get_height(cache.GetSurface()), 50);
}

TEST_F(SceneCacheTest, APaintWithoutChangesReusesTheBitmap) {
    cache.Update(viewport, nullptr);
    EXPECT_TRUE(cache.RefreshIfNeeded(viewport, canvas, scene, &painter, nullptr, false));
    cairo_surface_t* const first = cache.GetSurface();
    const int drawsBefore = red->draws;

    // Update runs before each paint, so with the same zoom and size it must neither replace the
    // bitmap nor mark it dirty.
    cache.Update(viewport, nullptr);
    EXPECT_FALSE(cache.RefreshIfNeeded(viewport, canvas, scene, &painter, nullptr, false));
    EXPECT_EQ(cache.GetSurface(), first);
    EXPECT_EQ(red->draws, drawsBefore);

    // A holder that took another object asks for a rebuild without the
    // dirty flag.
    EXPECT_TRUE(cache.RefreshIfNeeded(viewport, canvas, scene, &painter, nullptr, true));
    cache.SetDirty();
    EXPECT_TRUE(cache.RefreshIfNeeded(viewport, canvas, scene, &painter, nullptr, false));
}

TEST_F(SceneCacheTest, ZoomingRecreatesTheBitmapAndMarksItDirty) {
    cache.Update(viewport, nullptr);
    // Clears the dirty flag, so the check after the zoom can only pass because of the zoom. The
    // client size has not changed at that point.
    cache.Rebuild(viewport, canvas, scene, &painter, nullptr);
    viewport.SetZoom(2.0);
    cache.Update(viewport, nullptr);
    EXPECT_TRUE(cache.IsDirty());
    // Draws at the new zoom and clears the flag again for the size change below. Window pixel (15,
    // 15) is canvas point (7.5, 7.5), inside the 10 x 10 red box; at zoom 1 it would be white.
    cache.Rebuild(viewport, canvas, scene, &painter, nullptr);
    // At zoom 2 the red box covers (0, 0) to (20, 20) window pixels.
    EXPECT_EQ(PixelOf(cache.GetSurface(), 15, 15), Color(1, 0, 0, 1));

    viewport.SetClientSize(60, 40);
    cache.Update(viewport, nullptr);
    EXPECT_TRUE(cache.IsDirty());
    EXPECT_EQ(cairo_image_surface_get_width(cache.GetSurface()), 60);
    EXPECT_EQ(cairo_image_surface_get_height(cache.GetSurface()), 40);
}

TEST_F(SceneCacheTest, PaintToCopiesTheBitmapToTheContext) {
    cache.Update(viewport, nullptr);
    cache.Rebuild(viewport, canvas, scene, &painter, nullptr);
    Surface target(100, 50);
    cairo_t* context = cairo_create(target.GetCairoSurface());
    cache.PaintTo(context);
    cairo_destroy(context);
    // Cairo may hold back drawing, so the surface is flushed before its pixels are read directly.
    cairo_surface_flush(target.GetCairoSurface());
    // No object was left out of this rebuild, so the blue box is in the bitmap. The second point
    // lies outside both boxes and shows the white canvas.
    EXPECT_EQ(target.GetPixel(25, 5), Color(0, 0, 1, 1));
    EXPECT_EQ(target.GetPixel(50, 30), Color(1, 1, 1, 1));
}

}  // namespace
}  // namespace CairoEditor
