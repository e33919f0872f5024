/*
 * Loads the program's embedded pictures and icons through the same functions the program uses and
 * checks their pixel sizes at four screen densities. Expected sizes come from one rounding helper
 * applied to the 96-dpi size, so the density list and the columns of the resource table must stay
 * in the same order. A further test renders a crop button and scans its pixels to find where the
 * caption landed. The last one draws the pictures onto PNG sheets for a person to look at,
 * checking no more than that the files exist.
 */
#include "app/images/button_bitmap_spec.h"
#include "app/images/dpi_image_resource.h"
#include "app/images/gdi_holders.h"
#include "app/images/image_resource.h"
#include "platform/win/cursor.h"
#include "platform/win/cursor_object.h"
#include "platform/win/icon_resource.h"
#include "platform/win/module.h"
#include "platform/win/resource.h"
#include "res/resource_ids.h"
#include "services/dpi_resources.h"
#include "support/headless_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

// The index into this array is also the column of a density table row: row[3] is compared against
// kDpis[3], which is 192.
constexpr int kDpis[4] = {96, 120, 144, 192};
constexpr UINT kIcons[] = {
    IDI_PROGRAM,   IDI_TOOL_ARROW,    IDI_TOOL_BLUR,     IDI_TOOL_CROP,          IDI_TOOL_MARKER,
    IDI_TOOL_SHAPES, IDI_TOOL_TEXT,   IDI_SETTINGS,      IDI_UNDO,               IDI_REDO,
    IDI_UNDO_DISABLED, IDI_REDO_DISABLED, IDI_UNDO_DISABLED_DARK, IDI_REDO_DISABLED_DARK, IDI_UNDO_DARK,
    IDI_REDO_DARK, IDI_COPY,          IDI_SAVE,          IDI_UPLOAD,             IDI_COPY_DARK,
    IDI_SAVE_DARK, IDI_UPLOAD_DARK,
};

// Adding 48, half of 96, before the integer division rounds to the nearest pixel with halves going
// up. A size of 2 at 120 dpi is 2.5 exactly, and (240 + 48) / 96 gives 3.
int Scaled(int size, int dpi) { return (size * dpi + 48) / 96; }

class ResourcePicturesTest : public headless::HeadlessTest {};

// Every row of the density table names four pictures of the program, each
// the size of the 96-dpi one scaled to its density.
TEST_F(ResourcePicturesTest, EveryDensityRowHasItsFourPictures) {
    for (const DpiResourceRow& row : DpiResourceTable()) {
        const auto base = LoadImageResource(row[0]);
        ASSERT_TRUE(base) << row[0];
        for (int step = 1; step < 4; ++step) {
            const auto picture = LoadImageResource(row[step]);
            ASSERT_TRUE(picture) << row[step];
            // Strips that are tiled (the panel's, the crop buttons' middles) stay one pixel wide.
            if (base->GetWidth() > 1) {
                EXPECT_EQ(static_cast<int>(picture->GetWidth()), Scaled(static_cast<int>(base->GetWidth()), kDpis[step]))
                    << row[step];
            }
            EXPECT_EQ(static_cast<int>(picture->GetHeight()), Scaled(static_cast<int>(base->GetHeight()), kDpis[step]))
                << row[step];
        }
    }
    // These ids are loaded by themselves, without a size comparison against a 96-dpi partner.
    for (UINT single : {IDB_TASK_DIALOG_SAVE, IDB_WELCOME_LOGO, IDB_ZOOM_OUT, IDB_ZOOM_IN, IDB_ZOOM_OUT_2X, IDB_ZOOM_IN_2X}) {
        EXPECT_TRUE(LoadImageResource(single)) << single;
    }
    EXPECT_EQ(LoadImageResource(IDB_WELCOME_LOGO)->GetWidth(), 256u);
    EXPECT_EQ(LoadImageResource(IDB_PANEL_PATTERN + 3)->GetHeight(), 68u);
}

TEST_F(ResourcePicturesTest, IconsLoadAtEveryToolbarSize) {
    for (UINT id : kIcons) {
        for (int dpi : kDpis) {
            const int side = Scaled(32, dpi);
            // The flags are 0, so the icon is not a shared one and belongs to the caller. That is
            // why the loop destroys it on each pass, after the pixel width has been read.
            HICON icon = static_cast<HICON>(
                LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(static_cast<WORD>(id)), IMAGE_ICON, side, side, 0));
            ASSERT_NE(icon, nullptr) << id << " at " << side;
            const auto object = platform::LookupCursor(icon);
            EXPECT_EQ(cairo_image_surface_get_width(object->pixels), side);
            DestroyIcon(icon);
        }
    }
}

TEST_F(ResourcePicturesTest, DensityImagesScaleTheDoubleSizePicture) {
    struct Case {
        int dpi;
        UINT expectedSide;
    };
    // The expected side is 16 scaled by dpi / 96, so 120 dpi gives 20. The two middle densities
    // have no picture of their own here and must come from resizing.
    const Case cases[] = {{96, 16}, {120, 20}, {144, 24}, {192, 32}};
    for (const Case& c : cases) {
        class ScreenDpi dpi(c.dpi, c.dpi);  // the class, not the services call of that name
        const auto image = LoadDpiImageResource(IDB_ZOOM_IN, IDB_ZOOM_IN_2X, dpi);
        ASSERT_TRUE(image) << c.dpi;
        EXPECT_EQ(image->GetWidth(), c.expectedSide) << c.dpi;
        EXPECT_EQ(image->GetHeight(), c.expectedSide) << c.dpi;
        EXPECT_EQ(image->GetPixelFormat(), Gdiplus::PixelFormat32bppPARGB);
    }
    class ScreenDpi dpi(144, 144);
    // The 96-dpi id is valid, yet a missing double-size picture makes the load fail at 144 dpi
    // instead of falling back to the small one.
    EXPECT_FALSE(LoadDpiImageResource(IDB_ZOOM_IN, 9999, dpi));
}

TEST_F(ResourcePicturesTest, ACropButtonCarriesItsCaptionAfterTheLeftCap) {
    ButtonBitmapSpec spec;
    spec.fontFace = L"Arial";
    spec.fontSize = 9;
    spec.textColor = 0x000000;
    spec.margin = 4;
    spec.leftImageId = IDB_CROP_APPLY_LEFT;
    spec.middleImageId = IDB_CROP_APPLY_MIDDLE;
    spec.rightImageId = IDB_CROP_APPLY_RIGHT;
    spec.captionStringId = 4363;
    GdiObjectHolder bitmap(spec.Render());
    ASSERT_NE(bitmap.Get(), nullptr);
    BITMAP info{};
    GetObjectW(bitmap.Get(), sizeof(info), &info);
    const int cap = static_cast<int>(LoadImageResource(IDB_CROP_APPLY_LEFT)->GetWidth());
    EXPECT_EQ(std::abs(info.bmHeight), 24);
    ScreenDC screen;
    MemoryDC dc(screen.Get(), bitmap.Get());
    // Dark caption pixels start after the cap and the margin, and sit in the middle band.
    int firstDark = info.bmWidth, top = 24, bottom = 0;
    // Starting firstDark at the bitmap's width makes a missing caption fail the upper bound below.
    // The band check alone would not notice: top 24 and bottom 0 add up to 24, within the
    // tolerance.
    for (int x = 0; x < info.bmWidth; ++x) {
        for (int y = 0; y < 24; ++y) {
            // A pixel counts as dark when neither red nor green exceeds 0x60. Blue is not looked
            // at.
            if (GetRValue(GetPixel(dc.Get(), x, y)) > 0x60 || GetGValue(GetPixel(dc.Get(), x, y)) > 0x60) continue;
            // The left cap's width is used for both ends, so dark pixels in the cap artwork are
            // not mistaken for the caption.
            if (x < cap || x >= info.bmWidth - cap) continue;
            firstDark = std::min(firstDark, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    EXPECT_GE(firstDark, cap + 4);
    // The first glyph may begin up to two pixels after the margin of 4, which leaves room for the
    // blank space a font puts before a letter.
    EXPECT_LE(firstDark, cap + 6);
    // For rows 0 to 23 the first and last add up to 23, so comparing sums avoids halves. A
    // tolerance of 4 in the sum lets the caption's middle lie two pixels off centre.
    EXPECT_LE(std::abs((top + bottom) - 23), 4) << top << " " << bottom;

    // One missing part is enough for Render to give no bitmap at all, even though both caps still
    // load.
    spec.middleImageId = 9999;
    EXPECT_EQ(spec.Render(), nullptr);
}

// Contact sheets of every picture at one density, to look at.
void DrawSheet(int step, const std::filesystem::path& path) {
    const int dpi = kDpis[step];
    platform::SurfacePtr sheet(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 900, 520));
    platform::ContextPtr cr(cairo_create(sheet.get()));
    cairo_set_source_rgb(cr.get(), 0xF3 / 255.0, 0xF3 / 255.0, 0xF3 / 255.0);
    cairo_paint(cr.get());
    // The top 300 rows are dark, for the table's pictures, and the rest stays light, for the icons
    // and single pictures.
    cairo_rectangle(cr.get(), 0, 0, 900, 300);
    cairo_set_source_rgb(cr.get(), 0x53 / 255.0, 0x53 / 255.0, 0x53 / 255.0);
    cairo_fill(cr.get());
    int x = 8, y = 8, rowHeight = 0;
    // Places pictures from left to right and starts a new row when one would pass x = 892. The
    // captured x, y and rowHeight carry the position from one call to the next.
    auto place = [&](cairo_surface_t* picture, int limit) {
        const int width = cairo_image_surface_get_width(picture);
        const int height = cairo_image_surface_get_height(picture);
        if (x + width > 892) {
            x = 8;
            y += rowHeight + 6;
            rowHeight = 0;
        }
        // A picture that would cross the bottom of its band is left out without moving x, so a
        // lower one that follows may still fit.
        if (y + height > limit) return;
        cairo_set_source_surface(cr.get(), picture, x, y);
        cairo_paint(cr.get());
        x += width + 6;
        rowHeight = std::max(rowHeight, height);
    };
    for (const DpiResourceRow& row : DpiResourceTable()) {
        if (row[0] == IDB_PANEL_PATTERN) continue;
        const auto picture = LoadImageResource(row[step]);
        place(picture->PixelSurface(), 300);
    }
    x = 8;
    y = 308;
    rowHeight = 0;
    const int side = Scaled(32, dpi);
    for (UINT id : kIcons) {
        HICON icon = static_cast<HICON>(
            LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(static_cast<WORD>(id)), IMAGE_ICON, side, side, 0));
        place(platform::LookupCursor(icon)->pixels, 520);
        DestroyIcon(icon);
    }
    // The temporary picture lives until the end of the statement, so its surface is still valid
    // while place paints it.
    place(LoadImageResource(IDB_TASK_DIALOG_SAVE)->PixelSurface(), 520);
    place(LoadImageResource(dpi == 96 ? IDB_ZOOM_OUT : IDB_ZOOM_OUT_2X)->PixelSurface(), 520);
    place(LoadImageResource(dpi == 96 ? IDB_ZOOM_IN : IDB_ZOOM_IN_2X)->PixelSurface(), 520);
    place(LoadImageResource(IDB_WELCOME_LOGO)->PixelSurface(), 520);
    cairo_surface_write_to_png(sheet.get(), path.c_str());
}

TEST_F(ResourcePicturesTest, ContactSheetsAreWritten) {
    const std::filesystem::path folder = PICTRIX_TEST_OUTPUT_DIR;
    // Steps 0 and 3 are the smallest and largest densities, 96 and 192 dpi.
    for (int step : {0, 3}) {
        const std::filesystem::path path = folder / ("resource_pictures_" + std::to_string(kDpis[step]) + ".png");
        DrawSheet(step, path);
        EXPECT_TRUE(std::filesystem::exists(path));
    }
}

}  // namespace
