/*
 * Draws cairo surfaces onto a GDI device context and checks the result in raw pixel memory. DibDc
 * owns the bitmap and the DC it is selected into; a test hands its Dc() to DrawSurfaceToDC, then
 * compares Pixel() values with the source colours.
 */
#include "platform/imaging/dc_drawing.h"
#include "platform/win/gdi.h"
#include "support/imaging_samples.h"

#include <gtest/gtest.h>

namespace {

// A 32-bit top-down DIB section selected into a memory DC.
class DibDc {
public:
    DibDc(int width, int height) : width_(width) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        // The negative height stores the top row first, so Pixel can use y * width_ + x. Rows of
        // 32-bit pixels need no padding.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        dc_ = CreateCompatibleDC(nullptr);
        old_ = SelectObject(dc_, bitmap_);
    }
    ~DibDc() {
        // GDI does not delete a bitmap that is still selected, so the old object goes back first.
        SelectObject(dc_, old_);
        DeleteDC(dc_);
        DeleteObject(bitmap_);
    }
    HDC Dc() const { return dc_; }
    std::uint32_t Pixel(int x, int y) const {
        GdiFlush();
        return static_cast<const std::uint32_t*>(bits_)[y * width_ + x];
    }

private:
    int width_;
    void* bits_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HDC dc_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

TEST(ImagingDcTest, DrawsScaledIntoTheDestinationAtTheLogicalOrigin) {
    DibDc target(40, 40);
    SetViewportOrgEx(target.Dc(), 5, 5, nullptr);
    const auto image = testing_support::MakeQuadrants(8, 8);
    // The 8 x 8 source doubles to 16 x 16 and, moved by the origin, covers device pixels 5 to 20,
    // so (21, 21) is the first one outside.
    ASSERT_TRUE(platform::DrawSurfaceToDC(target.Dc(), image.get(), RECT{0, 0, 16, 16}, platform::ScaleQuality::Nearest));
    EXPECT_EQ(target.Pixel(4, 4), 0u);  // outside: left alone
    EXPECT_EQ(target.Pixel(5, 5), testing_support::kQuadrantColors[0]);
    EXPECT_EQ(target.Pixel(20, 5), testing_support::kQuadrantColors[1]);
    EXPECT_EQ(target.Pixel(20, 20), testing_support::kQuadrantColors[3]);
    EXPECT_EQ(target.Pixel(21, 21), 0u);
}

TEST(ImagingDcTest, RefusesWhatCannotBeDrawn) {
    DibDc target(4, 4);
    const auto image = testing_support::MakeQuadrants(2, 2);
    EXPECT_FALSE(platform::DrawSurfaceToDC(reinterpret_cast<HDC>(0x4321), image.get(), RECT{0, 0, 2, 2}));
    EXPECT_FALSE(platform::DrawSurfaceToDC(target.Dc(), nullptr, RECT{0, 0, 2, 2}));
    // Left and right are both 2, so this rectangle is empty.
    EXPECT_FALSE(platform::DrawSurfaceToDC(target.Dc(), image.get(), RECT{2, 2, 2, 4}));
}

}  // namespace
