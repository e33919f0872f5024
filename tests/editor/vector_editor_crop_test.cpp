/*
 * Tests how the canvas changes size, through the crop tool and when objects reach past its edge.
 * Crop tests enter crop mode, draw or snap a frame and end it with Enter, Escape or a click
 * outside, or call CropTo directly. The checks compare canvas size, object positions, viewport
 * origin, current tool, undo count and host calls. Frame points are canvas units and become window
 * pixels after crop mode is on, because entering it may change the zoom.
 */
#include "vector_editor_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace CairoEditor::Testing {
namespace {

class EditorCropTest : public EditorTest {
protected:
    // The host scrolls where the editor asks and tells it back.
    void FollowScrolling() {
        // The host is handed a positive scroll offset, while SetScrollPosition takes the viewport
        // origin, hence the signs. The lambda reads the editor member when called, so it also
        // serves an editor made later by MakeEditor.
        host.onSetScrollOrigin = [this](int x, int y) { editor->SetScrollPosition(-x, -y); };
    }

    // The result holds for the current zoom and origin, so convert again after anything that
    // zooms, scrolls or crops.
    Point ToWindow(const Point& canvasPoint) const { return editor->GetViewport().CanvasToWindow(canvasPoint); }

    // A frame drawn over the crop object, which at first covers the canvas
    // (entering crop mode may zoom, so the points are canvas units).
    void DrawFrame(const Point& from, const Point& to) {
        editor->SetTool("crop");
        ASSERT_TRUE(editor->IsCropActive());
        Drag(ToWindow(from), ToWindow(to));
        // One coordinate from each end of the drag is checked, which needs from to be the upper
        // left point. A failed ASSERT leaves just this helper; the calling test runs on.
        const BoundingBox frame = editor->GetCropFrame().GetRect();
        ASSERT_NEAR(frame.left, from.x, 1e-9);
        ASSERT_NEAR(frame.bottom, to.y, 1e-9);
    }
};

// Applying from inside the crop object's own handler releases the object
// there; the editor keeps it alive until the handler returns.
TEST_F(EditorCropTest, AClickOutsideOrAShiftPressAppliesTheFrame) {
    struct Case {
        const char* what;
        int modifiers;
    };
    for (const Case c : {Case{"click outside", 0}, Case{"shift press", ModifierKey::Shift}}) {
        MakeEditor(Width, Height);
        DrawFrame({50, 40}, {250, 190});
        // Drops the calls made so far, so the count below covers this case's apply alone.
        host.ClearCalls();
        const Point outside = ToWindow(Point(350, 280));
        Press(outside.x, outside.y, c.modifiers);
        Release(outside.x, outside.y, c.modifiers);
        EXPECT_FALSE(editor->IsCropActive()) << c.what;
        EXPECT_FALSE(editor->GetSelectedObject()) << c.what;
        // The frame went through window pixels at the fitted zoom.
        EXPECT_NEAR(editor->GetCanvasWidth(), 200, 1) << c.what;
        EXPECT_NEAR(editor->GetCanvasHeight(), 150, 1) << c.what;
        EXPECT_EQ(host.CountCalls("OnCropApplied"), 1) << c.what;
        EXPECT_EQ(editor->GetUndoCount(), 1u) << c.what;
    }
}

// The crop tool is left for the tool chosen before it, so a rectangle tool is set first to make
// the return visible.
TEST_F(EditorCropTest, EnterWithAnUnchangedFrameRecordsNothingButTellsTheHost) {
    editor->SetTool("rectangle");
    editor->SetTool("crop");
    Key(KeyCode::Enter);
    EXPECT_EQ(editor->GetUndoCount(), 0u);
    EXPECT_EQ(host.CountCalls("OnCropApplied"), 1);
    EXPECT_EQ(editor->GetCurrentTool(), "rectangle");
    EXPECT_FALSE(editor->IsCropActive());
}

// Unlike Enter, Escape discards a frame that did change: the canvas keeps its width and no undo
// step appears.
TEST_F(EditorCropTest, EscapeReleasesTheCropObjectAndReturnsToTheTool) {
    editor->SetTool("rectangle");
    DrawFrame({50, 40}, {250, 190});
    Key(KeyCode::Escape);
    EXPECT_FALSE(editor->IsCropActive());
    EXPECT_FALSE(editor->GetSelectedObject());
    EXPECT_EQ(editor->GetCurrentTool(), "rectangle");
    EXPECT_EQ(editor->GetUndoCount(), 0u);
    EXPECT_EQ(editor->GetCanvasWidth(), Width);
}

TEST_F(EditorCropTest, CropMovesObjectsImageAndOriginAndUndoes) {
    UseBoxes();
    auto box = std::make_shared<TestBoxObject>(Point(50, 50), Point(60, 60), &editor->GetPainter());
    editor->GetScene().Add(box, false);
    // Scrolled into a small window, so that centring leaves the origin be.
    editor->GetViewport().SetClientSize(50, 30);
    editor->SetScrollPosition(-100, -100);
    ASSERT_EQ(editor->GetViewport().GetOriginX(), -100);
    // The size is rounded up to whole units: 110.1 - 10.5 = 99.6 gives 100, and 80.0 - 20.2 = 59.8
    // gives 60.
    EXPECT_TRUE(editor->CropTo(BoundingBox(10.5, 20.2, 110.1, 80.0)));
    EXPECT_EQ(editor->GetCanvasWidth(), 100);
    EXPECT_EQ(editor->GetCanvasHeight(), 60);
    // Objects move by the exact fractional corner, while the image offset and the origin below
    // move by whole units, 10 and 20: the origin goes from -100 to -90 and -80.
    EXPECT_EQ(box->GetTopLeft(), Point(50 - 10.5, 50 - 20.2));
    EXPECT_EQ(editor->GetCanvas().GetGeometry().imageOffsetX, -10);
    EXPECT_EQ(editor->GetCanvas().GetGeometry().imageOffsetY, -20);
    EXPECT_EQ(editor->GetViewport().GetOriginX(), -90);
    EXPECT_EQ(editor->GetViewport().GetOriginY(), -80);
    EXPECT_TRUE(editor->Undo());
    EXPECT_EQ(editor->GetCanvasWidth(), Width);
    EXPECT_EQ(box->GetTopLeft(), Point(50, 50));
}

// The picture must stay where it was on screen at any zoom.
TEST_F(EditorCropTest, CropAtAZoomShiftsTheOriginByTheScaledOffset) {
    FollowScrolling();
    editor->SetZoom(2.0);
    ASSERT_EQ(editor->GetViewport().GetZoom(), 2.0);
    const Point before = editor->GetViewport().CanvasToWindow(Point(200, 150));
    EXPECT_TRUE(editor->CropTo(BoundingBox(10, 20, 390, 290)));
    // Cropping at (10, 20) renames canvas point (200, 150) to (190, 130). At zoom 2 the origin has
    // to move by 20 and 40 pixels for both to land on the same window pixel.
    const Point after = editor->GetViewport().CanvasToWindow(Point(190, 130));
    EXPECT_EQ(after, before);
}

TEST_F(EditorCropTest, AutoCropGrowsToADraggedObjectAndUndoesAsOneStep) {
    UseBoxes();
    editor->SetTool("rectangle");
    Drag({300, 100}, {399, 200});
    ASSERT_TRUE(lastBox);
    // Drag the far corner 50 units beyond the right edge.
    Press(399, 200);
    MoveTo(420, 200);
    MoveTo(450, 200);
    Release(450, 200);
    // The bounds include the stroke, so the canvas ends beyond the dragged corner at 450, rounded
    // up to a whole unit.
    EXPECT_EQ(editor->GetCanvasWidth(), static_cast<int>(std::ceil(lastBox->GetBounds().right)));
    EXPECT_GT(editor->GetCanvasWidth(), 450);
    EXPECT_GE(host.CountCalls("OnAutoCropApplied"), 1);
    // A single undo has to take back the growth along with the resize that caused it.
    ASSERT_TRUE(editor->Undo());
    EXPECT_EQ(editor->GetCanvasWidth(), Width);
}

TEST_F(EditorCropTest, AutoCropToTheLeftKeepsThePictureStillOnScreenAtAZoom) {
    FollowScrolling();
    editor->SetZoom(2.0);
    auto box = std::make_shared<TestBoxObject>(Point(-30, 10), Point(20, 40), &editor->GetPainter());
    editor->GetScene().Add(box, false);
    box->SetState(DrawObject::Normal);
    const Point before = editor->GetViewport().CanvasToWindow(Point(100, 100));
    // The point lies in the part of the box that is on the canvas. Selecting the box is enough to
    // trigger the growth.
    const Point press = editor->GetViewport().CanvasToWindow(Point(5, 20));
    Click(press.x, press.y);
    ASSERT_EQ(editor->GetSelectedObject(), box);
    // The box's bounds reach 31 units left of the picture (its stroke).
    EXPECT_EQ(editor->GetCanvasWidth(), Width + 31);
    // Growing by 31 on the left renumbers canvas x 100 to 131, which must still show at the old
    // window position.
    EXPECT_EQ(editor->GetViewport().CanvasToWindow(Point(131, 100)), before);
}

TEST_F(EditorCropTest, AutoCropNeverGrowsBeyondCairosLimit) {
    struct Case {
        const char* what;
        BoundingBox box;
        // The canvas's new left edge in old canvas units. Growth to the right leaves it at 0;
        // growth to the left puts it at minus the width that could still be added.
        int left;
    };
    const Case cases[] = {
        {"right", BoundingBox(10, 10, 50000, 50), 0},
        {"left", BoundingBox(-50000, 10, 30, 50), -(VectorEditor::MaxCanvasSide - Width)},
    };
    for (const Case& c : cases) {
        MakeEditor(Width, Height);
        auto box = std::make_shared<TestBoxObject>(c.box.TopLeft(), c.box.BottomRight(), &editor->GetPainter());
        editor->GetScene().Add(box, false);
        box->SetState(DrawObject::Normal);
        // Both boxes cover (20, 20), so one click selects either of them.
        Click(20, 20);
        ASSERT_EQ(editor->GetSelectedObject(), box) << c.what;
        EXPECT_EQ(editor->GetCanvasWidth(), VectorEditor::MaxCanvasSide) << c.what;
        EXPECT_EQ(editor->GetCanvasHeight(), Height) << c.what;
        // Objects shift by the growth actually made, not by the distance they reach out, so the
        // left box still starts outside the capped canvas.
        EXPECT_DOUBLE_EQ(box->GetTopLeft().x, c.box.left - c.left) << c.what;
    }
}

TEST_F(EditorCropTest, HidePatchesNeverGrowTheCanvas) {
    editor->SetTool("hide");
    Press(350, 250);
    MoveTo(380, 280);
    MoveTo(399, 299);
    MoveTo(399, 299);
    Release(399, 299);
    editor->SetTool("hide");
    EXPECT_EQ(editor->GetCanvasWidth(), Width);
}

TEST_F(EditorCropTest, WithShiftAClickSnapsToTheWindowAndTheNextClickOutsideApplies) {
    editor->SetWindowRects({BoundingBox(50, 40, 150, 120)});
    editor->SetTool("rectangle");
    editor->SetTool("crop");
    // Converted after the crop tool is set, since that may have changed the zoom.
    const Point over = ToWindow(Point(100, 80));
    MoveTo(over.x, over.y, ModifierKey::Shift);
    EXPECT_EQ(editor->GetHighlight(), BoundingBox(50, 40, 150, 120));
    Press(over.x, over.y, ModifierKey::Shift);
    Release(over.x, over.y, ModifierKey::Shift);
    EXPECT_TRUE(editor->IsCropActive());
    // The frame takes the window's rectangle exactly, in canvas units, but nothing is cropped or
    // recorded until the click outside.
    EXPECT_EQ(editor->GetCropFrame().GetRect(), BoundingBox(50, 40, 150, 120));
    EXPECT_EQ(editor->GetUndoCount(), 0u);
    const Point outside = ToWindow(Point(300, 250));
    MoveTo(outside.x, outside.y);
    Press(outside.x, outside.y);
    Release(outside.x, outside.y);
    EXPECT_FALSE(editor->IsCropActive());
    // The snapped frame gives 150 - 50 = 100 by 120 - 40 = 80.
    EXPECT_EQ(editor->GetCanvasWidth(), 100);
    EXPECT_EQ(editor->GetCanvasHeight(), 80);
    EXPECT_EQ(editor->GetCurrentTool(), "rectangle");
    EXPECT_EQ(editor->GetUndoCount(), 1u);
}

TEST_F(EditorCropTest, EnteringCropModeFitsALargeCanvas) {
    MakeEditor(3000, 2000);
    editor->GetViewport().SetClientSize(800, 600);
    editor->SetTool("crop");
    // An exact fit would be 800 / 3000, about 0.267. The zoom chosen lies below it and shows the
    // canvas as 600 by 400 pixels.
    EXPECT_DOUBLE_EQ(editor->GetViewport().GetZoom(), 0.2);
}

}  // namespace
}  // namespace CairoEditor::Testing
