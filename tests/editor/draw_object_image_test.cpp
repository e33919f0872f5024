/*
 * Checks how an image object is placed, scaled, moved, resized and cloned, and what it tells a
 * changes recorder and a cursor provider. The fixture's painter draws on a 120 by 120 surface
 * whose pixels are read back, while mouse and key events are built by hand and passed straight to
 * the object. The press that selects an image moves it even on a handle, so SelectedImage sends
 * one hover move first; only then can DragHandle press on a handle and resize.
 */
#include "editor/draw_object_image.h"

#include "editor/callback_interface.h"
#include "painter_test_support.h"
#include "support/recording_changes_recorder.h"

#include <gtest/gtest.h>

#include <vector>

namespace CairoEditor {
namespace {

using Testing::AlphaAt;
using Testing::PainterOnSurface;
using Testing::PixelAt;
using Testing::RecordingChangesRecorder;
using Testing::SolidSurface;

MouseEvent Mouse(int type, Point p, int modifiers = 0) { return MouseEvent(MouseButton::Left, type, p, modifiers); }

std::vector<unsigned char> Png(int width, int height) {
    std::vector<unsigned char> bytes;
    // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
    EXPECT_TRUE(SolidSurface(width, height, 0, 0, 1).WritePng(bytes).IsSuccess());
    return bytes;
}

class RecordingCursor : public Painter::CursorProvider {
public:
    void GetCursor(int kind) override { kinds.push_back(kind); }
    std::vector<int> kinds;
};

// Looks at alpha alone and stops at the first pixel that is not fully transparent. The size must
// not exceed the surface's.
bool IsBlank(cairo_surface_t* surface, int width, int height) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (AlphaAt(surface, x, y) != 0) return false;
        }
    }
    return true;
}

class ImageTest : public ::testing::Test {
protected:
    ImageTest() { target.painter.SetCursorProvider(&cursor); }

    // Selected as the editor leaves a new image, and hovered over once, so
    // that the next press may grab a handle.
    std::unique_ptr<DrawObjectImage> SelectedImage(int width, int height, Point at = {0, 0}) {
        auto image = std::make_unique<DrawObjectImage>(SolidSurface(width, height, 1, 0, 0), &target.painter, at);
        // A new image is in the Creating state; going through Normal to Selected marks it as just
        // selected, which would turn the next press into a move.
        image->SetState(DrawObject::Normal);
        image->SetState(DrawObject::Selected);
        // A move with no press before it clears that mark.
        image->OnMouseEvent(Mouse(MouseEventType::Move, at));
        return image;
    }

    // Drives a full press, move and release. The start must lie on a handle of an image that is no
    // longer just selected, or the second check fails. The modifiers go with the move and the
    // release but not with the press.
    static BoundingBox DragHandle(DrawObjectImage& image, Point from, Point to, int modifiers) {
        EXPECT_TRUE(image.OnMouseEvent(Mouse(MouseEventType::Press, from)));
        EXPECT_TRUE(image.HasActiveHandle());
        image.OnMouseEvent(Mouse(MouseEventType::Move, to, modifiers));
        image.OnMouseEvent(Mouse(MouseEventType::Release, to, modifiers));
        return image.GetBounds();
    }

    PainterOnSurface target{120, 120};
    RecordingCursor cursor;
};

TEST_F(ImageTest, APngIsPlacedAtItsNativeSize) {
    DrawObjectImage image(Png(640, 480), &target.painter, {100, 100});
    EXPECT_EQ(image.GetTypeName(), "image");
    EXPECT_EQ(image.GetState(), DrawObject::Creating);
    // The far corner is the origin plus the size in pixels: 100 + 640 = 740 and 100 + 480 = 580.
    EXPECT_EQ(image.GetControlPoints(), (std::vector<Point>{{100, 100}, {740, 580}}));
    EXPECT_EQ(image.GetBounds(), BoundingBox(100, 100, 740, 580));
    EXPECT_EQ(image.GetTopLeft(), Point(100, 100));
    EXPECT_EQ(image.GetBottomRight(), Point(740, 580));
    EXPECT_FALSE(image.HasActiveHandle());
    int width = 0, height = 0;
    image.GetNativeSize(width, height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
}

TEST_F(ImageTest, HasNoOptions) {
    DrawObjectImage image(SolidSurface(4, 4, 1, 0, 0), &target.painter, {0, 0});
    Color color;
    int width = 0;
    EXPECT_FALSE(image.SetOption("color", Color(1, 0, 0, 1)));
    EXPECT_FALSE(image.SetOption("width", 3));
    EXPECT_FALSE(image.GetOption("color", color));
    EXPECT_FALSE(image.GetOption("width", width));
}

TEST_F(ImageTest, ThePictureIsScaledIntoTheBoxWithWholeCorners) {
    // The whole corners make a box of exactly the picture's size: the
    // pixels are copied as they are, with sharp edges.
    DrawObjectImage image(SolidSurface(20, 40, 1, 0, 0), &target.painter, {0, 0});
    // For drawing, the corners are cut to (10, 10) and (30, 50), a box of 20 by 40 like the
    // picture. The last painted pixel is therefore (29, 49), while GetBounds still returns the
    // fractions.
    image.SetControlPoints({{10.7, 10.2}, {30.9, 50.5}});
    image.Draw();
    EXPECT_EQ(PixelAt(target.surface, 10, 10), (Testing::Argb{255, 255, 0, 0}));
    EXPECT_EQ(PixelAt(target.surface, 29, 49), (Testing::Argb{255, 255, 0, 0}));
    EXPECT_EQ(AlphaAt(target.surface, 9, 20), 0);
    EXPECT_EQ(AlphaAt(target.surface, 30, 20), 0);
    EXPECT_EQ(AlphaAt(target.surface, 20, 50), 0);
    EXPECT_EQ(AlphaAt(target.surface, 20, 9), 0);
    EXPECT_EQ(image.GetBounds(), BoundingBox(10.7, 10.2, 30.9, 50.5));
}

TEST_F(ImageTest, ABoxWithoutWholeExtentOnAnAxisShowsNothing) {
    // A wide strip shrunk to fit a window: less than a unit high.
    DrawObjectImage image(SolidSurface(100, 1, 1, 0, 0), &target.painter, {0, 0});
    // In the first box 10.2 and 10.9 both cut to 10, leaving no height; in the second 10.5 and
    // 10.9 leave no width.
    for (const BoundingBox& box : {BoundingBox(10, 10.2, 60, 10.9), BoundingBox(10.5, 10, 10.9, 60)}) {
        image.SetControlPoints({box.TopLeft(), box.BottomRight()});
        image.Draw();
    }
    EXPECT_TRUE(IsBlank(target.surface, 120, 120));
}

// Pictures without pixels of their own: bytes that do not decode, cairo's
// error surfaces, surfaces that are not images.
TEST_F(ImageTest, APictureWithoutPixelsIsASinglePointThatDrawsNothing) {
    // Red is painted into the recording, so a blank result below comes from its not being an image
    // surface, not from its being empty.
    cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    cairo_t* context = cairo_create(recording);
    cairo_set_source_rgb(context, 1, 0, 0);
    cairo_paint(context);
    cairo_destroy(context);
    std::vector<std::unique_ptr<DrawObjectImage>> images;
    images.push_back(std::make_unique<DrawObjectImage>(std::vector<unsigned char>{1, 2, 3}, &target.painter,
                                                       Point(20, 30)));
    images.push_back(std::make_unique<DrawObjectImage>(Surface(-5, 10), &target.painter, Point(20, 30)));
    images.push_back(std::make_unique<DrawObjectImage>(Surface(recording), &target.painter, Point(20, 30)));
    images.push_back(std::make_unique<DrawObjectImage>(Surface(), &target.painter, Point(20, 30)));
    // Gives up the test's own reference; the wrapped image must hold another, as it is still drawn
    // in the loop.
    cairo_surface_destroy(recording);
    for (std::size_t index = 0; index < images.size(); ++index) {
        DrawObjectImage& image = *images[index];
        EXPECT_FALSE(image.HasPixels()) << index;
        EXPECT_EQ(image.GetControlPoints(), (std::vector<Point>{{20, 30}, {20, 30}})) << index;
        EXPECT_EQ(image.GetBounds(), BoundingBox(20, 30, 20, 30)) << index;
        image.SetState(DrawObject::Selected);
        image.Draw();
        // A cairo context keeps its first error and ignores later drawing, so it is checked after
        // each picture.
        EXPECT_TRUE(cairo_status(target.Context()) == CAIRO_STATUS_SUCCESS) << index;
    }
    EXPECT_TRUE(IsBlank(target.surface, 120, 120));
}

TEST_F(ImageTest, ACloneDrawsTheSamePixelsWithoutCopyingThem) {
    const Surface picture = SolidSurface(8, 8, 0, 1, 0);
    DrawObjectImage image(picture, &target.painter, {4, 4});
    image.SetState(DrawObject::Selected);
    auto clone = std::static_pointer_cast<DrawObjectImage>(image.Clone());
    EXPECT_EQ(clone->GetImage().GetCairoSurface(), picture.GetCairoSurface());
    EXPECT_EQ(clone->GetControlPoints(), image.GetControlPoints());
    EXPECT_EQ(clone->GetBounds(), image.GetBounds());
    EXPECT_EQ(clone->GetState(), DrawObject::Selected);
    for (int index = 0; index < RectangleResizeObject::kMarkerCount; ++index) {
        // Each needs markers of its own, or moving the clone would carry the original's handles
        // along.
        EXPECT_NE(clone->GetMarker(index), image.GetMarker(index));
    }
    clone->MoveBy(20, 0);
    clone->Draw();
    EXPECT_EQ(PixelAt(target.surface, 24, 4), (Testing::Argb{255, 0, 255, 0}));
    EXPECT_EQ(image.GetControlPoints().front(), Point(4, 4));
}

TEST_F(ImageTest, ThePressThatSelectsTheImageMovesItEvenOnAHandle) {
    DrawObjectImage image(SolidSurface(64, 48, 1, 0, 0), &target.painter, {10, 10});
    image.SetState(DrawObject::Normal);
    image.SetState(DrawObject::Selected);
    ASSERT_TRUE(image.IsJustSelected());
    // The bottom-right handle sits on the corner (74, 58).
    ASSERT_TRUE(image.OnMouseEvent(Mouse(MouseEventType::Press, {74, 58})));
    EXPECT_FALSE(image.HasActiveHandle());
    EXPECT_TRUE(image.IsMoving());
    // The pointer ends (10, 4) away from the press, and the release point counts, not just the
    // last move: (10, 10) becomes (20, 14).
    image.OnMouseEvent(Mouse(MouseEventType::Move, {80, 60}));
    image.OnMouseEvent(Mouse(MouseEventType::Release, {84, 62}));
    EXPECT_EQ(image.GetControlPoints(), (std::vector<Point>{{20, 14}, {84, 62}}));
    EXPECT_FALSE(image.IsJustSelected());
    // The next press on the handle resizes.
    EXPECT_EQ(DragHandle(image, {84, 62}, {100, 70}, 0), BoundingBox(20, 14, 100, 70));
}

TEST_F(ImageTest, WithShiftTheSizeSnapsToQuartersOfTheNativeSize) {
    auto image = SelectedImage(640, 480);
    // 500 / 160 gives 3 quarter steps, 300 / 120 gives 2: the larger wins.
    EXPECT_EQ(DragHandle(*image, {640, 480}, {500, 300}, ModifierKey::Shift), BoundingBox(0, 0, 480, 360));
    // 100 / 160 and 50 / 120 are both below 1, yet one step is the least, so the image keeps a
    // size of 160 by 120.
    EXPECT_EQ(DragHandle(*image, {480, 360}, {100, 50}, ModifierKey::Shift), BoundingBox(0, 0, 160, 120));
    // Without Shift the box follows the pointer.
    EXPECT_EQ(DragHandle(*image, {160, 120}, {301, 77}, 0), BoundingBox(0, 0, 301, 77));
}

// A quarter is taken in whole pixels, so a side of 2 or 3 has a step of 0 and must follow the
// pointer instead of being divided by it. For a side of 400 the step is 100, and 250 snaps to 200.
TEST_F(ImageTest, PicturesNarrowerOrShorterThanFourPixelsSnapOnlyTheOtherAxis) {
    const struct {
        int width, height;
        Point to;
        BoundingBox expected;
    } cases[] = {
        {3, 2, {90, 70}, BoundingBox(0, 0, 90, 70)},      // no step on either axis
        {3, 400, {90, 250}, BoundingBox(0, 0, 90, 200)},  // steps of 100 in height only
        {400, 2, {250, 90}, BoundingBox(0, 0, 200, 90)},  // steps of 100 in width only
    };
    for (const auto& c : cases) {
        auto image = SelectedImage(c.width, c.height);
        // Large enough that the handles lie apart.
        image->SetControlPoints({{0, 0}, {60, 60}});
        EXPECT_EQ(DragHandle(*image, {60, 60}, c.to, ModifierKey::Shift), c.expected)
            << c.width << " x " << c.height;
    }
}

TEST_F(ImageTest, AHandleDragIsOneChangeThatTheControlPointsUndo) {
    auto image = SelectedImage(64, 48, {10, 10});
    RecordingChangesRecorder recorder;
    image->SetChangesRecorder(&recorder);
    const std::vector<Point> before = image->GetControlPoints();
    DragHandle(*image, {10, 10}, {30, 20}, 0);
    EXPECT_EQ(image->GetControlPoints(), (std::vector<Point>{{30, 20}, {74, 58}}));
    // The whole drag gives two reports: the points before it, then the points after it. Putting
    // the first set back restores the box.
    ASSERT_EQ(recorder.reports.size(), 2u);
    EXPECT_EQ(recorder.reports[0].points, before);
    EXPECT_EQ(recorder.reports[1].points, image->GetControlPoints());
    image->SetControlPoints(before);
    EXPECT_EQ(image->GetBounds(), BoundingBox(10, 10, 74, 58));
    EXPECT_EQ(image->GetTopLeft(), Point(10, 10));
}

TEST_F(ImageTest, ArrowKeysMoveAndShiftAloneIsTaken) {
    auto image = SelectedImage(64, 48, {10, 10});
    RecordingChangesRecorder recorder;
    image->SetChangesRecorder(&recorder);
    // A Shift key event on its own is claimed but changes nothing, so nothing is reported.
    EXPECT_TRUE(image->OnKeyboardEvent(KeyboardEvent(0, KeyCode::Shift, ModifierKey::Shift, "")));
    EXPECT_TRUE(image->OnKeyboardEvent(KeyboardEvent(1, KeyCode::Shift, 0, "")));
    EXPECT_TRUE(recorder.reports.empty());
    // Shift does not stop the arrow key: one press moves the image down by 4, from 10 to 14.
    EXPECT_TRUE(image->OnKeyboardEvent(KeyboardEvent(0, KeyCode::Down, ModifierKey::Shift, "")));
    EXPECT_EQ(image->GetControlPoints(), (std::vector<Point>{{10, 14}, {74, 62}}));
    EXPECT_EQ(image->GetTopLeft(), Point(10, 14));
    ASSERT_EQ(recorder.reports.size(), 2u);
    EXPECT_EQ(recorder.reports[1].reason, DrawObject::ArrowKeys);
    EXPECT_FALSE(image->OnKeyboardEvent(KeyboardEvent(0, KeyCode::Enter, 0, "")));
}

TEST_F(ImageTest, AStateChangeEndsADragAndACopyTakenMidDragStaysPut) {
    auto image = SelectedImage(64, 48, {10, 10});
    ASSERT_TRUE(image->OnMouseEvent(Mouse(MouseEventType::Press, {30, 30})));
    auto copy = std::static_pointer_cast<DrawObjectImage>(image->Clone());
    copy->SetState(DrawObject::Normal);
    copy->SetState(DrawObject::Selected);
    image->SetState(DrawObject::Normal);
    image->SetState(DrawObject::Selected);
    for (DrawObjectImage* each : {image.get(), copy.get()}) {
        // Had the drag survived, this move of (20, 20) from the press point would bring the corner
        // to (30, 30).
        each->OnMouseEvent(Mouse(MouseEventType::Move, {50, 50}));
        EXPECT_FALSE(each->IsMoving());
        EXPECT_EQ(each->GetControlPoints().front(), Point(10, 10));
    }
}

TEST_F(ImageTest, PressesBesideTheImageAreNotTaken) {
    auto image = SelectedImage(64, 48, {10, 10});
    EXPECT_FALSE(image->OnMouseEvent(Mouse(MouseEventType::Press, {100, 100})));
    // While selected, the image takes a move even off its box; in the Normal state it takes
    // neither a move nor a double click, even one on its body.
    EXPECT_TRUE(image->OnMouseEvent(Mouse(MouseEventType::Move, {101, 100})));
    image->SetState(DrawObject::Normal);
    EXPECT_FALSE(image->OnMouseEvent(Mouse(MouseEventType::Move, {102, 100})));
    EXPECT_FALSE(image->OnMouseEvent(Mouse(MouseEventType::DoubleClick, {20, 20})));
}

TEST_F(ImageTest, TheCursorShowsHandlesAndTheBody) {
    auto image = SelectedImage(64, 48, {10, 10});
    // The box runs from (10, 10) to (74, 58), so this is the bottom-left handle and (42, 10) the
    // middle one on the top edge.
    EXPECT_TRUE(image->UpdateCursor({10, 58}));
    EXPECT_TRUE(image->UpdateCursor({42, 10}));
    EXPECT_TRUE(image->UpdateCursor({30, 30}));
    EXPECT_FALSE(image->UpdateCursor({100, 100}));
    image->OnMouseEvent(Mouse(MouseEventType::Press, {30, 30}));
    // During a move the pointer may leave the box and the cursor is still Moving.
    EXPECT_TRUE(image->UpdateCursor({100, 100}));
    EXPECT_EQ(cursor.kinds, (std::vector<int>{CursorKind::SizeNorthEastSouthWest, CursorKind::SizeNorthSouth,
                                              CursorKind::MoveOver, CursorKind::Moving}));
    image->SetState(DrawObject::Normal);
    EXPECT_FALSE(image->UpdateCursor({30, 30}));
}

TEST_F(ImageTest, WhileSelectedTheHandlesAreInTheDirtyBounds) {
    auto image = SelectedImage(64, 48, {10, 10});
    const BoundingBox dirty = image->GetDirtyBounds();
    // The handles reach beyond the box, so the dirty area passes its left and bottom edges; once
    // they are gone it is just the box.
    EXPECT_LT(dirty.left, 10);
    EXPECT_GT(dirty.bottom, 58);
    image->SetState(DrawObject::Normal);
    EXPECT_EQ(image->GetDirtyBounds(), BoundingBox(10, 10, 74, 58));
}

}  // namespace
}  // namespace CairoEditor
