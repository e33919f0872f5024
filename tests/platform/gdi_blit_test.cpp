/*
 * Checks BitBlt, StretchBlt and AlphaBlend on bitmaps small enough to work out by hand. Sources
 * are filled through a memory DC or written directly, transferred, and the target read back by
 * Value or GetPixel. The two colour orders differ: RGB() keeps red in the lowest byte, while Value
 * has blue lowest and red above green, so RGB(255, 0, 0) reads as 0xFF0000. On 32-bit bitmaps the
 * top byte of Value is alpha.
 */
#include "gdi_test_support.h"

#include <gtest/gtest.h>

namespace {

using gdi_test::Dib;
using gdi_test::MakeDib;
using gdi_test::MemoryDc;

TEST(BitBltTest, CopiesWithOffsetsAndLeavesPixelsWithoutSourceAlone) {
    Dib source = MakeDib(4, 4, 32, false);
    Dib target = MakeDib(8, 8, 24, true);
    MemoryDc from(source.bitmap);
    MemoryDc to(target.bitmap);
    gdi_test::Fill(from, RECT{0, 0, 4, 4}, RGB(0, 0, 255));
    // Marks the last source pixel. Source (1, 1) goes to target (2, 2), so (3, 3) lands on (4, 4),
    // and (5, 5) would need a source pixel (4, 4) that does not exist.
    gdi_test::Fill(from, RECT{3, 3, 4, 4}, RGB(255, 0, 0));
    gdi_test::Fill(to, RECT{0, 0, 8, 8}, RGB(0, 255, 0));
    // Asks for 6 × 6 from (1, 1): only 3 × 3 source pixels exist.
    ASSERT_TRUE(BitBlt(to, 2, 2, 6, 6, from, 1, 1, SRCCOPY | CAPTUREBLT));
    // GDI may batch drawing, so it is flushed before the bitmap memory is read directly.
    GdiFlush();
    EXPECT_EQ(target.Value(2, 2), 0x0000FFu);
    EXPECT_EQ(target.Value(4, 4), 0xFF0000u);  // source (3, 3)
    EXPECT_EQ(target.Value(5, 5), 0x00FF00u);  // beyond the source: unchanged
    EXPECT_EQ(target.Value(1, 1), 0x00FF00u);
}

TEST(BitBltTest, HonoursViewportOriginsOnBothSides) {
    Dib source = MakeDib(4, 4, 32, true);
    Dib target = MakeDib(4, 4, 32, true);
    MemoryDc from(source.bitmap);
    MemoryDc to(target.bitmap);
    gdi_test::Fill(from, RECT{1, 1, 2, 2}, RGB(255, 255, 255));
    // A viewport origin is added to logical coordinates, 2 - 1 = 1, while a window origin is
    // subtracted, 1 - 1 = 0.
    SetViewportOrgEx(from, -1, -1, nullptr);  // logical (2, 2) is device (1, 1)
    SetWindowOrgEx(to, 1, 0, nullptr);        // logical (1, 0) is device (0, 0)
    BitBlt(to, 1, 0, 1, 1, from, 2, 2, SRCCOPY);
    EXPECT_EQ(target.Value(0, 0), 0xFFFFFFFFu);
}

TEST(BitBltTest, OverlappingCopyWithinOneBitmapReadsTheOldPixels) {
    Dib dib = MakeDib(4, 1, 32, true);
    MemoryDc dc(dib.bitmap);
    for (int x = 0; x < 4; ++x) gdi_test::Fill(dc, RECT{x, 0, x + 1, 1}, RGB(x * 10, 0, 0));
    // Reds 0, 10, 20, 30 become 0, 0, 10, 20. Copying in place from left to right would spread the
    // first pixel and leave 0 in the last.
    BitBlt(dc, 1, 0, 3, 1, dc, 0, 0, SRCCOPY);
    EXPECT_EQ(dib.Value(1, 0) & 0xFF0000, 0u);
    EXPECT_EQ(dib.Value(3, 0) & 0xFF0000, 20u << 16);
}

TEST(BitBltTest, BitwiseOperationsKeepDestinationAlpha) {
    Dib source = MakeDib(1, 1, 24, true);
    Dib target = MakeDib(1, 1, 32, true);
    MemoryDc from(source.bitmap);
    MemoryDc to(target.bitmap);
    gdi_test::Fill(from, RECT{0, 0, 1, 1}, RGB(0x0F, 0xF0, 0x33));
    gdi_test::Fill(to, RECT{0, 0, 1, 1}, RGB(0xF0, 0x00, 0x11));
    BitBlt(to, 0, 0, 1, 1, from, 0, 0, SRCPAINT);
    // OR per channel: 0F|F0 = FF, F0|00 = F0, 33|11 = 33. The alpha byte stays FF.
    EXPECT_EQ(target.Value(0, 0), 0xFFFFF033u);
    BitBlt(to, 0, 0, 1, 1, from, 0, 0, SRCINVERT);
    // XOR with the same source: FF^0F = F0, F0^F0 = 00, 33^33 = 00, with alpha again untouched.
    EXPECT_EQ(target.Value(0, 0), 0xFFF00000u);
    EXPECT_FALSE(BitBlt(to, 0, 0, 1, 1, from, 0, 0, 0x00880000 /* an operation no caller uses */));
}

TEST(BitBltTest, MonochromeMasksFromAGlyph) {
    HBITMAP glyph = CreateBitmap(4, 4, 1, 1, nullptr);
    HBITMAP mask = CreateBitmap(4, 8, 1, 1, nullptr);
    MemoryDc glyphDc(glyph);
    MemoryDc maskDc(mask);
    // std::data gives a pointer to a temporary RECT, which lives until the call has returned.
    FillRect(glyphDc, std::data({RECT{0, 0, 4, 4}}), static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    FillRect(glyphDc, std::data({RECT{1, 1, 2, 2}}), static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    FillRect(maskDc, std::data({RECT{0, 0, 4, 8}}), static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // The mask is twice the glyph's height: rows 0 to 3 take the AND part, rows 4 to 7 the XOR
    // part. On a white ground OR leaves ones everywhere, and XOR inverts the glyph, so its black
    // pixel (1, 1) turns white at (1, 5).
    BitBlt(maskDc, 0, 0, 4, 4, glyphDc, 0, 0, SRCPAINT);
    BitBlt(maskDc, 0, 4, 4, 4, glyphDc, 0, 0, SRCINVERT);
    EXPECT_EQ(GetPixel(maskDc, 1, 1), RGB(255, 255, 255));  // AND mask all ones
    EXPECT_EQ(GetPixel(maskDc, 1, 5), RGB(255, 255, 255));  // XOR one where the glyph is black
    EXPECT_EQ(GetPixel(maskDc, 0, 4), RGB(0, 0, 0));
}

TEST(BitBltTest, ColourToMonochromeUsesTheSourceBackground) {
    Dib source = MakeDib(2, 1, 32, true);
    HBITMAP mono = CreateBitmap(2, 1, 1, 1, nullptr);
    MemoryDc from(source.bitmap);
    MemoryDc to(mono);
    gdi_test::Fill(from, RECT{0, 0, 1, 1}, RGB(10, 20, 30));
    gdi_test::Fill(from, RECT{1, 0, 2, 1}, RGB(200, 200, 200));
    // Going to monochrome, pixels equal to the source DC's background colour become white and the
    // others black.
    SetBkColor(from, RGB(10, 20, 30));
    BitBlt(to, 0, 0, 2, 1, from, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(to, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(to, 1, 0), RGB(0, 0, 0));
}

TEST(StretchBltTest, DoublesWithNearestPixels) {
    Dib source = MakeDib(2, 1, 32, true);
    Dib target = MakeDib(4, 2, 32, true);
    MemoryDc from(source.bitmap);
    MemoryDc to(target.bitmap);
    gdi_test::Fill(from, RECT{0, 0, 1, 1}, RGB(255, 0, 0));
    gdi_test::Fill(from, RECT{1, 0, 2, 1}, RGB(0, 0, 255));
    // Each source pixel covers 2 × 2 target pixels: columns 0 and 1 are red, 2 and 3 blue.
    ASSERT_TRUE(StretchBlt(to, 0, 0, 4, 2, from, 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(target.Value(1, 1), 0xFFFF0000u);
    EXPECT_EQ(target.Value(2, 0), 0xFF0000FFu);
    // A negative width mirrors.
    ASSERT_TRUE(StretchBlt(to, 4, 0, -4, 2, from, 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(target.Value(0, 0), 0xFF0000FFu);
    EXPECT_EQ(target.Value(3, 0), 0xFFFF0000u);
}

TEST(AlphaBlendTest, PremultipliedSourceOverOpaqueDestination) {
    Dib source = MakeDib(1, 1, 32, false);
    Dib target = MakeDib(1, 1, 24, true);
    source.Pixel(0, 0)[2] = 128;  // red 128 with alpha 128: half-covering pure red
    source.Pixel(0, 0)[3] = 128;
    MemoryDc from(source.bitmap);
    MemoryDc to(target.bitmap);
    gdi_test::Fill(to, RECT{0, 0, 1, 1}, RGB(255, 255, 255));
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ASSERT_TRUE(AlphaBlend(to, 0, 0, 1, 1, from, 0, 0, 1, 1, blend));
    GdiFlush();
    const std::uint32_t value = target.Value(0, 0);
    // Premultiplied red is added as it is: 128 + 255 × 127 / 255 = 255. Green has only the
    // background's share, about 127, with one step allowed for rounding.
    EXPECT_EQ(value >> 16, 255u);
    EXPECT_NEAR(static_cast<int>((value >> 8) & 0xFF), 127, 1);
}

TEST(AlphaBlendTest, ConstantAlphaWithoutPerPixelAlpha) {
    Dib source = MakeDib(2, 1, 32, true);  // alpha bytes 0: ignored without AC_SRC_ALPHA
    Dib target = MakeDib(2, 1, 32, true);
    source.Pixel(0, 0)[0] = 255;  // blue
    MemoryDc from(source.bitmap);
    MemoryDc to(target.bitmap);
    gdi_test::Fill(to, RECT{0, 0, 2, 1}, RGB(255, 0, 0));
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 64, 0};
    ASSERT_TRUE(AlphaBlend(to, 0, 0, 2, 1, from, 0, 0, 2, 1, blend));
    const std::uint32_t value = target.Value(0, 0);
    // The constant alpha weighs the source by 64/255 and the target by 191/255, giving blue 64 and
    // red 191.
    EXPECT_NEAR(static_cast<int>(value & 0xFF), 64, 1);
    EXPECT_NEAR(static_cast<int>((value >> 16) & 0xFF), 191, 1);
    // The source's zero alpha bytes must not make the target transparent.
    EXPECT_EQ(value >> 24, 255u);
}

TEST(AlphaBlendTest, RefusesASourceRectangleOutsideTheSource) {
    Dib source = MakeDib(4, 4, 32, true);
    Dib target = MakeDib(4, 4, 32, true);
    MemoryDc from(source.bitmap);
    MemoryDc to(target.bitmap);
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // Cleared so that the code checked below must come from this AlphaBlend call.
    SetLastError(0);
    // Columns 1 to 4 are asked for, but the source ends at column 3. BitBlt clips in such a case;
    // AlphaBlend refuses.
    EXPECT_FALSE(AlphaBlend(to, 0, 0, 4, 4, from, 1, 0, 4, 4, blend));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // A negative width mirrors in StretchBlt but is an error here.
    EXPECT_FALSE(AlphaBlend(to, 0, 0, -1, 4, from, 0, 0, 4, 4, blend));
}

}  // namespace
