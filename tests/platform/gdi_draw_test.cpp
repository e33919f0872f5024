/*
 * Checks which pixels the basic GDI shape calls touch, and above all which edge pixels they leave
 * alone. The tests draw on a small 32-bit bitmap and read single pixels back from its memory. A
 * pixel that was not drawn reads 0, while drawn black reads 0xFF000000, so the alpha byte tells
 * the two apart.
 */
#include "gdi_test_support.h"

#include <gtest/gtest.h>

namespace {

using gdi_test::Dib;
using gdi_test::MakeDib;
using gdi_test::MemoryDc;

constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kRed = 0xFFFF0000u;

// The bitmap is declared before the DC, so the DC is destroyed first and lets go of the bitmap.
class DrawTest : public ::testing::Test {
protected:
    Dib dib = MakeDib(12, 12, 32, true);
    MemoryDc dc{dib.bitmap};
};

// Right and bottom are exclusive: a rectangle to 5 has its outline on rows and columns 0 and 4,
// and its fill on 1 to 3.
TEST_F(DrawTest, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ oldBrush = SelectObject(dc, red);
    ASSERT_TRUE(Rectangle(dc, 0, 0, 5, 5));
    EXPECT_EQ(dib.Value(0, 0), kBlack);
    EXPECT_EQ(dib.Value(4, 4), kBlack);
    EXPECT_EQ(dib.Value(4, 2), kBlack);
    EXPECT_EQ(dib.Value(2, 2), kRed);
    EXPECT_EQ(dib.Value(5, 5), 0u);
    // Without a pen the right and bottom rows stay out.
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    // With the null pen the fill covers 6 to 8, so 9, where an outline would have been, stays
    // untouched.
    Rectangle(dc, 6, 6, 10, 10);
    EXPECT_EQ(dib.Value(6, 6), kRed);
    EXPECT_EQ(dib.Value(8, 8), kRed);
    EXPECT_EQ(dib.Value(9, 9), 0u);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    // The brush can go now because the old one was selected back first.
    DeleteObject(red);
}

TEST_F(DrawTest, LinesStopBeforeTheirLastPixel) {
    POINT previous{};
    MoveToEx(dc, 0, 7, nullptr);
    ASSERT_TRUE(LineTo(dc, 5, 7));
    EXPECT_EQ(dib.Value(0, 7), kBlack);
    EXPECT_EQ(dib.Value(4, 7), kBlack);
    EXPECT_EQ(dib.Value(5, 7), 0u);
    EXPECT_EQ(dib.Value(2, 6), 0u);
    MoveToEx(dc, 1, 1, &previous);
    EXPECT_EQ(previous.x, 5);  // LineTo moved the current position
}

// The frame is painted with the brush and not the pen. For 2 to 6 it lies on rows and columns 2
// and 5, and the inside stays undrawn.
TEST_F(DrawTest, FrameRectDrawsOneUnitInside) {
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    const RECT frame{2, 2, 6, 6};
    ASSERT_NE(FrameRect(dc, &frame, red), 0);
    EXPECT_EQ(dib.Value(2, 2), kRed);
    EXPECT_EQ(dib.Value(5, 5), kRed);
    EXPECT_EQ(dib.Value(3, 3), 0u);
    EXPECT_EQ(dib.Value(6, 6), 0u);
    DeleteObject(red);
}

TEST_F(DrawTest, PatternBrushRepeatsACopyOfTheBitmap) {
    Dib pattern = MakeDib(2, 1, 32, true);
    HBRUSH brush = nullptr;
    {  // the brush keeps a copy, so the bitmap can go at once
        HDC patternDc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(patternDc, pattern.bitmap);
        gdi_test::Fill(patternDc, RECT{0, 0, 1, 1}, RGB(255, 0, 0));
        // The bitmap leaves the DC before it is used for the brush and deleted.
        SelectObject(patternDc, old);
        DeleteDC(patternDc);
        brush = CreatePatternBrush(pattern.bitmap);
        DeleteObject(pattern.bitmap);
    }
    ASSERT_NE(brush, nullptr);
    const RECT row{0, 0, 6, 1};
    FillRect(dc, &row, brush);
    EXPECT_EQ(dib.Value(0, 0), kRed);
    // The pattern is two pixels wide, red then black, so even columns are red and odd ones black.
    EXPECT_EQ(dib.Value(2, 0), kRed);
    EXPECT_EQ(dib.Value(3, 0) & 0xFFFFFF, 0u);
    DeleteObject(brush);
}

}  // namespace
