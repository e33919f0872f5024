/*
 * Draws with GDI calls through device contexts laid over cairo surfaces, then checks the outcome
 * by reading surface pixels directly. Two coordinate systems are in play: GDI calls take logical
 * coordinates, while the origin, clip and visible region handed to the platform functions are in
 * surface pixels, so expected values shift by the origin. The fixture owns a 40 x 30 surface that
 * starts fully transparent, which is why a pixel value of 0 means nothing was drawn there. Later
 * tests cover saved DC state, the screen density and cairo drawing through a DC.
 */
#include "platform/win/error.h"
#include "platform/win/gdi_dc.h"
#include "platform/win/gdi_draw.h"
#include "platform/win/gdi_objects.h"
#include "platform/win/gdi_brush_pen.h"
#include "platform/win/gdi_dc_object.h"
#include "platform/win/gdi_surface_dc.h"
#include "platform/win/cairo_dc_surface.h"
#include "platform/win/gdi_bitmap.h"
#include "platform/win/gdi_blit.h"
#include "platform/win/gdi_region.h"
#include "platform/win/system_colors.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>

namespace {

std::uint32_t PixelAt(cairo_surface_t* surface, int x, int y) {
    // Cairo may still hold pending drawing, so it must be flushed before the pixel memory is read
    // directly.
    cairo_surface_flush(surface);
    // The stride counts bytes, so the row is found on the byte pointer and only then read as
    // 32-bit pixels. This suits 32-bit image surfaces only, and x and y are not checked against
    // the size.
    const auto* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const std::uint32_t*>(row)[x];
}

class SurfaceDcTest : public ::testing::Test {
protected:
    void SetUp() override {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 30);
    }
    void TearDown() override { cairo_surface_destroy(surface); }
    cairo_surface_t* surface = nullptr;
};

TEST_F(SurfaceDcTest, OriginPlacesLogicalZeroAndClipBoundsDrawing) {
    // The right and bottom edges of the clip are exclusive: columns 10 to 29 and rows 5 to 24 can
    // be drawn.
    HDC dc = platform::CreateSurfaceDC(surface, POINT{10, 5}, RECT{10, 5, 30, 25});
    ASSERT_NE(dc, nullptr);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // With the origin added this spans -90 to 110 across and -95 to 105 down, more than the whole
    // surface, so only the clip can stop the fill.
    const RECT everything{-100, -100, 100, 100};
    EXPECT_NE(FillRect(dc, &everything, red), 0);
    EXPECT_EQ(PixelAt(surface, 10, 5), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(surface, 29, 24), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(surface, 9, 5), 0u);
    EXPECT_EQ(PixelAt(surface, 30, 24), 0u);
    EXPECT_EQ(PixelAt(surface, 29, 25), 0u);

    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    const RECT first{0, 0, 1, 1};
    FillRect(dc, &first, blue);
    EXPECT_EQ(PixelAt(surface, 10, 5), 0xFF0000FFu);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 255));
    // Logical (-1, 0) is surface pixel (9, 5), which exists but lies outside the clip, so reading
    // it fails like drawing there does.
    EXPECT_EQ(GetPixel(dc, -1, 0), CLR_INVALID);

    EXPECT_TRUE(platform::DeleteSurfaceDC(dc));
    DeleteObject(red);
    DeleteObject(blue);
}

TEST_F(SurfaceDcTest, DcKeepsItsOwnSurfaceReference) {
    cairo_surface_t* own = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 4, 4);
    HDC dc = platform::CreateSurfaceDC(own, POINT{}, RECT{0, 0, 4, 4});
    // This drops the caller's reference while the DC is still in use. The fill below needs the
    // surface alive, so the DC has to hold a reference of its own until it is deleted.
    cairo_surface_destroy(own);
    const RECT all{0, 0, 4, 4};
    EXPECT_NE(FillRect(dc, &all, GetSysColorBrush(COLOR_WINDOW)), 0);
    EXPECT_TRUE(platform::DeleteSurfaceDC(dc));
}

TEST_F(SurfaceDcTest, SystemColourIndexWorksAsBrush) {
    HDC dc = platform::CreateSurfaceDC(surface, POINT{}, RECT{0, 0, 40, 30});
    const RECT all{0, 0, 40, 30};
    // Windows lets a system colour index plus one stand in for a brush handle; the one keeps index
    // 0 apart from a null handle.
    EXPECT_NE(FillRect(dc, &all, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)), 0);
    EXPECT_EQ(PixelAt(surface, 3, 3), 0xFF000000u | 0xF0F0F0u);
    platform::DeleteSurfaceDC(dc);
}

TEST_F(SurfaceDcTest, StaleDcFailsEveryCallWithInvalidHandle) {
    HDC dc = platform::CreateSurfaceDC(surface, POINT{}, RECT{0, 0, 40, 30});
    ASSERT_TRUE(platform::DeleteSurfaceDC(dc));
    const RECT all{0, 0, 40, 30};
    // Clearing the error first makes sure that the code read afterwards was set by this call and
    // not left by an earlier one.
    SetLastError(0);
    EXPECT_EQ(FillRect(dc, &all, GetSysColorBrush(COLOR_WINDOW)), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    SetLastError(0);
    EXPECT_FALSE(platform::DeleteSurfaceDC(dc));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // Each function has its own failure value, so a stale handle shows as CLR_INVALID, 0 or null
    // depending on the call.
    EXPECT_EQ(SetTextColor(dc, 0), CLR_INVALID);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 0);
    EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_BRUSH)), nullptr);
    EXPECT_EQ(platform::CreateSurfaceDC(nullptr, POINT{}, RECT{}), nullptr);
}

TEST_F(SurfaceDcTest, ReportsScreenDensityAndSurfaceSize) {
    HDC dc = platform::CreateSurfaceDC(surface, POINT{}, RECT{0, 0, 40, 30});
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 40);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 30);
    platform::DeviceCaps caps;
    caps.logPixelsX = caps.logPixelsY = 144;
    EXPECT_TRUE(platform::SetSurfaceDCDeviceCaps(dc, caps));
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 144);
    // A density of zero is refused and the earlier 144 stays in force. The width below shows it:
    // 40 * 25.4 / 144 is about 7 mm, while 96 dpi would give about 11.
    caps.logPixelsX = 0;
    EXPECT_FALSE(platform::SetSurfaceDCDeviceCaps(dc, caps));
    EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), 7);  // 40 pixels at 144 dpi
    platform::DeleteSurfaceDC(dc);
}

}  // namespace

namespace {

TEST_F(SurfaceDcTest, VisibleRegionLimitsDrawingBesideTheProgramsClip) {
    HDC dc = platform::CreateSurfaceDC(surface, POINT{10, 0}, RECT{0, 0, 40, 30});
    HRGN update = CreateRectRgn(10, 0, 20, 10);  // surface pixels
    HRGN corner = CreateRectRgn(30, 20, 40, 30);
    CombineRgn(update, update, corner, RGN_OR);
    DeleteObject(corner);
    ASSERT_TRUE(platform::SetSurfaceDCVisibleRegion(dc, update));
    // The region handle is deleted before any drawing, so the limit set on the DC must not depend
    // on it.
    DeleteObject(update);
    RECT box{};
    // Two separate rectangles make the region complex. Their bounds run from 10 to 40 in surface
    // pixels, and subtracting the origin of 10 gives the logical 0 to 30 expected here.
    EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 30);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    const RECT all{-10, 0, 30, 30};
    FillRect(dc, &all, red);
    EXPECT_EQ(PixelAt(surface, 15, 5), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(surface, 35, 25), 0xFFFF0000u);
    // This pixel is inside the bounding box but between the two rectangles, so it catches an
    // implementation that clips to the box alone.
    EXPECT_EQ(PixelAt(surface, 25, 5), 0u);
    EXPECT_EQ(PixelAt(surface, 5, 5), 0u);
    // The program's clip region is separate and comes on top.
    HRGN none = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetClipRgn(dc, none), 0);
    DeleteObject(none);
    DeleteObject(red);
    platform::DeleteSurfaceDC(dc);
}

TEST(PrinterDcTest, StretchesOntoASurfaceThatIsNoImage) {
    // A recording surface stores drawing operations and has no pixel memory, so the stretch cannot
    // write to pixels directly.
    cairo_surface_t* page = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    HDC printer = platform::CreateSurfaceDC(page, POINT{}, RECT{0, 0, 100, 100});
    ASSERT_NE(printer, nullptr);
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP picture = CreateCompatibleBitmap(printer, 2, 2);
    HGDIOBJ old = SelectObject(memory, picture);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    const RECT all{0, 0, 2, 2};
    FillRect(memory, &all, blue);
    ASSERT_TRUE(StretchBlt(printer, 10, 10, 20, 20, memory, 0, 0, 2, 2, SRCCOPY));
    platform::DeleteSurfaceDC(printer);

    // Replaying the recording onto an image gives pixels to read. The 2 x 2 picture was stretched
    // over columns and rows 10 to 29, so (15, 25) is blue and (31, 15) is untouched.
    cairo_surface_t* replay = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 100, 100);
    cairo_t* cr = cairo_create(replay);
    cairo_set_source_surface(cr, page, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    EXPECT_EQ(PixelAt(replay, 15, 25), 0xFF0000FFu);
    EXPECT_EQ(PixelAt(replay, 31, 15), 0u);
    cairo_surface_destroy(replay);
    cairo_surface_destroy(page);
    // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back
    // first.
    SelectObject(memory, old);
    DeleteObject(picture);
    DeleteObject(blue);
    DeleteDC(memory);
}

TEST(SaveDcTest, RestoresColoursOriginsAndTheSelectedBitmap) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP first = CreateCompatibleBitmap(dc, 1, 1);
    HGDIOBJ original = SelectObject(dc, first);
    SetTextColor(dc, RGB(1, 2, 3));
    SetViewportOrgEx(dc, 5, 6, nullptr);
    const int level = SaveDC(dc);
    EXPECT_EQ(level, 1);
    SetTextColor(dc, RGB(9, 9, 9));
    SetViewportOrgEx(dc, 0, 0, nullptr);
    SelectObject(dc, original);
    EXPECT_EQ(SaveDC(dc), 2);
    // A negative level counts back from the latest save: -2 skips level 2 and restores the state
    // of level 1, discarding both.
    EXPECT_TRUE(RestoreDC(dc, -2));
    EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
    POINT origin{};
    GetViewportOrgEx(dc, &origin);
    EXPECT_EQ(origin.x, 5);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), first);
    EXPECT_FALSE(RestoreDC(dc, 1));  // restored levels are gone
    // The restore selected the bitmap again, so it has to be taken out once more before it can be
    // deleted.
    SelectObject(dc, original);
    EXPECT_TRUE(DeleteObject(first));
    DeleteDC(dc);
}

}  // namespace

namespace {

TEST(ScreenDensityTest, NewDcsStartWithTheScreenDensity) {
    platform::SetScreenDensity(144, 120);
    HDC memory = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(memory, LOGPIXELSX), 144);
    EXPECT_EQ(GetDeviceCaps(memory, LOGPIXELSY), 120);
    DeleteDC(memory);
    platform::SetScreenDensity(0, 0);  // ignored
    memory = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(memory, LOGPIXELSX), 144);
    DeleteDC(memory);
    // The density outlives the DCs, so it is put back to the 96 that the surface DC test above
    // expects.
    platform::SetScreenDensity(96, 96);
}

}  // namespace

namespace {

TEST_F(SurfaceDcTest, CairoSurfaceOverAWindowDcCoversItsClipBoxAtItsOrigin) {
    HDC dc = platform::CreateSurfaceDC(surface, POINT{10, 5}, RECT{12, 6, 30, 25});
    cairo_surface_t* view = platform::CreateCairoSurfaceForDC(dc);
    ASSERT_EQ(cairo_surface_status(view), CAIRO_STATUS_SUCCESS);
    // The clip runs from 12 to 30 on the surface, so the view is 18 wide although its coordinates
    // still start at the DC's origin.
    EXPECT_EQ(cairo_image_surface_get_width(view), 18);
    cairo_t* cr = cairo_create(view);
    cairo_set_source_rgb(cr, 0, 1, 0);
    cairo_paint(cr);  // reaches only the clip box
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_rectangle(cr, 2, 1, 1, 1);  // device (2, 1) is surface (12, 6)
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(view);
    platform::DeleteSurfaceDC(dc);
    // The surface is read only after the view and the DC are gone, so the cairo drawing must have
    // reached it by then.
    EXPECT_EQ(PixelAt(surface, 12, 6), 0xFF0000FFu);
    EXPECT_EQ(PixelAt(surface, 29, 24), 0xFF00FF00u);
    EXPECT_EQ(PixelAt(surface, 11, 6), 0u);
    EXPECT_EQ(PixelAt(surface, 30, 24), 0u);
}

}  // namespace
