/*
 * Checks when the view paints, what reaches the window and how long its back buffer lives. A test
 * opens a picture, shows it, forces paints by invalidating and pumping messages, then reads pixels
 * either as presented by the window or from the back buffer. The order matters: before Show the
 * window holds the outer colour alone, and the first paint after it enables the frame, once. The
 * test picture has one colour in its left half and another in its right, so a single pixel tells
 * which part is seen.
 */
#include "view_test_support.h"

#include "platform/win/gdi_dib.h"
#include "platform/win/input.h"
#include "platform/win/gdi_objects.h"
#include "platform/win/paint.h"
#include "platform/win/window.h"

#include <gtest/gtest.h>

namespace view_testing {
namespace {

constexpr std::uint32_t kOuter = 0xC7D2DF;  // RGB(199, 210, 223)

// Drops the alpha byte, which the colour constants here do not carry.
std::uint32_t Rgb(std::uint32_t argb) { return argb & 0xFFFFFF; }

// Channels within one step of each other: cairo rounds fractions its own way.
::testing::AssertionResult Near(std::uint32_t actual, std::uint32_t expected) {
    // Compares blue, green and red in turn. A channel of 0x1A passes against 0x1B and fails
    // against 0x1C.
    for (int shift : {0, 8, 16}) {
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > 1)
            return ::testing::AssertionFailure() << std::hex << actual << " is not near " << expected;
    }
    return ::testing::AssertionSuccess();
}

TEST_F(ViewTest, APaintWithoutEditorDrawsNothingAndMakesNoBackBuffer) {
    view->InvalidateOnce();
    Pump();
    EXPECT_EQ(view->GetBackBuffer(), nullptr);
    EXPECT_TRUE(frame.enableCalls.empty());
    // With no editor there is no region to redraw, and the call has to say so instead of reaching
    // for one.
    EXPECT_FALSE(view->RedrawDirtyRegion());
}

TEST_F(ViewTest, NothingOfThePictureShowsBeforeTheFrameIsFirstShown) {
    OpenPicture(200, 100);
    ::InvalidateRect(viewWindow, nullptr, TRUE);
    Pump();
    const CairoEditor::Point centre = CanvasToClient(50, 50);
    // Compared exactly, not with Near: the outer colour is a plain fill with no fractions to
    // round.
    EXPECT_EQ(Rgb(Presented(static_cast<int>(centre.x), static_cast<int>(centre.y))), kOuter);
    EXPECT_TRUE(frame.enableCalls.empty());

    Show();
    const CairoEditor::Point left = CanvasToClient(50, 50);
    const CairoEditor::Point right = CanvasToClient(150, 50);
    EXPECT_TRUE(Near(Rgb(Presented(static_cast<int>(left.x), static_cast<int>(left.y))), 0x1A3399u));
    EXPECT_TRUE(Near(Rgb(Presented(static_cast<int>(right.x), static_cast<int>(right.y))), 0xFFD91Au));
    EXPECT_EQ(Rgb(Presented(2, 2)), kOuter);
    // One call in all, and it enables. The paint before Show must not have added another.
    EXPECT_EQ(frame.enableCalls, std::vector<bool>{true});
}

TEST_F(ViewTest, LaterPaintsNeverReEnableAFrameThatAModalDialogDisabled) {
    OpenPicture(200, 100);
    Show();
    ASSERT_EQ(frame.enableCalls.size(), 1u);
    for (int paint = 0; paint < 3; ++paint) {
        ::InvalidateRect(viewWindow, nullptr, TRUE);
        Pump();
    }
    EXPECT_EQ(frame.enableCalls.size(), 1u);
}

TEST_F(ViewTest, InvalidateOnceInvalidatesOnlyOnce) {
    OpenPicture(200, 100);
    Show();
    RECT update{};
    view->InvalidateOnce();
    // GetUpdateRect returns zero when nothing waits to be painted. The view was already shown, so
    // this second request has to have no effect.
    EXPECT_FALSE(::GetUpdateRect(viewWindow, &update, FALSE));
    EXPECT_TRUE(view->IsShown());
}

TEST_F(ViewTest, TheBackBufferFollowsTheClientSize) {
    OpenPicture(200, 100);
    Show();
    HBITMAP first = view->GetBackBuffer();
    ASSERT_TRUE(first);
    ::InvalidateRect(viewWindow, nullptr, TRUE);
    Pump();
    EXPECT_EQ(view->GetBackBuffer(), first);

    // The first size changes the width alone and the second the height alone, so a buffer that
    // compared just one of them would keep the wrong size in one of the passes.
    for (SIZE size : {SIZE{ClientWidth + 1, ClientHeight}, SIZE{ClientWidth + 1, ClientHeight - 7}}) {
        ::MoveWindow(viewWindow, 0, 0, size.cx, size.cy, TRUE);
        Pump();
        BITMAP info{};
        ASSERT_NE(::GetObjectW(view->GetBackBuffer(), sizeof info, &info), 0);
        EXPECT_EQ(info.bmWidth, size.cx);
        // The absolute value keeps the row order of the bitmap out of the comparison.
        EXPECT_EQ(std::abs(info.bmHeight), size.cy);
    }
    // The replaced bitmap was really deleted: it was deselected first.
    BITMAP stale{};
    // GetObjectW gives 0 for a handle that no longer exists. A bitmap still selected into a device
    // context cannot be deleted, so a wrong order on replacement would leave it alive here.
    EXPECT_EQ(::GetObjectW(first, sizeof stale, &stale), 0);
}

TEST_F(ViewTest, ADraggedRectangleIsRepaintedAtOnceThroughTheDirtyRectangle) {
    OpenPicture(300, 200);
    Show();
    frame.SelectToolByName(L"rectangle");
    ASSERT_EQ(editor->GetCurrentTool(), "rectangle");
    const CairoEditor::Point from = CanvasToClient(40, 40);
    const CairoEditor::Point to = CanvasToClient(200, 150);
    DragInView(static_cast<int>(from.x), static_cast<int>(from.y), static_cast<int>(to.x), static_cast<int>(to.y));
    // Painted while the messages were handled, nothing left for later.
    RECT update{};
    EXPECT_FALSE(::GetUpdateRect(viewWindow, &update, FALSE));
    ASSERT_EQ(editor->GetScene().GetObjects().size(), 1u);
    CairoEditor::Color color;
    ASSERT_TRUE(editor->GetActiveOption("color", color));
    // Packs the colour as 0xRRGGBB from channels between 0 and 1. The casts cut fractions off,
    // which the one step allowed by Near makes up for.
    const std::uint32_t expected = static_cast<std::uint32_t>(color.red * 255) << 16 |
                                   static_cast<std::uint32_t>(color.green * 255) << 8 |
                                   static_cast<std::uint32_t>(color.blue * 255);
    // A quarter along the top edge, away from the handles.
    const CairoEditor::Point edge = CanvasToClient(80, 40);
    EXPECT_TRUE(Near(BackBufferPixel(static_cast<int>(edge.x), static_cast<int>(edge.y)), expected));
    // Inside the frame the picture still shows.
    const CairoEditor::Point inside = CanvasToClient(100, 100);
    // x 100 lies left of the middle at 150, so the colour of the left half is expected.
    EXPECT_TRUE(Near(BackBufferPixel(static_cast<int>(inside.x), static_cast<int>(inside.y)), 0x1A3399u));
    EXPECT_EQ(::GetCapture(), nullptr);
}

}  // namespace
}  // namespace view_testing
