// The crop object: handles, moving and drawing the frame, clicks and keys
// told to the editor (which may release the object while it is told), the
// shade, and the links between the object and its frame.

#include "editor/callback_interface.h"
#include "editor/canvas.h"
#include "editor/crop_frame.h"
#include "editor/crop_manager_interface.h"
#include "editor/draw_object_crop.h"
#include "editor/viewport.h"
#include "box_test_support.h"
#include "painter_test_support.h"

#include <gtest/gtest.h>

namespace CairoEditor {
namespace {

using namespace Testing;

// Records what the object under test tells its manager. With releaseOnCall set, each call also
// drops held after recording, so the crop object can be destroyed while its own method is still on
// the stack.
class FakeCropManager : public CropManagerInterface {
public:
    void OnCropFrameClick() override {
        ++clicks;
        if (releaseOnCall) held.reset();
    }
    bool CropTo(const BoundingBox& rectangle) override {
        crops.push_back(rectangle);
        if (releaseOnCall) held.reset();
        return true;
    }
    void CancelCrop() override {
        ++cancels;
        if (releaseOnCall) held.reset();
    }

    int clicks = 0;
    int cancels = 0;
    std::vector<BoundingBox> crops;
    // The editor holds the crop object and may let it go while it is told.
    std::shared_ptr<DrawObjectCrop> held;
    bool releaseOnCall = false;
};

// Members are destroyed in reverse order, so crop goes before the frame and painter it was given
// as raw pointers, and the frame goes before the manager, canvas and viewport it was initialised
// with.
class DrawObjectCropTest : public ::testing::Test {
protected:
    DrawObjectCropTest() : canvas(400, 300), viewport(800, 600) {
        // The frame gets its canvas before the crop object is made, because the object already
        // covers the whole 400 by 300 canvas once constructed.
        frame.Init(&manager, &canvas, &viewport);
        crop = std::make_shared<DrawObjectCrop>(&painter, &frame);
        crop->SetState(DrawObject::Selected);
    }

    Painter painter;
    FakeCropManager manager;
    Canvas canvas;
    Viewport viewport;
    CropFrame frame;
    std::shared_ptr<DrawObjectCrop> crop;
};

TEST_F(DrawObjectCropTest, ConstructionFramesTheWholeCanvas) {
    EXPECT_EQ(frame.GetCropObject(), crop.get());
    EXPECT_EQ(crop->GetBounds(), BoundingBox(0, 0, 400, 300));
    EXPECT_EQ(crop->GetTopLeft(), Point(0, 0));
    EXPECT_EQ(crop->GetBottomRight(), Point(400, 300));
    EXPECT_EQ(crop->GetTypeName(), "crop");
    EXPECT_FALSE(crop->Clone());
    EXPECT_TRUE(crop->GetControlPoints().empty());
    Color color(1, 1, 1, 1);
    ASSERT_TRUE(crop->GetOption("color", color));
    EXPECT_EQ(color, Color(0, 0, 0, 0));
    EXPECT_FALSE(crop->SetOption("color", Color(1, 0, 0, 1)));
}

TEST_F(DrawObjectCropTest, ADragOverTheWholeCanvasDrawsANewFrameFromThePressPoint) {
    // The point lies inside the frame, but a frame that still covers the whole canvas is redrawn,
    // not moved. The drag goes up and left, so the press point ends as the bottom-right corner and
    // the release point as the top-left one.
    ASSERT_TRUE(crop->OnMouseEvent(Press({200, 150})));
    EXPECT_EQ(crop->GetFrameMode(), DrawObjectCrop::FrameDrawing);
    crop->OnMouseEvent(MoveTo({100, 100}));
    crop->OnMouseEvent(MoveTo({50, 60}));
    crop->OnMouseEvent(Release({50, 60}));
    EXPECT_EQ(frame.GetRect(), BoundingBox(50, 60, 200, 150));
    EXPECT_EQ(crop->GetTopLeft(), Point(50, 60));
    EXPECT_EQ(manager.clicks, 0);
}

TEST_F(DrawObjectCropTest, AFrameDraggedBeyondTheCanvasStopsAtItsEdge) {
    crop->SetCropRect(BoundingBox(100, 100, 200, 150));
    ASSERT_TRUE(crop->OnMouseEvent(Press({150, 120})));
    EXPECT_EQ(crop->GetFrameMode(), DrawObjectCrop::FrameMoving);
    // The pointer moves by (400, 10), which would put the frame at x 500 to 600. It is pushed back
    // to 300 to 400, keeping its width of 100, while y shifts freely from 100 to 110.
    crop->OnMouseEvent(MoveTo({550, 130}));
    crop->OnMouseEvent(Release({550, 130}));
    EXPECT_EQ(frame.GetRect(), BoundingBox(300, 110, 400, 160));
    EXPECT_EQ(crop->GetBottomRight(), Point(400, 160));
}

TEST_F(DrawObjectCropTest, AFrameResizedToZeroWidthIsTwoWide) {
    crop->SetCropRect(BoundingBox(100, 100, 200, 150));
    ASSERT_TRUE(crop->OnMouseEvent(Press({200, 125})));  // right handle
    // The right edge lands on the left one at x = 100. The left edge stays and the right one is
    // set to 102, so the frame still has an area.
    crop->OnMouseEvent(MoveTo({100, 125}));
    crop->OnMouseEvent(Release({100, 125}));
    EXPECT_EQ(frame.GetRect(), BoundingBox(100, 100, 102, 150));
    EXPECT_EQ(crop->GetTopLeft(), Point(100, 100));
    EXPECT_EQ(crop->GetBottomRight(), Point(102, 150));
}

TEST_F(DrawObjectCropTest, AHandleDraggedOutOfTheCanvasKeepsTheFrameInside) {
    crop->SetCropRect(BoundingBox(100, 100, 200, 150));
    ASSERT_TRUE(crop->OnMouseEvent(Press({100, 100})));  // top-left handle
    // A resize clamps only the dragged corner, here from (-50, -20) to (0, 0). The opposite corner
    // stays at (200, 150), unlike in a move, which shifts the whole frame.
    crop->OnMouseEvent(MoveTo({-50, -20}));
    crop->OnMouseEvent(Release({-50, -20}));
    EXPECT_EQ(frame.GetRect(), BoundingBox(0, 0, 200, 150));
    EXPECT_EQ(crop->GetTopLeft(), Point(0, 0));
}

TEST_F(DrawObjectCropTest, EveryClickIsReportedButNoDrag) {
    crop->SetCropRect(BoundingBox(100, 100, 200, 150));
    crop->OnMouseEvent(Press({10, 10}));
    EXPECT_TRUE(crop->OnMouseEvent(Release({10, 10})));
    crop->OnMouseEvent(Press({150, 120}));
    crop->OnMouseEvent(Release({150, 120}));
    EXPECT_EQ(manager.clicks, 2);
    crop->OnMouseEvent(Press({150, 120}));
    // Five units of movement between press and release make this a drag, so the count stays at 2.
    crop->OnMouseEvent(MoveTo({155, 120}));
    crop->OnMouseEvent(Release({155, 120}));
    EXPECT_EQ(manager.clicks, 2);
    // A Shift press is told at once.
    crop->OnMouseEvent(Press({10, 10}, ModifierKey::Shift));
    EXPECT_EQ(manager.clicks, 3);
}

TEST_F(DrawObjectCropTest, EnterAndEscapeActOnTheKeyPressOnly) {
    crop->SetCropRect(BoundingBox(10, 20, 110, 80));
    EXPECT_TRUE(crop->OnKeyboardEvent(KeyDown(KeyCode::Enter)));
    // The key release is taken as well but must not crop a second time, hence the exact count of 1
    // below.
    EXPECT_TRUE(crop->OnKeyboardEvent(KeyUp(KeyCode::Enter)));
    ASSERT_EQ(manager.crops.size(), 1u);
    EXPECT_EQ(manager.crops[0], BoundingBox(10, 20, 110, 80));
    EXPECT_TRUE(crop->OnKeyboardEvent(KeyDown(KeyCode::Escape)));
    EXPECT_TRUE(crop->OnKeyboardEvent(KeyUp(KeyCode::Escape)));
    EXPECT_EQ(manager.cancels, 1);
}

TEST_F(DrawObjectCropTest, ArrowKeysAreTakenAndMoveNothing) {
    crop->SetCropRect(BoundingBox(10, 20, 110, 80));
    for (int key : {KeyCode::Left, KeyCode::Right, KeyCode::Up, KeyCode::Down}) {
        EXPECT_TRUE(crop->OnKeyboardEvent(KeyDown(key)));
    }
    EXPECT_EQ(frame.GetRect(), BoundingBox(10, 20, 110, 80));
}

TEST_F(DrawObjectCropTest, TheEditorMayReleaseTheObjectWhileItIsTold) {
    manager.releaseOnCall = true;
    // Each step hands the only reference to the manager, which drops it
    // inside the call; the object must not touch itself afterwards.
    const auto handOver = [this] {
        // Constructing the object links it to the frame in place of the previous one, so each step
        // starts with an attached object.
        manager.held = std::make_shared<DrawObjectCrop>(&painter, &frame);
        manager.held->SetCropRect(BoundingBox(100, 100, 200, 150));
        // A raw pointer, because a second shared owner would keep the object alive and defeat the
        // test.
        return manager.held.get();
    };
    DrawObjectCrop* object = handOver();
    // The fixture's object is dropped only after the new one has taken over the frame, and must
    // not break that link.
    crop.reset();
    object->OnMouseEvent(Press({10, 10}));
    // The click is told on release, and the object is gone by the time this call returns. The
    // pointer then dangles, so a new object is handed over before the next event.
    EXPECT_TRUE(object->OnMouseEvent(Release({10, 10})));
    EXPECT_FALSE(manager.held);
    object = handOver();
    EXPECT_TRUE(object->OnMouseEvent(Press({10, 10}, ModifierKey::Shift)));
    object = handOver();
    EXPECT_TRUE(object->OnKeyboardEvent(KeyDown(KeyCode::Enter)));
    object = handOver();
    EXPECT_TRUE(object->OnKeyboardEvent(KeyDown(KeyCode::Escape)));
    EXPECT_FALSE(manager.held);
    EXPECT_EQ(frame.GetCropObject(), nullptr);
}

TEST_F(DrawObjectCropTest, AnOldObjectLeavesTheNewOneAttached) {
    auto second = std::make_shared<DrawObjectCrop>(&painter, &frame);
    // The old object no longer drives the frame.
    EXPECT_TRUE(crop->OnKeyboardEvent(KeyDown(KeyCode::Escape)));
    EXPECT_EQ(manager.cancels, 0);
    // Destroying the replaced object must leave the link alone, since it now belongs to second.
    crop.reset();
    EXPECT_EQ(frame.GetCropObject(), second.get());
    second.reset();
    EXPECT_EQ(frame.GetCropObject(), nullptr);
    EXPECT_FALSE(frame.Apply());
}

TEST(DrawObjectCropFrameTest, AFrameDestroyedFirstLeavesTheObjectUnlinked) {
    Painter painter;
    Canvas canvas(100, 100);
    std::shared_ptr<DrawObjectCrop> crop;
    {
        // The frame lives only in this block while crop outlives it, so the frame's destruction
        // has to clear the object's pointer to it; otherwise the calls below would use a dead
        // frame.
        CropFrame frame;
        frame.Init(nullptr, &canvas, nullptr);
        crop = std::make_shared<DrawObjectCrop>(&painter, &frame);
    }
    EXPECT_TRUE(crop->OnMouseEvent(Press({10, 10})));
    EXPECT_TRUE(crop->OnMouseEvent(Release({10, 10})));
    EXPECT_TRUE(crop->OnKeyboardEvent(KeyDown(KeyCode::Enter)));
    EXPECT_TRUE(crop->Move({5, 5}));
    EXPECT_FALSE(crop->HitTest({10, 10}));
    crop->DrawMarkers();
}

TEST_F(DrawObjectCropTest, TheShadeCoversTheCanvasOutsideTheFrame) {
    PainterOnSurface target(400, 300);
    // Takes the frame over from the fixture's object. Its painter draws on a surface of the canvas
    // size, so surface pixels and canvas points coincide.
    DrawObjectCrop object(&target.painter, &frame);
    object.SetCropRect(BoundingBox(100, 100, 200, 150));
    object.DrawMarkers();
    EXPECT_EQ(AlphaAt(target.surface, 50, 50), 128);
    EXPECT_EQ(AlphaAt(target.surface, 150, 125), 0);
    EXPECT_TRUE(target.ContextIsSound());
    // The dirty area is the handles around the frame.
    EXPECT_LT(object.GetDirtyBounds().left, 100);
    EXPECT_GT(object.GetDirtyBounds().bottom, 150);
}

TEST_F(DrawObjectCropTest, CursorsFollowWhatAPressWouldDo) {
    CursorRecorder cursors;
    painter.SetCursorProvider(&cursors);
    EXPECT_TRUE(crop->UpdateCursor({200, 150}));  // whole canvas: a new frame
    crop->SetCropRect(BoundingBox(100, 100, 200, 150));
    EXPECT_TRUE(crop->UpdateCursor({150, 120}));
    EXPECT_TRUE(crop->UpdateCursor({10, 10}));
    // The same point as in the first check, but now it is the bottom-right corner of the smaller
    // frame, so a resize cursor is shown.
    EXPECT_TRUE(crop->UpdateCursor({200, 150}));
    crop->OnMouseEvent(Press({150, 120}));
    EXPECT_TRUE(crop->UpdateCursor({150, 120}));
    EXPECT_EQ(cursors.cursors, (std::vector<int>{CursorKind::Arrow, CursorKind::MoveOver, CursorKind::Arrow,
                                                 CursorKind::SizeNorthWestSouthEast, CursorKind::Moving}));
}

}  // namespace
}  // namespace CairoEditor
