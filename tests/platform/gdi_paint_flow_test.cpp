// The ways the program's windows paint: a cairo back buffer over a
// memory DC copied to the paint DC, text drawn by GDI into that back
// buffer under a temporary clip, and text drawn through an RGB DIB onto a
// plain image surface.
#include "gdi_test_support.h"

#include <gtest/gtest.h>

#include <cwchar>

namespace {

// Reads one pixel as 0xAARRGGBB. It fits image surfaces with 32-bit pixels, and the caller must
// keep x and y inside. The stride is in bytes, so the row is found before the cast and x is
// applied after it.
std::uint32_t PixelAt(cairo_surface_t* surface, int x, int y) {
    cairo_surface_flush(surface);
    const auto* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const std::uint32_t*>(row)[x];
}

// A negative height asks for the character height, without the internal leading. The caller
// deletes the font.
HFONT Arial(LONG height) {
    LOGFONTW font{};
    font.lfHeight = height;
    std::wcscpy(font.lfFaceName, L"Arial");
    return CreateFontIndirectW(&font);
}

// The paint DC has its origin at (5, 5) on the window and is 50 by 30, so a copy to (0, 0) covers
// window pixels (5, 5) to (54, 34).
TEST(PaintFlowTest, BackBufferThroughCairoThenBitBltToTheWindow) {
    cairo_surface_t* window = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 60, 40);
    HDC paint = platform::CreateSurfaceDC(window, POINT{5, 5}, RECT{5, 5, 55, 35});
    HDC memory = CreateCompatibleDC(paint);
    // The bitmap is made compatible with the paint DC, since the memory DC still holds its
    // monochrome default.
    HBITMAP buffer = CreateCompatibleBitmap(paint, 50, 30);
    HGDIOBJ old = SelectObject(memory, buffer);
    cairo_surface_t* back = platform::CreateCairoSurfaceForDCWithFormat(memory, CAIRO_FORMAT_RGB24);
    ASSERT_EQ(cairo_image_surface_get_format(back), CAIRO_FORMAT_RGB24);
    EXPECT_EQ(platform::GetCairoSurfaceDC(back), memory);

    RECT clip{};
    ASSERT_EQ(GetClipBox(paint, &clip), SIMPLEREGION);
    // The clip box is in the DC's own coordinates: 55 minus the origin 5.
    EXPECT_EQ(clip.right, 50);
    cairo_t* cr = cairo_create(back);
    cairo_set_source_rgb(cr, 199 / 255.0, 210 / 255.0, 223 / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    // BitBlt reads the bitmap through GDI, so cairo's drawing must have arrived there first.
    cairo_surface_flush(back);
    ASSERT_TRUE(BitBlt(paint, 0, 0, 50, 30, memory, 0, 0, SRCCOPY));
    // 199, 210 and 223 are C7, D2 and DF in hex. The back buffer has no alpha, and the copy
    // arrives opaque.
    EXPECT_EQ(PixelAt(window, 5, 5), 0xFFC7D2DFu);
    EXPECT_EQ(PixelAt(window, 54, 34), 0xFFC7D2DFu);
    EXPECT_EQ(PixelAt(window, 4, 4), 0u);

    // A resize: the bitmap goes only after it left the memory DC.
    EXPECT_FALSE(DeleteObject(buffer));
    // The cairo surface draws into this bitmap, so it goes before the bitmap is deselected and
    // deleted.
    cairo_surface_destroy(back);
    SelectObject(memory, old);
    EXPECT_TRUE(DeleteObject(buffer));
    DeleteDC(memory);
    platform::DeleteSurfaceDC(paint);
    cairo_surface_destroy(window);
}

TEST(PaintFlowTest, TextDrawnDirectlyUnderATemporaryClip) {
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP buffer = CreateCompatibleBitmap(memory, 1, 1);  // monochrome: compatible with the default bitmap
    BITMAP description{};
    GetObjectW(buffer, sizeof(description), &description);
    EXPECT_EQ(description.bmBitsPixel, 1);
    DeleteObject(buffer);
    // The depth is given explicitly because a compatible bitmap would have one bit per pixel.
    buffer = CreateBitmap(100, 40, 1, 32, nullptr);
    HGDIOBJ oldBitmap = SelectObject(memory, buffer);
    cairo_surface_t* back = platform::CreateCairoSurfaceForDC(memory);
    HDC dc = platform::GetCairoSurfaceDC(back);

    // GetClipRgn fills an existing region, so an empty one is made first. It returns 1 when the DC
    // has a clip and 0 when it has none.
    HRGN remembered = CreateRectRgn(0, 0, 0, 0);
    const bool hadClip = GetClipRgn(dc, remembered) == 1;
    EXPECT_FALSE(hadClip);
    HRGN temporary = CreateRectRgn(0, 0, 50, 40);
    SelectClipRgn(dc, temporary);
    HFONT font = Arial(-20);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    RECT rect{0, 0, 100, 40};
    // DT_NOCLIP stops the text being cut at its rectangle, so the selected region alone has to
    // hold it back at x = 50.
    DrawTextW(dc, L"WWWWWWWWWW", -1, &rect, DT_NOPREFIX | DT_EXPANDTABS | DT_NOCLIP);
    // With no earlier clip, passing null removes the temporary one instead of leaving an empty
    // region.
    SelectClipRgn(dc, hadClip ? remembered : nullptr);
    cairo_surface_mark_dirty(back);
    int lit = 0, litOutside = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x) {
            const bool white = (PixelAt(back, x, y) & 0xFFFFFF) != 0;
            lit += white;
            litOutside += white && x >= 50;
        }
    // Without this lower bound, text that was not drawn at all would also pass the check for
    // pixels outside the clip.
    EXPECT_GT(lit, 20);
    EXPECT_EQ(litOutside, 0);
    SelectObject(dc, oldFont);
    DeleteObject(font);
    DeleteObject(temporary);
    DeleteObject(remembered);
    cairo_surface_destroy(back);
    SelectObject(memory, oldBitmap);
    DeleteObject(buffer);
    DeleteDC(memory);
}

TEST(PaintFlowTest, TextThroughAnRgbDibTurnsItsRectangleOpaqueOnATransparentPicture) {
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 80, 40);
    cairo_surface_t* dib = platform::CreateCairoDibSurface(CAIRO_FORMAT_RGB24, 40, 20);
    cairo_t* cr = cairo_create(dib);
    // The white ground stays visible wherever the picture is transparent, which here is
    // everywhere.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // The offset of -10 brings picture pixel (10, 10) to the DIB's corner; painting back at +10
    // below reverses it.
    cairo_set_source_surface(cr, picture, -10, -10);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Cairo's background must be in the bitmap before GDI draws text over it.
    cairo_surface_flush(dib);
    HDC dc = platform::GetCairoSurfaceDC(dib);
    HFONT font = Arial(-12);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    RECT rect{2, 0, 38, 20};
    DrawTextW(dc, L"Ab", -1, &rect, DT_NOPREFIX | DT_EXPANDTABS | DT_NOCLIP);
    cairo_surface_mark_dirty(dib);
    cr = cairo_create(picture);
    // An RGB24 source counts as opaque, so the whole 40 by 20 area, (10, 10) to (49, 29), is
    // replaced and not just the letters.
    cairo_set_source_surface(cr, dib, 10, 10);
    cairo_paint(cr);
    cairo_destroy(cr);
    EXPECT_EQ(PixelAt(picture, 49, 29) >> 24, 255u);  // inside the DIB's rectangle
    EXPECT_EQ(PixelAt(picture, 50, 30), 0u);          // outside it
    // The font is deselected while the DC still exists, because the DC goes with the DIB surface.
    SelectObject(dc, old);
    DeleteObject(font);
    cairo_surface_destroy(dib);
    cairo_surface_destroy(picture);
}

}  // namespace
