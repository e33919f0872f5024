/*
 * Exercises the drawing helpers on tiny bitmaps whose pixels can be worked out by hand. Solid
 * makes the sources, a Graphics paints further details where needed, and PixelOf or GetPixel reads
 * the result. Helpers that return an image give an empty pointer for the missing or zero-sized
 * input tried here.
 */
#include "app/images/gdi_holders.h"
#include "app/images/gdiplus_image_helpers.h"
#include "app/images/image_resource.h"
#include "support/headless_fixture.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<Gdiplus::Bitmap> Solid(int width, int height, Gdiplus::ARGB color) {
    auto bitmap = std::make_shared<Gdiplus::Bitmap>(width, height, Gdiplus::PixelFormat32bppARGB);
    // Declared after the bitmap, so it is destroyed first and has finished drawing before a caller
    // reads the pixels.
    Gdiplus::Graphics graphics(bitmap.get());
    graphics.Clear(Gdiplus::Color(color));
    return bitmap;
}

Gdiplus::ARGB PixelOf(Gdiplus::Bitmap& bitmap, int x, int y) {
    Gdiplus::Color color;
    bitmap.GetPixel(x, y, &color);
    return color.GetValue();
}

class GdiplusImageHelpersTest : public headless::HeadlessTest {};

// Widths add up, 3 + 2, and the taller image sets the height, 6. The samples sit on both sides of
// the seam: column 2 is the last red one, column 3 the first blue one.
TEST_F(GdiplusImageHelpersTest, JoiningPutsTheSecondImageAfterTheFirst) {
    auto red = Solid(3, 4, 0xFFFF0000);
    auto blue = Solid(2, 6, 0xFF0000FF);
    auto joined = JoinImagesHorizontally(red.get(), blue.get());
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->GetWidth(), 5u);
    EXPECT_EQ(joined->GetHeight(), 6u);
    EXPECT_EQ(PixelOf(*joined, 2, 3), 0xFFFF0000u);
    EXPECT_EQ(PixelOf(*joined, 3, 5), 0xFF0000FFu);
    EXPECT_EQ(PixelOf(*joined, 0, 5) >> 24, 0u);  // below the lower image stays transparent
    EXPECT_FALSE(JoinImagesHorizontally(red.get(), nullptr));
}

TEST_F(GdiplusImageHelpersTest, TilingRepeatsTheImageAcross) {
    auto strip = Solid(2, 3, 0xFF00FF00);
    {
        // The scope ends the Graphics before TileImage reads the strip. Column 0 stays green and
        // column 1 turns black.
        Gdiplus::Graphics graphics(strip.get());
        const Gdiplus::SolidBrush black{Gdiplus::Color(0xFF000000)};
        graphics.FillRectangle(&black, 1, 0, 1, 3);
    }
    // 7 is no multiple of the strip's 2, so the last repeat is cut to one green column.
    auto tiled = TileImage(strip.get(), 7, 3);
    ASSERT_TRUE(tiled);
    EXPECT_EQ(tiled->GetWidth(), 7u);
    for (int x = 0; x < 7; ++x) EXPECT_EQ(PixelOf(*tiled, x, 1), x % 2 ? 0xFF000000u : 0xFF00FF00u) << x;
    EXPECT_FALSE(TileImage(strip.get(), 0, 3));
}

// The picture is one black and one white pixel, the two ends of the tint: black takes the colour
// whole and white doesn't change.
TEST_F(GdiplusImageHelpersTest, TintingTurnsBlackIntoTheTintAndKeepsWhite) {
    auto picture = Solid(2, 1, 0xFF000000);
    {
        Gdiplus::Graphics graphics(picture.get());
        const Gdiplus::SolidBrush white{Gdiplus::Color(0xFFFFFFFF)};
        graphics.FillRectangle(&white, 1, 0, 1, 1);
    }
    void* bits = nullptr;
    BITMAPINFO info{};
    // A height of -1 makes the section top-down, and 32 bits leave each pixel in a word of its
    // own.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, -1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    GdiObjectHolder target(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    ScreenDC screen;
    MemoryDC dc(screen.Get(), target.Get());
    DrawImageTinted(dc.Get(), RGB(0x20, 0x80, 0xF0), 0, 0, 2, 1, picture.get());
    EXPECT_EQ(GetPixel(dc.Get(), 0, 0), RGB(0x20, 0x80, 0xF0));
    EXPECT_EQ(GetPixel(dc.Get(), 1, 0), RGB(0xFF, 0xFF, 0xFF));
}

TEST_F(GdiplusImageHelpersTest, BitmapsForImageListsTakeTheAskedHeight) {
    auto picture = Solid(1, 4, 0xFF336699);
    // Only the height is given. The width stays 1, so the picture isn't scaled in proportion from
    // 4 to 34.
    GdiObjectHolder bitmap(CreateHBitmapFromImage(picture.get(), 34));
    ASSERT_NE(bitmap.Get(), nullptr);
    BITMAP info{};
    GetObjectW(bitmap.Get(), sizeof(info), &info);
    EXPECT_EQ(info.bmWidth, 1);
    // The sign tells only the row order, so the size is compared without it.
    EXPECT_EQ(info.bmHeight < 0 ? -info.bmHeight : info.bmHeight, 34);
    EXPECT_EQ(CreateHBitmapFromImage(nullptr), nullptr);
}

TEST_F(GdiplusImageHelpersTest, CaptionsAreDrawnAndMeasured) {
    const Gdiplus::Font font(L"Arial", 9);
    const TextBounds bounds = MeasureStringTypographic(font, L"Apply");
    // Loose lower bounds, since the exact extent depends on the font that is found.
    EXPECT_GT(bounds.width, 15);
    EXPECT_GT(bounds.height, 8);
    auto background = Solid(60, 20, 0xFFFFFFFF);
    auto captioned = DrawTextOnImage(font, 0xFF000000, 4, 2, background.get(), L"Apply");
    ASSERT_TRUE(captioned);
    int dark = 0;
    for (int x = 0; x < 60; ++x) {
        // Black text on white leaves equal channels, so the low byte alone tells dark from light;
        // each comparison adds 0 or 1.
        for (int y = 0; y < 20; ++y) dark += (PixelOf(*captioned, x, y) & 0xFF) < 0x80;
    }
    EXPECT_GT(dark, 10);
    EXPECT_EQ(PixelOf(*background, 10, 10), 0xFFFFFFFFu);  // the source is left alone
}

TEST_F(GdiplusImageHelpersTest, MissingResourcesGiveNoImage) {
    EXPECT_FALSE(LoadImageResource(0));
    EXPECT_FALSE(LoadImageResource(9999));
    // 70000 doesn't fit a 16-bit resource number. Cut to 16 bits it would ask for 4464, another
    // picture altogether.
    EXPECT_FALSE(LoadImageResource(70000));
}

}  // namespace
