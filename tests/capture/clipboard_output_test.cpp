/*
 * Copies parts of a small marked picture to a GDI bitmap or the clipboard, then reads size and
 * pixels back through GDI. The marker's position shows whether the source rectangle was applied
 * with the right offset.
 */
#include "capture/clipboard_output.h"

#include "platform/win/clipboard.h"
#include "platform/win/gdi.h"
#include "support/headless_fixture.h"

#include <gtest/gtest.h>

namespace Screenshot {
namespace {

using ClipboardOutputTest = headless::HeadlessTest;

// A 200 x 100 picture: a red marker at (10, 10), blue elsewhere.
Picture MarkedPicture() {
    Picture picture;
    EXPECT_TRUE(picture.Create(200, 100, 32));
    picture.Fill(0xFF0000FF);
    picture.SetPixel(10, 10, 0xFFFF0000);
    return picture;
}

BITMAP Describe(HBITMAP bitmap) {
    // Zeroed first, so a failed GetObjectW shows up as a size of 0 x 0.
    BITMAP description{};
    GetObjectW(bitmap, sizeof(description), &description);
    return description;
}

COLORREF PixelOf(HBITMAP bitmap, int x, int y) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    const COLORREF colour = GetPixel(dc, x, y);
    // A bitmap has to be out of the device context before that context is deleted, and before it
    // can be selected elsewhere.
    SelectObject(dc, previous);
    DeleteDC(dc);
    return colour;
}

TEST_F(ClipboardOutputTest, APartOfThePictureBecomesABitmapOnTheClipboard) {
    const Picture picture = MarkedPicture();
    // Right and bottom are exclusive: 110 - 10 = 100 wide, 60 - 10 = 50 high. The marker at (10,
    // 10) lands on (0, 0).
    ASSERT_TRUE(CopyImageToClipboard(picture, RECT{10, 10, 110, 60}));
    ASSERT_TRUE(OpenClipboard(nullptr));
    auto* bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    ASSERT_TRUE(bitmap);
    const BITMAP description = Describe(bitmap);
    EXPECT_EQ(description.bmWidth, 100);
    EXPECT_EQ(description.bmHeight, 50);
    EXPECT_NE(description.bmBitsPixel, 1);
    EXPECT_EQ(PixelOf(bitmap, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(PixelOf(bitmap, 50, 20), RGB(0, 0, 255));
    CloseClipboard();
}

TEST_F(ClipboardOutputTest, AnAllZeroRectangleMeansTheWholePicture) {
    const Picture picture = MarkedPicture();
    HBITMAP bitmap = CopyImageToBitmap(picture, RECT{});
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(Describe(bitmap).bmWidth, 200);
    EXPECT_EQ(Describe(bitmap).bmHeight, 100);
    EXPECT_EQ(PixelOf(bitmap, 10, 10), RGB(255, 0, 0));
    // CopyImageToBitmap leaves the bitmap to its caller, unlike the clipboard case.
    DeleteObject(bitmap);
    EXPECT_FALSE(CopyImageToClipboard(Picture(), RECT{}));
    // Left 50 lies beyond right 40, so there is nothing to copy.
    EXPECT_FALSE(CopyImageToClipboard(picture, RECT{50, 50, 40, 60}));
}

}  // namespace
}  // namespace Screenshot
