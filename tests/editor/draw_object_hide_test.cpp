// The hide patch: its image follows its box and what lies under it, it is
// never drawn without an image, and sizes that cannot be an image give none.

#include "editor/draw_object_hide.h"
#include "editor/hide_callback.h"
#include "editor/surface.h"
#include "box_test_support.h"
#include "painter_test_support.h"
#include "support/fake_options.h"

#include <gtest/gtest.h>

#include <cairo.h>

namespace CairoEditor {
namespace {

using namespace Testing;

// Renders red left of x = 50 and blue from there on, so that a patch shows
// where it lies.
class FakeHideCallback : public HideCallback {
public:
    // The size is copied out of the patch, which is not kept; object serves only to compare
    // identity.
    struct Call {
        const DrawObject* object;
        Point origin;
        int width;
        int height;
    };

    void RenderHiddenArea(const DrawObject* object, const Point& origin, const Point&, Surface& patch) override {
        calls.push_back({object, origin, patch.GetWidth(), patch.GetHeight()});
        cairo_t* context = cairo_create(patch.GetCairoSurface());
        // Only the left edge of the patch decides the colour, so a patch is one colour throughout.
        if (origin.x < 50) cairo_set_source_rgb(context, 1, 0, 0);
        else cairo_set_source_rgb(context, 0, 0, 1);
        cairo_paint(context);
        cairo_destroy(context);
    }

    std::vector<Call> calls;
};

TEST(DrawObjectHideTest, APatchSmallerThanACellGrowsToOne) {
    Painter painter;
    FakeHideCallback callback;
    // The box is 5 by 2, so both sides grow to the default cell of 16, measured from the first
    // corner: 10 + 16 = 26.
    DrawObjectHide hide(nullptr, &painter, {10, 10}, {15, 12}, &callback);
    EXPECT_EQ(hide.GetControlPoints(), (std::vector<Point>{{10, 10}, {26, 26}}));
    ASSERT_FALSE(callback.calls.empty());
    EXPECT_EQ(callback.calls.back().object, &hide);
    EXPECT_EQ(callback.calls.back().origin, Point(10, 10));
    EXPECT_EQ(callback.calls.back().width, 16);
    EXPECT_EQ(hide.GetTypeName(), "hide");
}

TEST(DrawObjectHideTest, TheCellSizeOptionIsTheMinimumSide) {
    Painter painter;
    MapOptions options;
    // Replaces the default of 16, so the 5 by 5 box grows to 30 by 30. The callback may be null.
    options.ints["width"] = 30;
    DrawObjectHide hide(&options, &painter, {0, 0}, {5, 5}, nullptr);
    EXPECT_EQ(hide.GetControlPoints(), (std::vector<Point>{{0, 0}, {30, 30}}));
    ASSERT_TRUE(hide.SetOption("width", 8));
    int cell = 0;
    ASSERT_TRUE(hide.GetOption("width", cell));
    EXPECT_EQ(cell, 8);
    Color color;
    EXPECT_FALSE(hide.GetOption("color", color));
}

TEST(DrawObjectHideTest, TheImageHasTheWholePixelsOfTheBox) {
    Painter painter;
    FakeHideCallback callback;
    // Fractions are cut off: 100.7 by 50.2 gives an image of 100 by 50.
    DrawObjectHide hide(nullptr, &painter, {0, 0}, {100.7, 50.2}, &callback);
    ASSERT_TRUE(hide.GetBackground());
    EXPECT_EQ(hide.GetBackground()->GetWidth(), 100);
    EXPECT_EQ(hide.GetBackground()->GetHeight(), 50);
    // The same size reuses the image.
    const Surface* image = hide.GetBackground().get();
    EXPECT_TRUE(hide.RefreshBackground());
    EXPECT_EQ(hide.GetBackground().get(), image);
}

TEST(DrawObjectHideTest, MovingThePatchShowsWhatIsUnderItAtOnce) {
    PainterOnSurface target(100, 40);
    FakeHideCallback callback;
    DrawObjectHide hide(nullptr, &target.painter, {0, 0}, {20, 20}, &callback);
    hide.SetState(DrawObject::Selected);
    hide.Draw();
    EXPECT_EQ(PixelAt(target.surface, 10, 10), (Argb{255, 255, 0, 0}));
    // The press lies (10, 10) inside the patch, so releasing at (70, 10) moves its corner to (60,
    // 0). That is past x = 50, where the callback paints blue instead of red.
    ASSERT_TRUE(hide.OnMouseEvent(Press({10, 10})));
    hide.OnMouseEvent(MoveTo({70, 10}));
    hide.OnMouseEvent(Release({70, 10}));
    EXPECT_EQ(callback.calls.back().origin, Point(60, 0));
    hide.Draw();
    EXPECT_EQ(PixelAt(target.surface, 70, 10), (Argb{255, 0, 0, 255}));
    // The whole patch is a hit, not only an outline.
    EXPECT_TRUE(hide.HitTest({70, 10}));
    EXPECT_FALSE(hide.HitTest({50, 10}));
}

TEST(DrawObjectHideTest, AHandleDragRefreshesTheImage) {
    Painter painter;
    FakeHideCallback callback;
    DrawObjectHide hide(nullptr, &painter, {0, 0}, {40, 40}, &callback);
    hide.SetState(DrawObject::Selected);
    // Grabs the bottom-right handle; the opposite corner stays at (0, 0) while the image follows
    // both new side lengths.
    ASSERT_TRUE(hide.OnMouseEvent(Press({40, 40})));
    // Shift does not keep the patch square.
    hide.OnMouseEvent(MoveTo({80, 50}, ModifierKey::Shift));
    hide.OnMouseEvent(Release({80, 50}));
    EXPECT_EQ(hide.GetControlPoints(), (std::vector<Point>{{0, 0}, {80, 50}}));
    EXPECT_EQ(callback.calls.back().width, 80);
    EXPECT_EQ(callback.calls.back().height, 50);
}

TEST(DrawObjectHideTest, ACloneIsDrawnOnlyOnceItHasAnImageOfItsOwn) {
    PainterOnSurface target(40, 40);
    FakeHideCallback callback;
    DrawObjectHide hide(nullptr, &target.painter, {0, 0}, {20, 20}, &callback);
    const auto copy = std::dynamic_pointer_cast<DrawObjectHide>(hide.Clone());
    ASSERT_TRUE(copy);
    // The image is not shared with the original, so until it is refreshed a clone has nothing to
    // draw and leaves the surface blank.
    EXPECT_FALSE(copy->GetBackground());
    copy->Draw();
    EXPECT_EQ(AlphaAt(target.surface, 10, 10), 0);
    EXPECT_TRUE(target.ContextIsSound());
    ASSERT_TRUE(copy->RefreshBackground());
    // The callback is given the copy, not the original it came from.
    EXPECT_EQ(callback.calls.back().object, copy.get());
    copy->Draw();
    EXPECT_EQ(AlphaAt(target.surface, 10, 10), 255);
}

TEST(DrawObjectHideTest, SizesThatCannotBeAnImageGiveNone) {
    PainterOnSurface target(40, 40);
    FakeHideCallback callback;
    MapOptions options;
    // With a minimum side of 0, the thin boxes below are not grown to a cell.
    options.ints["width"] = 0;
    DrawObjectHide hide(&options, &target.painter, {0, 0}, {20, 20}, &callback);
    // The valid 20 by 20 box may already have been rendered by the constructor, so calls are
    // counted from here.
    const size_t calls = callback.calls.size();
    // A box of zero width, one of half a unit that cuts to 0 pixels, one far too wide for a
    // surface, and one that is not a number. Each must leave the patch without its earlier image.
    for (const std::vector<Point>& box : {std::vector<Point>{{5, 5}, {5, 30}},
                                          std::vector<Point>{{0, 0}, {0.5, 0.5}},
                                          std::vector<Point>{{0, 0}, {1e12, 10}},
                                          std::vector<Point>{{0, 0}, {NAN, 10}}}) {
        hide.SetControlPoints(box);
        EXPECT_FALSE(hide.GetBackground());
        hide.Draw();
    }
    // The callback must not be asked to render into a patch that does not exist.
    EXPECT_EQ(callback.calls.size(), calls);
    EXPECT_TRUE(target.ContextIsSound());
}

TEST(DrawObjectHideTest, StateChangesRefreshTheImage) {
    Painter painter;
    FakeHideCallback callback;
    DrawObjectHide hide(nullptr, &painter, {0, 0}, {20, 20}, &callback);
    const size_t calls = callback.calls.size();
    // Calls made during construction are left out of the count; the change of state alone adds
    // exactly one more, though the box is the same.
    EXPECT_TRUE(hide.SetState(DrawObject::Normal));
    EXPECT_EQ(callback.calls.size(), calls + 1);
}

}  // namespace
}  // namespace CairoEditor
