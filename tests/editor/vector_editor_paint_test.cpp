/*
 * Checks which part of the window the editor asks to have repainted, what a paint puts on the
 * surface and where zooming places the canvas. The fixture has already painted the editor once, so
 * a test starts with nothing dirty, changes something, reads the rectangle and lets Paint clear it
 * again. The zoom tests replace the editor through MakeEditor to get other canvas sizes.
 */
#include "vector_editor_test_support.h"

#include <gtest/gtest.h>

namespace CairoEditor::Testing {
namespace {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

class EditorPaintTest : public EditorTest {
protected:
    bool Dirty(Rect& rect) { return editor->GetDirtyRect(rect.x, rect.y, rect.w, rect.h); }
};

TEST_F(EditorPaintTest, NothingChangedNothingToRepaint) {
    Rect rect;
    EXPECT_FALSE(Dirty(rect));
    editor->Invalidate();
    ASSERT_TRUE(Dirty(rect));
    EXPECT_EQ(rect.w, Width);
    EXPECT_EQ(rect.h, Height);
}

TEST_F(EditorPaintTest, DraggingTheSelectionRepaintsOnlyItsOldAndNewBounds) {
    UseBoxes();
    editor->SetTool("rectangle");
    Drag({50, 50}, {100, 100});
    Paint();
    Rect rect;
    ASSERT_FALSE(Dirty(rect));
    // Taken before the press, because the box itself moves and would then report its new bounds.
    const BoundingBox before = lastBox->GetDirtyBounds();
    Press(75, 75);
    MoveTo(95, 85);
    // The dragged object must not invalidate the cached scene, otherwise each mouse move would
    // redraw the whole of it.
    EXPECT_FALSE(editor->GetSceneCache().IsDirty());
    ASSERT_TRUE(Dirty(rect));
    const BoundingBox after = lastBox->GetDirtyBounds();
    // The drag goes 20 right and 10 down, so the old bounds set the left and top of the union and
    // the new ones its right and bottom.
    EXPECT_LE(rect.x, static_cast<int>(before.left));
    EXPECT_LE(rect.y, static_cast<int>(before.top));
    EXPECT_GE(rect.x + rect.w, static_cast<int>(after.right));
    EXPECT_GE(rect.y + rect.h, static_cast<int>(after.bottom));
    EXPECT_LT(rect.w, Width / 2);
    Paint();
    Release(95, 85);
}

TEST_F(EditorPaintTest, SelectingAnotherObjectRebuildsTheCache) {
    auto box = std::make_shared<TestBoxObject>(Point(200, 200), Point(250, 250), &editor->GetPainter());
    editor->GetScene().Add(box, false);
    box->SetState(DrawObject::Normal);
    Paint();
    Click(220, 220);
    Rect rect;
    ASSERT_TRUE(Dirty(rect));
    EXPECT_EQ(rect.w, Width);
    // Read after the click, so the difference counts the next paint alone.
    const int draws = box->draws;
    Paint();
    // Drawn once on top, not into the cache.
    EXPECT_EQ(box->draws, draws + 1);
}

TEST_F(EditorPaintTest, PaintShowsCanvasImageAndObjects) {
    Surface picture(Width, Height);
    {
        cairo_t* cr = cairo_create(picture.GetCairoSurface());
        cairo_set_source_rgb(cr, 0, 0, 1);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    editor->SetImage(picture.GetCairoSurface());
    auto box = std::make_shared<TestBoxObject>(Point(10, 10), Point(30, 30), &editor->GetPainter());
    editor->GetScene().Add(box, false);
    Paint();
    // (20, 20) lies inside the box from 10 to 30 and shows its red; (200, 200) lies outside and
    // shows the blue image.
    EXPECT_EQ(target.GetPixel(20, 20), Color(1, 0, 0, 1));
    EXPECT_EQ(target.GetPixel(200, 200), Color(0, 0, 1, 1));
}

TEST_F(EditorPaintTest, ZoomToFitTakesTenthStepsAndNeverEnlarges) {
    struct Case {
        int clientWidth, clientHeight;
        double zoom;
    };
    // 28 pixels of the client area are margin: (528 - 28) / 1000 gives 0.5, while the height would
    // allow 1.0, and the smaller wins. With 2000 the width allows 1.972, which is held at 1.0.
    for (const Case c : {Case{528, 528, 0.5}, Case{2000, 2000, 1.0}}) {
        MakeEditor(1000, 500);
        editor->GetViewport().SetClientSize(c.clientWidth, c.clientHeight);
        editor->ZoomToFit();
        EXPECT_DOUBLE_EQ(editor->GetViewport().GetZoom(), c.zoom) << c.clientWidth;
    }
}

TEST_F(EditorPaintTest, ZoomToFitWaitsForAClientArea) {
    MakeEditor(1000, 500);
    editor->GetViewport().SetClientSize(0, 0);
    // Without a client area the request is kept, and the next SetClientSize carries it out.
    editor->ZoomToFit();
    EXPECT_DOUBLE_EQ(editor->GetViewport().GetZoom(), 1.0);
    editor->GetViewport().SetClientSize(528, 528);
    EXPECT_DOUBLE_EQ(editor->GetViewport().GetZoom(), 0.5);
}

TEST_F(EditorPaintTest, ZoomKeepsTheCentreOrTheCanvasCentred) {
    host.onSetScrollOrigin = [this](int x, int y) { editor->SetScrollPosition(-x, -y); };
    // Wider than the window: the canvas point at the window centre stays.
    editor->GetViewport().SetClientSize(200, 300);
    editor->SetScrollPosition(-50, 0);
    const Point centre = editor->GetViewport().WindowToCanvas(Point(100, 150));
    editor->SetZoom(1.1);
    const Point now = editor->GetViewport().WindowToCanvas(Point(100, 150));
    // The origin moves in whole pixels, so the centre may be off by a fraction of a canvas unit.
    EXPECT_NEAR(now.x, centre.x, 1.0);
    // Smaller than the window: centred.
    MakeEditor(100, 80);
    editor->GetViewport().SetClientSize(Width, Height);
    editor->SetZoom(1.5);
    // 100 units at 1.5 are 150 pixels, which leaves (400 - 150) / 2 = 125 on the left.
    EXPECT_EQ(editor->GetViewport().GetOriginX(), (Width - 150) / 2);
    EXPECT_EQ(host.GetContentWidth(), 150);
}

TEST_F(EditorPaintTest, TheShiftPreviewIsOnlyDrawnWhileShiftIsHeld) {
    UseBoxes();
    editor->SetTool("rectangle");
    MoveTo(100, 100, ModifierKey::Shift);
    auto preview = lastBox;
    ASSERT_TRUE(preview);
    Paint();
    EXPECT_EQ(preview->draws, 1);
    MoveTo(100, 100);
    Paint();
    EXPECT_EQ(preview->draws, 1);
}

}  // namespace
}  // namespace CairoEditor::Testing
