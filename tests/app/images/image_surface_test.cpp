/*
 * Covers the step between CImage and cairo surfaces, flattening onto white, and loading a CImage
 * from bytes. The main risk is alpha: CImage pixels are written here as straight blue, green, red,
 * alpha, while cairo wants colours already multiplied by alpha. Row order is the other one, since
 * a CImage may be stored bottom-up. Failed loads and null images must leave null results behind.
 */
#include "app/images/flatten_image.h"
#include "app/images/gdi_holders.h"
#include "app/images/image_bytes.h"
#include "app/images/image_to_cairo_surface.h"
#include "platform/imaging/png_encoder.h"
#include "support/headless_fixture.h"
#include "support/imaging_samples.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using testing_support::PixelAt;

// A 2 x 1 PNG: an opaque blue pixel, then red at half transparency.
std::vector<std::uint8_t> HalfTransparentPng() {
    platform::SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2, 1));
    auto* pixels = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface.get()));
    pixels[0] = 0xFF0000FF;
    pixels[1] = 0x80800000;  // premultiplied: straight red, alpha 128
    // Cairo has to be told about pixels written straight into its memory before it uses the
    // surface again.
    cairo_surface_mark_dirty(surface.get());
    return platform::EncodePng(surface.get()).value();
}

// Needs a 32-bit image: with 24 bits the fourth byte would belong to the next pixel or the
// padding.
void SetStraightPixel(CImage& image, int x, int y, BYTE b, BYTE g, BYTE r, BYTE a) {
    auto* pixel = static_cast<BYTE*>(image.GetPixelAddress(x, y));
    pixel[0] = b;
    pixel[1] = g;
    pixel[2] = r;
    pixel[3] = a;
}

class ImageSurfaceTest : public headless::HeadlessTest {};

TEST_F(ImageSurfaceTest, APastedPngKeepsItsHalfTransparentPixels) {
    CImage image;
    ASSERT_TRUE(LoadImageFromBytes(HalfTransparentPng(), image));
    ASSERT_EQ(image.GetBPP(), 32);
    ASSERT_TRUE(image.HasAlphaChannel());
    const platform::SurfacePtr surface = ImageToCairoSurface(image);
    ASSERT_TRUE(surface);
    EXPECT_EQ(cairo_image_surface_get_format(surface.get()), CAIRO_FORMAT_ARGB32);
    EXPECT_EQ(PixelAt(surface.get(), 0, 0), 0xFF0000FFu);
    // Premultiplied, as cairo holds it: never the straight 0x80FF0000.
    EXPECT_EQ(PixelAt(surface.get(), 1, 0), 0x80800000u);
}

TEST_F(ImageSurfaceTest, ImagesWithoutAlphaBecomeOpaqueSurfaces) {
    struct Case {
        int bitsPerPixel;
        const char* what;
    };
    const Case cases[] = {{24, "24 bits"}, {32, "32 bits without an alpha channel"}};
    for (const Case& c : cases) {
        CImage image;
        // The negative height asks for top-down rows. With 32 bits but no alpha channel, the
        // fourth byte carries no meaning and the surface must still come out opaque.
        ASSERT_TRUE(image.Create(3, -2, c.bitsPerPixel));
        auto* pixel = static_cast<BYTE*>(image.GetPixelAddress(2, 1));
        pixel[0] = 0x30;
        pixel[1] = 0x20;
        pixel[2] = 0x10;
        const platform::SurfacePtr surface = ImageToCairoSurface(image);
        ASSERT_TRUE(surface) << c.what;
        EXPECT_EQ(PixelAt(surface.get(), 2, 1), 0xFF102030u) << c.what;
        // An untouched pixel is black, not transparent.
        EXPECT_EQ(PixelAt(surface.get(), 0, 0), 0xFF000000u) << c.what;
    }
    CImage null;
    EXPECT_FALSE(ImageToCairoSurface(null));
}

TEST_F(ImageSurfaceTest, BottomUpImagesKeepTheirTopRowOnTop) {
    CImage image;
    ASSERT_TRUE(image.Create(1, 2, 24));
    // A negative pitch confirms that the rows are stored bottom-up; otherwise the test would pass
    // without trying the reversal.
    ASSERT_LT(image.GetPitch(), 0);
    // Byte 2 is red. Only the top pixel is coloured, so a flipped copy would put it in row 1.
    static_cast<BYTE*>(image.GetPixelAddress(0, 0))[2] = 0xFF;
    const platform::SurfacePtr surface = ImageToCairoSurface(image);
    EXPECT_EQ(PixelAt(surface.get(), 0, 0), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(surface.get(), 0, 1), 0xFF000000u);
}

TEST_F(ImageSurfaceTest, FlatteningComposesOverWhite) {
    CImage image;
    ASSERT_TRUE(image.Create(3, -1, 32, CImage::createAlphaChannel));
    // Red at alpha 128 over white keeps red at 255 and leaves green and blue 255 * 127 / 255 =
    // 127. The next pixel is fully transparent and becomes white, and the third is opaque and
    // keeps its colour.
    SetStraightPixel(image, 0, 0, 0, 0, 255, 128);
    SetStraightPixel(image, 1, 0, 0, 0, 0, 0);
    SetStraightPixel(image, 2, 0, 10, 20, 30, 255);
    HBITMAP bitmap = nullptr;
    ASSERT_TRUE(FlattenImageToBitmap(image, bitmap));
    // Holds the first handle separately, because the failing call below overwrites the variable
    // with null.
    GdiObjectHolder owned(bitmap);
    ScreenDC screen;
    MemoryDC dc(screen.Get(), bitmap);
    EXPECT_EQ(GetPixel(dc.Get(), 0, 0), RGB(255, 127, 127));
    EXPECT_EQ(GetPixel(dc.Get(), 1, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc.Get(), 2, 0), RGB(30, 20, 10));
    // The source is left composed and opaque.
    EXPECT_EQ(static_cast<BYTE*>(image.GetPixelAddress(0, 0))[3], 255);

    CImage null;
    EXPECT_FALSE(FlattenImageToBitmap(null, bitmap));
    EXPECT_EQ(bitmap, nullptr);
}

TEST_F(ImageSurfaceTest, BytesThatAreNoPictureLeaveTheImageNull) {
    CImage image;
    // Starts with a real image, so IsNull() afterwards shows that a failed load drops the old
    // picture.
    ASSERT_TRUE(image.Create(2, 2, 24));
    EXPECT_FALSE(LoadImageFromBytes({}, image));
    EXPECT_TRUE(image.IsNull());
    // Begins like a PNG signature and then breaks off, so checking only the first bytes would not
    // be enough.
    const std::vector<std::uint8_t> junk{0x89, 'P', 'N', 'G', 1, 2, 3};
    EXPECT_FALSE(LoadImageFromBytes(junk, image));
    EXPECT_TRUE(image.IsNull());
    EXPECT_FALSE(GlobalPngToImage(nullptr, image));
}

}  // namespace
