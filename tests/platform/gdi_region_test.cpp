/*
 * Checks clipping, region arithmetic and mapping modes, with attention to which calls work in
 * device pixels and which in logical units. The clip tests set a clip, flood the bitmap with red
 * and look at which pixels changed. Region tests query the region objects directly, and the
 * mapping test converts points without drawing. Rectangles include their left and top edges and
 * exclude right and bottom ones throughout.
 */
#include "gdi_test_support.h"

#include <gtest/gtest.h>

namespace {

using gdi_test::Dib;
using gdi_test::MakeDib;
using gdi_test::MemoryDc;

// The DC is declared after the bitmap it draws on, so it is destroyed first.
class ClipTest : public ::testing::Test {
protected:
    Dib dib = MakeDib(10, 10, 32, true);
    MemoryDc dc{dib.bitmap};

    // Fills everything red, so the pixels show where the clip let drawing through.
    void PaintAll() { gdi_test::Fill(dc, RECT{-50, -50, 50, 50}, RGB(255, 0, 0)); }
    // Compares the alpha byte too, so an untouched pixel, which is 0, does not count.
    bool Painted(LONG x, LONG y) const { return dib.Value(x, y) == 0xFFFF0000u; }
};

// With the viewport origin at (3, 3), a region read as logical would cover device pixels 5 and 6.
// The pixels at 2 and 3 show that it is taken as it stands.
TEST_F(ClipTest, SelectedRegionIsInDevicePixelsWhateverTheOrigins) {
    SetViewportOrgEx(dc, 3, 3, nullptr);
    HRGN region = CreateRectRgn(2, 2, 4, 4);
    EXPECT_EQ(SelectClipRgn(dc, region), SIMPLEREGION);
    DeleteObject(region);  // the DC keeps its own copy
    PaintAll();
    EXPECT_TRUE(Painted(2, 2));
    EXPECT_TRUE(Painted(3, 3));
    EXPECT_FALSE(Painted(4, 4));
    EXPECT_FALSE(Painted(1, 2));
    RECT box{};
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, -1);  // logical = device - viewport origin
    EXPECT_EQ(box.right, 1);
}

TEST_F(ClipTest, IntersectAndExcludeTakeLogicalRectangles) {
    SetWindowOrgEx(dc, -1, 0, nullptr);  // logical (0, 0) is device (1, 0)
    EXPECT_EQ(IntersectClipRect(dc, 0, 0, 5, 5), SIMPLEREGION);
    // Logical x is one less than device x here, so the clip covers device columns 1 to 5 and the
    // hole is device pixel (2, 1). A rectangle with a hole is no longer a simple region.
    EXPECT_EQ(ExcludeClipRect(dc, 1, 1, 2, 2), COMPLEXREGION);
    PaintAll();
    EXPECT_FALSE(Painted(0, 0));
    EXPECT_TRUE(Painted(1, 0));
    EXPECT_TRUE(Painted(5, 4));
    EXPECT_FALSE(Painted(6, 4));
    EXPECT_FALSE(Painted(2, 1));  // excluded
    EXPECT_TRUE(Painted(3, 1));
}

TEST_F(ClipTest, GetClipRgnReportsWhetherThereIsOneAndSaveDcRestoresIt) {
    HRGN probe = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetClipRgn(dc, probe), 0);
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, 0, 0, 2, 2);
    EXPECT_EQ(GetClipRgn(dc, probe), 1);
    RECT box{};
    GetRgnBox(probe, &box);
    EXPECT_EQ(box.right, 2);
    EXPECT_TRUE(RestoreDC(dc, saved));
    // The saved state had no clip, and restoring it removes the clip rather than widening it.
    EXPECT_EQ(GetClipRgn(dc, probe), 0);
    EXPECT_FALSE(RestoreDC(dc, saved));  // that level is gone
    RECT whole{};
    // Without a clip the box is the whole 10 by 10 bitmap.
    EXPECT_EQ(GetClipBox(dc, &whole), SIMPLEREGION);
    EXPECT_EQ(whole.right, 10);
    EXPECT_EQ(whole.bottom, 10);
    DeleteObject(probe);
}

TEST_F(ClipTest, EmptyClipDrawsNothing) {
    // An empty clip differs from having none: it blocks all drawing instead of allowing it.
    EXPECT_EQ(IntersectClipRect(dc, 5, 5, 5, 5), NULLREGION);
    PaintAll();
    EXPECT_FALSE(Painted(5, 5));
    RECT box{};
    EXPECT_EQ(GetClipBox(dc, &box), NULLREGION);
}

// The squares 0 to 4 and 2 to 6 overlap in 2 to 4. The points are picked to separate the modes:
// (5, 0), for example, lies in the bounding box of the union but in neither square.
TEST(RegionTest, CombineModes) {
    HRGN a = CreateRectRgn(0, 0, 4, 4);
    HRGN b = CreateRectRgn(2, 2, 6, 6);
    HRGN result = CreateRectRgn(0, 0, 0, 0);
    const struct {
        int mode;
        int kind;
        POINT inside;
        POINT outside;
    } cases[] = {
        {RGN_AND, SIMPLEREGION, {3, 3}, {1, 1}},
        {RGN_OR, COMPLEXREGION, {5, 5}, {5, 0}},
        {RGN_XOR, COMPLEXREGION, {1, 1}, {3, 3}},
        {RGN_DIFF, COMPLEXREGION, {1, 3}, {3, 3}},
        {RGN_COPY, SIMPLEREGION, {3, 3}, {5, 5}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CombineRgn(result, a, b, c.mode), c.kind) << c.mode;
        EXPECT_TRUE(PtInRegion(result, c.inside.x, c.inside.y)) << c.mode;
        EXPECT_FALSE(PtInRegion(result, c.outside.x, c.outside.y)) << c.mode;
    }
    // This relies on RGN_COPY being the last case, which leaves the square 0 to 4 in the result;
    // shifted by 10 it starts at (10, 0).
    EXPECT_EQ(OffsetRgn(result, 10, 0), SIMPLEREGION);
    EXPECT_TRUE(PtInRegion(result, 10, 0));
    DeleteObject(a);
    // A deleted source region makes the call fail.
    EXPECT_EQ(CombineRgn(result, a, b, RGN_OR), RGN_ERROR);
    DeleteObject(b);
    DeleteObject(result);
}

TEST(MapModeTest, PrinterMarginsThroughMetricAndImperialModes) {
    cairo_surface_t* page = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 10, 10);
    HDC dc = platform::CreateSurfaceDC(page, POINT{}, RECT{0, 0, 10, 10});
    platform::DeviceCaps caps;
    caps.logPixelsX = caps.logPixelsY = 600;
    caps.isPrinter = true;
    caps.horzRes = 4800;
    caps.vertRes = 6600;
    caps.physicalWidth = 5100;
    caps.physicalHeight = 6600;
    caps.physicalOffsetX = 150;
    // The DC now reports printer measures although its surface is 10 by 10 pixels, so the
    // conversions below must follow these values.
    platform::SetSurfaceDCDeviceCaps(dc, caps);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 5100);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), 150);

    // SetMapMode returns the previous mode, which is MM_TEXT on a new DC. A unit is now a
    // thousandth of an inch, so 1000 units are one inch, or 600 pixels.
    EXPECT_EQ(SetMapMode(dc, MM_HIENGLISH), MM_TEXT);
    POINT inch[] = {{1000, 1000}};
    LPtoDP(dc, inch, 1);
    EXPECT_EQ(inch[0].x, 600);
    EXPECT_EQ(inch[0].y, -600);  // y grows upwards in these modes
    SetMapMode(dc, MM_HIMETRIC);
    // A unit is a hundredth of a millimetre here: 2540 units are 25.4 mm, again one inch.
    POINT metric[] = {{2540, 2540}};
    LPtoDP(dc, metric, 1);
    EXPECT_EQ(metric[0].x, 600);
    EXPECT_EQ(metric[0].y, -600);
    // This mode is refused, and 0 is the failure result.
    EXPECT_EQ(SetMapMode(dc, 7 /* MM_ISOTROPIC */), 0);
    platform::DeleteSurfaceDC(dc);
    cairo_surface_destroy(page);
}

}  // namespace

namespace {

// Corners given in any order make the same region.
TEST(RegionTest, ReversedCornersMakeTheSameRectangle) {
    struct Corners {
        int left, top, right, bottom;
    };
    // The four entries name the same rectangle from each pair of opposite corners, so one set of
    // expectations fits them all.
    for (const Corners& c : {Corners{1, 2, 5, 7}, Corners{5, 7, 1, 2}, Corners{5, 2, 1, 7}, Corners{1, 7, 5, 2}}) {
        SCOPED_TRACE(testing::Message() << c.left << "," << c.top << "," << c.right << "," << c.bottom);
        HRGN region = CreateRectRgn(c.left, c.top, c.right, c.bottom);
        ASSERT_NE(region, nullptr);
        RECT box{};
        EXPECT_EQ(GetRgnBox(region, &box), SIMPLEREGION);
        EXPECT_EQ(box.left, 1);
        EXPECT_EQ(box.top, 2);
        EXPECT_EQ(box.right, 5);
        EXPECT_EQ(box.bottom, 7);
        EXPECT_TRUE(PtInRegion(region, 1, 2));
        // (4, 6) is the last pixel inside, since the right and bottom edges at 5 and 7 are
        // excluded.
        EXPECT_TRUE(PtInRegion(region, 4, 6));
        EXPECT_FALSE(PtInRegion(region, 5, 7));
        DeleteObject(region);
    }
}

}  // namespace
