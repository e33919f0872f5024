/*
 * Draws shapes and text into blank 32-bit ARGB bitmaps through the Gdiplus classes and reads
 * single pixels back to see where the paint landed. The tests that draw follow one order: bitmap,
 * Graphics on it, fill or draw, Flush, then PixelOf. An alpha of zero stands for an untouched
 * pixel, so shifting a value right by 24 asks whether anything was painted there. The last test
 * draws nothing and compares measured widths, em sizes and status codes instead.
 */
#include "platform/imaging/gdiplus.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace Gdiplus;

// A failed read is recorded with EXPECT, so the calling test carries on and still gets a value
// back.
ARGB PixelOf(Bitmap& bitmap, int x, int y) {
    Color color;
    EXPECT_EQ(bitmap.GetPixel(x, y, &color), Ok);
    return color.GetValue();
}

TEST(GdiplusPathTest, PieFromTheTopSweepsClockwise) {
    // The countdown's pie: from 270 degrees (the top), a quarter turn clockwise.
    Bitmap bitmap(40, 40, PixelFormat32bppARGB);
    Graphics graphics(&bitmap);
    SolidBrush yellow(Color(0xFFFFD622));
    // The circle's centre is (20, 20) and angles grow clockwise because y points down, so 270 to
    // 360 degrees covers the top right quarter. The three pixels probed below lie 8 across and 8
    // down or up from the centre, well within the radius of 20.
    ASSERT_EQ(graphics.FillPie(&yellow, 0.0f, 0.0f, 40.0f, 40.0f, 270.0f, 90.0f), Ok);
    graphics.Flush();
    EXPECT_EQ(PixelOf(bitmap, 28, 12), 0xFFFFD622u);  // top right
    EXPECT_EQ(PixelOf(bitmap, 12, 12) >> 24, 0u);     // top left
    EXPECT_EQ(PixelOf(bitmap, 28, 28) >> 24, 0u);     // bottom right
}

TEST(GdiplusPathTest, RoundedRectangleOfFourArcsLeavesTheCornersOut) {
    const int w = 60, h = 30, d = 16;
    GraphicsPath path;
    // Each arc starts on the side where the previous one ended, and the path joins them with
    // straight lines: this one ends at (8, 0) and the next begins at (51, 0), which gives the top
    // edge. CloseFigure adds the left edge.
    path.AddArc(0, 0, d, d, 180, 90);
    path.AddArc(w - d - 1, 0, d, d, 270, 90);
    path.AddArc(w - d - 1, h - d - 1, d, d, 0, 90);
    path.AddArc(0, h - d - 1, d, d, 90, 90);
    path.CloseFigure();
    Bitmap bitmap(w, h, PixelFormat32bppARGB);
    Graphics graphics(&bitmap);
    graphics.SetSmoothingMode(SmoothingModeAntiAlias);
    SolidBrush grey(Color(0xC5969696));
    ASSERT_EQ(graphics.FillPath(&grey, &path), Ok);
    graphics.Flush();
    EXPECT_EQ(PixelOf(bitmap, 30, 15), 0xC5969696u);
    EXPECT_EQ(PixelOf(bitmap, 0, 0) >> 24, 0u);
    // The top right arc has its centre at (51, 8) and a radius of 8. Pixel (58, 1) is about 9.9
    // away, so not even an antialiased fringe may reach it.
    EXPECT_EQ(PixelOf(bitmap, w - 2, 1) >> 24, 0u);
    EXPECT_EQ(PixelOf(bitmap, 1, h - 2) >> 24, 0u);
    EXPECT_EQ(PixelOf(bitmap, 30, 1), 0xC5969696u);  // the straight top edge is inside
    EXPECT_EQ(graphics.FillPath(&grey, nullptr), InvalidParameter);
}

TEST(GdiplusTextTest, MeasuredBoxHoldsTheDrawnText) {
    const Font font(FontFamily::GenericSansSerif(), 16.0f, FontStyleBold, UnitPixel);
    ASSERT_EQ(font.GetLastStatus(), Ok);
    Bitmap bitmap(200, 60, PixelFormat32bppARGB);
    Graphics graphics(&bitmap);
    graphics.SetTextRenderingHint(TextRenderingHintAntiAlias);
    RectF box;
    const WCHAR* text = L"Hello 12";
    // A length of -1 measures up to the terminating null. The typographic format adds no side
    // padding, which is why the box starts at exactly 10.
    ASSERT_EQ(graphics.MeasureString(text, -1, &font, PointF(10, 10), StringFormat::GenericTypographic(), &box), Ok);
    EXPECT_EQ(box.X, 10);
    EXPECT_GT(box.Width, 40);
    EXPECT_GT(box.Height, 14);
    EXPECT_LT(box.Height, 30);
    SolidBrush white(Color(0xFFFFFFFF));
    ASSERT_EQ(graphics.DrawString(text, -1, &font, PointF(10, 10), StringFormat::GenericTypographic(), &white), Ok);
    graphics.Flush();
    int inside = 0, outside = 0;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 200; ++x) {
            if (PixelOf(bitmap, x, y) >> 24 == 0) continue;
            // Antialiased edges may spill slightly over the measured box, so one pixel of slack is
            // allowed on each side.
            const bool in = x >= box.X - 1 && x <= box.X + box.Width + 1 && y >= box.Y - 1 && y <= box.Y + box.Height + 1;
            (in ? inside : outside)++;
        }
    }
    // Without this lower bound, a DrawString that painted nothing would pass the check on outside.
    EXPECT_GT(inside, 50);
    EXPECT_EQ(outside, 0);
}

TEST(GdiplusTextTest, FormatsFontsAndLengths) {
    Bitmap bitmap(10, 10, PixelFormat32bppARGB);
    Graphics graphics(&bitmap);
    const Font regular(L"Arial", 9.0f);  // points
    // At 96 dpi, 9 points are 9 * 96 / 72 = 12 pixels.
    EXPECT_NEAR(regular.EmPixels(), 12.0f, 0.01f);
    RectF typographic, padded, shorter;
    graphics.MeasureString(L"Crop", -1, &regular, PointF(), StringFormat::GenericTypographic(), &typographic);
    graphics.MeasureString(L"Crop", -1, &regular, PointF(), &padded);
    // Only the first two characters, "Cr", are measured.
    graphics.MeasureString(L"Crop", 2, &regular, PointF(), StringFormat::GenericTypographic(), &shorter);
    EXPECT_NEAR(padded.Width - typographic.Width, 4.0f, 0.01f);  // a sixth of the em on each side
    EXPECT_LT(shorter.Width, typographic.Width);

    LOGFONTW logfont{};
    // A negative lfHeight gives the em height itself, without internal leading, so -21 must come
    // back as 21 pixels.
    logfont.lfHeight = -21;
    logfont.lfWeight = FW_BOLD;
    std::wcscpy(logfont.lfFaceName, L"Segoe UI");
    const Font fromDc(nullptr, &logfont);
    EXPECT_EQ(fromDc.GetLastStatus(), Ok);
    EXPECT_EQ(fromDc.EmPixels(), 21.0f);
    EXPECT_EQ(fromDc.GetStyle() & FontStyleBold, FontStyleBold);

    const FontFamily nameless(L"");
    EXPECT_EQ(nameless.GetLastStatus(), FontFamilyNotFound);
    // The family's failure carries over to the font, and measuring with that font is then refused
    // as a bad parameter.
    const Font none(&nameless, 9.0f);
    EXPECT_NE(none.GetLastStatus(), Ok);
    RectF unused;
    EXPECT_EQ(graphics.MeasureString(L"x", -1, &none, PointF(), &unused), InvalidParameter);
    EXPECT_EQ(graphics.MeasureString(nullptr, -1, &regular, PointF(), &unused), InvalidParameter);
    const Font zero(L"Arial", 0.0f);
    EXPECT_EQ(zero.GetLastStatus(), InvalidParameter);
}

}  // namespace
