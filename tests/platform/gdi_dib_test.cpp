/*
 * Checks that DIB sections, GDI drawing, raw memory access and cairo surfaces agree on the same
 * pixels. The tests draw through one route and read back through another: GDI to memory, memory to
 * GetPixel, cairo to both. Row order, row padding and byte order are where these routes could
 * disagree, so sizes are small and odd enough to expose a mix-up. Drawing has to be flushed before
 * memory is read directly, and a cairo surface must be told when GDI has changed its pixels.
 */
#include "gdi_test_support.h"

#include "platform/win/cairo_dc_surface.h"

#include <gtest/gtest.h>

namespace {

using gdi_test::Dib;
using gdi_test::MakeDib;
using gdi_test::MemoryDc;

struct Orientation {
    WORD bitCount;
    bool topDown;
};

class DibOrientationTest : public ::testing::TestWithParam<Orientation> {};

// Draws three colours through GDI and finds them again in memory. Red and green sit in opposite
// corners, so a flipped picture swaps them out of their expected places.
TEST_P(DibOrientationTest, GdiDrawingLandsAtTheRowsTheHeaderAsksFor) {
    const Orientation o = GetParam();
    Dib dib = MakeDib(3, 4, o.bitCount, o.topDown);
    ASSERT_NE(dib.bitmap, nullptr);
    ASSERT_NE(dib.bits, nullptr);
    MemoryDc dc(dib.bitmap);
    gdi_test::Fill(dc, RECT{0, 0, 3, 4}, RGB(0, 0, 255));
    gdi_test::Fill(dc, RECT{0, 0, 1, 1}, RGB(255, 0, 0));  // top-left
    gdi_test::Fill(dc, RECT{2, 3, 3, 4}, RGB(0, 255, 0));  // bottom-right
    // GDI may batch drawing calls, so the bits are not read before this flush.
    GdiFlush();
    // The mask drops the top byte, which a 24-bit pixel does not have. RGB() puts red in the low
    // byte, while these values carry it in bits 16 to 23, so RGB(255, 0, 0) reads as 0xFF0000.
    EXPECT_EQ(dib.Value(0, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(dib.Value(2, 3) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(dib.Value(1, 1) & 0xFFFFFF, 0x0000FFu);
    // The first row in memory is the top row only for a top-down DIB.
    const BYTE* firstRow = dib.bits;
    // Bytes lie as blue, green, red, so index 2 is the red of the first pixel in memory. Top-down
    // that is the red corner, giving 255; bottom-up it is (0, 3), which holds the blue fill,
    // giving 0.
    EXPECT_EQ(firstRow[2], o.topDown ? 255 : 0);

    DIBSECTION section{};
    ASSERT_EQ(GetObjectW(dib.bitmap, sizeof(section), &section), static_cast<int>(sizeof(section)));
    EXPECT_EQ(section.dsBm.bmWidthBytes, dib.stride);
    EXPECT_EQ(section.dsBm.bmBits, dib.bits);
    EXPECT_EQ(section.dsBm.bmBitsPixel, o.bitCount);
    // The sign of the height carries the row order: negative means top-down.
    EXPECT_EQ(section.dsBmih.biHeight, o.topDown ? -4 : 4);
}

TEST_P(DibOrientationTest, PixelsWrittenToMemoryAreWhatGdiReads) {
    const Orientation o = GetParam();
    Dib dib = MakeDib(3, 2, o.bitCount, o.topDown);
    BYTE* p = dib.Pixel(1, 1);
    // Blue comes first in memory, so these bytes are red 0x10, green 0x20 and blue 0x30.
    p[0] = 0x30, p[1] = 0x20, p[2] = 0x10;
    // At 24 bits p[3] would already be the blue byte of the neighbour (2, 1).
    if (o.bitCount == 32) p[3] = 0xFF;
    // Describing and flushing must not bring back older pixels.
    DIBSECTION section{};
    GetObjectW(dib.bitmap, sizeof(section), &section);
    GdiFlush();
    MemoryDc dc(dib.bitmap);
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0x10, 0x20, 0x30));
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Layouts, DibOrientationTest,
                         ::testing::Values(Orientation{32, true}, Orientation{32, false}, Orientation{24, true},
                                           Orientation{24, false}));

TEST(DibSectionTest, RowsAreDwordAligned) {
    Dib dib = MakeDib(5, 2, 24, true);
    DIBSECTION section{};
    GetObjectW(dib.bitmap, sizeof(section), &section);
    EXPECT_EQ(section.dsBm.bmWidthBytes, 16);  // 15 bytes rounded up
    MemoryDc dc(dib.bitmap);
    gdi_test::Fill(dc, RECT{0, 1, 1, 2}, RGB(1, 2, 3));
    GdiFlush();
    // The second row starts at byte 16 and not 15; its first pixel RGB(1, 2, 3) is stored as 3, 2,
    // 1.
    EXPECT_EQ(dib.bits[16], 3);
    EXPECT_EQ(dib.bits[17], 2);
    EXPECT_EQ(dib.bits[18], 1);
}

TEST(DibSectionTest, RefusesLayoutsItCannotShow) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 4;
    info.bmiHeader.biHeight = 4;
    info.bmiHeader.biPlanes = 1;
    const struct {
        WORD bitCount;
        DWORD compression;
        LONG width;
    } cases[] = {{8, BI_RGB, 4}, {16, BI_RGB, 4}, {24, BI_BITFIELDS, 4}, {32, 1 /* BI_RLE8 */, 4}, {32, BI_RGB, 0},
                 {32, BI_RGB, -4}};
    for (const auto& c : cases) {
        info.bmiHeader.biBitCount = c.bitCount;
        info.bmiHeader.biCompression = c.compression;
        info.bmiHeader.biWidth = c.width;
        // A non-null start value proves that the failing call itself sets the pointer to null.
        void* bits = reinterpret_cast<void*>(1);
        EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr) << c.bitCount;
        EXPECT_EQ(bits, nullptr);
    }
}

TEST(DibSectionTest, Version5HeaderWithStandardMasks) {
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof(header);
    header.bV5Width = 2;
    header.bV5Height = -2;
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;
    void* bits = nullptr;
    // The cast works because a V5 header begins with the same fields as BITMAPINFOHEADER, and its
    // size field tells the two apart.
    HBITMAP bitmap = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits,
                                      nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    DIBSECTION section{};
    GetObjectW(bitmap, sizeof(section), &section);
    EXPECT_EQ(section.dsBitfields[0], 0x00FF0000u);
    header.bV5RedMask = 0x000000FF;  // another byte order is refused
    header.bV5BlueMask = 0x00FF0000;
    EXPECT_EQ(CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0),
              nullptr);
    DeleteObject(bitmap);
}

TEST(CairoSurfaceForDcTest, CairoDrawingShowsInTheBitmapAndItsMemory) {
    for (WORD bitCount : {WORD(24), WORD(32)}) {
        // The DIB is bottom-up, so cairo's row 0 has to land in the last row of memory.
        Dib dib = MakeDib(4, 4, bitCount, false);
        MemoryDc dc(dib.bitmap);
        cairo_surface_t* surface = platform::CreateCairoSurfaceForDC(dc);
        ASSERT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
        EXPECT_EQ(platform::GetCairoSurfaceDC(surface), static_cast<HDC>(dc));
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_rectangle(cr, 1, 0, 1, 1);
        cairo_fill(cr);
        cairo_destroy(cr);
        // Pending cairo drawing is flushed first, then GDI's, before memory and GetPixel are
        // compared.
        cairo_surface_flush(surface);
        GdiFlush();
        EXPECT_EQ(dib.Value(1, 0) & 0xFFFFFF, 0xFF0000u) << bitCount;
        EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 0, 0)) << bitCount;
        cairo_surface_destroy(surface);
    }
}

TEST(CairoSurfaceForDcTest, DibSurfaceOwnsItsDcAndBitmap) {
    cairo_surface_t* surface = platform::CreateCairoDibSurface(CAIRO_FORMAT_RGB24, 6, 3);
    ASSERT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
    HDC dc = platform::GetCairoSurfaceDC(surface);
    ASSERT_NE(dc, nullptr);
    gdi_test::Fill(dc, RECT{0, 0, 6, 3}, RGB(0, 128, 255));
    // Cairo cannot see GDI's writes, so it must be told that its pixels changed.
    cairo_surface_mark_dirty(surface);
    const auto* pixel = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface));
    // Index 5 is the last pixel of the six-pixel top row. The mask drops the byte that RGB24
    // leaves unused.
    EXPECT_EQ(pixel[5] & 0xFFFFFF, 0x0080FFu);
    cairo_surface_destroy(surface);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 0);  // the DC went with the surface
}

}  // namespace
