/*
 * Fills image lists with bitmaps and icons, then judges them by the indexes and counts the calls
 * return and by pixels read back after drawing. DrawnPixel does the reading back: it draws one
 * picture onto a small white bitmap, so white in the result means the picture left that spot
 * untouched. Failing calls are tested through their return values, partly on a handle kept after
 * its list was destroyed.
 */
#include "controls_fixture.h"

#include "platform/controls/image_list.h"
#include "platform/win/cursor.h"
#include "platform/win/cursor_object.h"

#include <cairo.h>

using controls_test::ControlsTest;
using controls_test::MakeDib;

namespace {

using ImageListTest = ControlsTest;

// The pixel at (x, y) after drawing image `index` onto a white 32-bit DIB.
std::uint32_t DrawnPixel(HIMAGELIST list, int index, int x, int y, UINT style = ILD_NORMAL) {
    HBITMAP target = MakeDib(16, 16, 0xFFFFFFFF);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, target);
    EXPECT_TRUE(ImageList_Draw(list, index, dc, 0, 0, style));
    const COLORREF pixel = GetPixel(dc, x, y);
    // The bitmap must leave the DC before either is deleted, because GDI does not delete a bitmap
    // that is still selected.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(target);
    return pixel;
}

TEST_F(ImageListTest, MaskedStripsAddOnePicturePerWidthAndKeyOutTheMaskColour) {
    struct Case {
        UINT flags;
        std::uint32_t pixel;  // the bitmap's premultiplied ARGB
        COLORREF mask;
        COLORREF drawn;
    };
    // Mask and drawn colours are COLORREFs, with blue in the high byte, while the pixels have red
    // there. In the third row alpha is 0x80, so white contributes 255 - 128 = 127 to each channel:
    // red and green become 0x7F, and blue becomes 128 + 127 = 0xFF.
    const Case cases[] = {
        {ILC_COLOR24 | ILC_MASK, 0x00000000, 0x000000, 0xFFFFFF},  // black keyed out
        {ILC_COLOR24 | ILC_MASK, 0x000000FF, 0x000000, 0xFF0000},  // alpha ignored: opaque blue
        {ILC_COLOR32 | ILC_MASK, 0x80000080, 0x000000, 0xFF7F7F},  // alpha in use: half blue over white
        {ILC_COLOR32 | ILC_MASK, 0xFF00FF00, 0x00FF00, 0x00FF00},  // its own alpha wins over the key
        {ILC_COLOR32 | ILC_MASK, 0x0000FF00, 0x00FF00, 0xFFFFFF},  // no alpha anywhere: the key applies
    };
    for (const Case& c : cases) {
        HIMAGELIST list = ImageList_Create(8, 8, c.flags, 0, 1);
        // At 24 pixels wide and 8 per picture, one strip yields three pictures. The list starts
        // with room for none, so it has to grow on the first add.
        HBITMAP strip = MakeDib(24, 8, c.pixel);
        EXPECT_EQ(ImageList_AddMasked(list, strip, c.mask), 0);
        EXPECT_EQ(ImageList_GetImageCount(list), 3);
        // The return value is the index of the first picture added, so the second strip starts at
        // 3. Picture 4 is then the middle of that strip, which checks the offset within a strip as
        // well as the append.
        EXPECT_EQ(ImageList_AddMasked(list, strip, c.mask), 3);
        const COLORREF drawn = DrawnPixel(list, 4, 3, 3);
        // A tolerance of 2 per channel leaves room for rounding in the blend.
        EXPECT_NEAR(GetRValue(drawn), GetRValue(c.drawn), 2) << std::hex << c.pixel;
        EXPECT_NEAR(GetGValue(drawn), GetGValue(c.drawn), 2) << std::hex << c.pixel;
        EXPECT_NEAR(GetBValue(drawn), GetBValue(c.drawn), 2) << std::hex << c.pixel;
        DeleteObject(strip);
        EXPECT_TRUE(ImageList_Destroy(list));
    }
}

TEST_F(ImageListTest, IconsAreScaledToTheListAndReplacedInPlace) {
    cairo_surface_t* big = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 32, 32);
    cairo_t* cr = cairo_create(big);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    HICON icon = platform::CreateIconFromSurface(big, POINT{0, 0}, true);
    // The test gives up its surface while the icon is still to be drawn, so the icon may not
    // depend on this reference.
    cairo_surface_destroy(big);
    ASSERT_TRUE(icon);
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 1);
    // Index -1 appends and returns the new index, while an existing index is overwritten and
    // returned unchanged. Index 5 is past the two pictures, so it fails and the count stays at 2.
    EXPECT_EQ(ImageList_ReplaceIcon(list, -1, icon), 0);
    EXPECT_EQ(ImageList_ReplaceIcon(list, -1, icon), 1);
    EXPECT_EQ(ImageList_ReplaceIcon(list, 0, icon), 0);
    EXPECT_EQ(ImageList_ReplaceIcon(list, 5, icon), -1);
    EXPECT_EQ(ImageList_GetImageCount(list), 2);
    // The last pixel of a 16 by 16 picture shows that the icon fills the cell to its far corner.
    EXPECT_EQ(DrawnPixel(list, 1, 15, 15), 0xFF0000u);  // COLORREF blue
    int cx = 0, cy = 0;
    EXPECT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
    EXPECT_EQ(cx, 16);
    EXPECT_TRUE(ImageList_Remove(list, 0));
    EXPECT_EQ(ImageList_GetImageCount(list), 1);
    DestroyIcon(icon);
    ImageList_Destroy(list);
}

TEST_F(ImageListTest, StaleListsAndBadArgumentsFailSafely) {
    EXPECT_EQ(ImageList_Create(0, 16, ILC_COLOR32, 0, 1), nullptr);
    EXPECT_EQ(ImageList_Create(16, 40000, ILC_COLOR32, 0, 1), nullptr);
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32, 0, 1);
    // The handle value is kept on purpose: later calls with it must report failure or a count of
    // zero.
    ImageList_Destroy(list);
    EXPECT_FALSE(ImageList_Destroy(list));
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
    HBITMAP bitmap = MakeDib(16, 16, 0xFFFFFFFF);
    EXPECT_EQ(ImageList_Add(list, bitmap, nullptr), -1);
    HIMAGELIST live = ImageList_Create(32, 32, ILC_COLOR32, 0, 1);
    // 16 / 32 leaves no whole picture to add.
    EXPECT_EQ(ImageList_Add(live, bitmap, nullptr), -1) << "a bitmap narrower than one picture";
    EXPECT_EQ(ImageList_ReplaceIcon(live, -1, nullptr), -1);
    HDC dc = CreateCompatibleDC(nullptr);
    // Both adds to this list failed, so it is empty and index 0 does not exist.
    EXPECT_FALSE(ImageList_Draw(live, 0, dc, 0, 0, ILD_NORMAL));
    EXPECT_FALSE(ImageList_Draw(list, 0, dc, 0, 0, ILD_NORMAL));
    DeleteDC(dc);
    DeleteObject(bitmap);
    ImageList_Destroy(live);
}

}  // namespace
