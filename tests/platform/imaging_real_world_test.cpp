// Real-world pictures that once decoded wrongly or were refused: 16-bit and
// interlaced PNGs, a PNG stating gamma 1.0, OS/2 bitmaps and run-length
// encoded bitmaps. The files are made by data/generate_real_world_fixtures.py,
// whose pixel patterns are repeated here.
#include "platform/imaging/bmp_decoder.h"
#include "platform/imaging/image_decoder.h"
#include "platform/imaging/png_decoder.h"
#include "support/imaging_samples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

using testing_support::Bytes;
using testing_support::NearPixel;
using testing_support::PixelAt;

Bytes Fixture(const std::string& name) { return testing_support::ReadDataFile("real_world/" + name); }

std::uint32_t Argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return a << 24 | r << 16 | g << 8 | b;
}

std::uint32_t To8(std::uint32_t sample16) { return static_cast<std::uint32_t>(std::lround(sample16 / 257.0)); }

std::uint32_t Rgb16Pixel(int x, int y) {
    const std::uint32_t r = (x * 5000 + y * 77) & 0xFFFF;
    const std::uint32_t g = (y * 6000 + x * 13) & 0xFFFF;
    const std::uint32_t b = ((x + y) * 3000 + 0x1234) & 0xFFFF;
    return Argb(255, To8(r), To8(g), To8(b));
}

// Every pixel of a 16-bit file is its stored value scaled to 8 bits: neither
// taken as linear light nor shuffled by the interlacing.
TEST(RealWorldPngTest, SixteenBitFilesKeepTheirStoredValues) {
    struct Case {
        const char* file;
        int width;
        int height;
    };
    for (const Case& c : {Case{"png16_rgb.png", 13, 11}, Case{"png16_interlaced_rgb.png", 13, 11},
                          Case{"png16_interlaced_rgba.png", 9, 9}}) {
        SCOPED_TRACE(c.file);
        const auto decoded = platform::DecodePng(Fixture(c.file));
        ASSERT_TRUE(decoded);
        cairo_surface_t* surface = decoded->surface.get();
        ASSERT_EQ(cairo_image_surface_get_width(surface), c.width);
        ASSERT_EQ(cairo_image_surface_get_height(surface), c.height);
        int wrong = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                if (!NearPixel(PixelAt(surface, x, y), Rgb16Pixel(x, y), 1)) ++wrong;
        EXPECT_EQ(wrong, 0);
    }
}

// cairo's reader, which the editor's own path uses, beside the layer's.
platform::SurfacePtr CairoRead(const Bytes& png) {
    struct Source {
        const Bytes* bytes;
        std::size_t at;
    } source{&png, 0};
    const auto read = [](void* closure, unsigned char* data, unsigned int length) {
        auto* s = static_cast<Source*>(closure);
        if (length > s->bytes->size() - s->at) return CAIRO_STATUS_READ_ERROR;
        std::memcpy(data, s->bytes->data() + s->at, length);
        s->at += length;
        return CAIRO_STATUS_SUCCESS;
    };
    return platform::SurfacePtr(cairo_image_surface_create_from_png_stream(read, &source));
}

// One gamma policy: the stored values, whatever gAMA says, on both paths.
TEST(RealWorldPngTest, BothPathsShowTheSamePictureWhateverTheGamma) {
    for (const char* file : {"png8_gamma_1.png", "png16_rgb.png", "png16_interlaced_rgb.png"}) {
        SCOPED_TRACE(file);
        const Bytes bytes = Fixture(file);
        const auto ours = platform::DecodePng(bytes);
        ASSERT_TRUE(ours);
        const platform::SurfacePtr theirs = CairoRead(bytes);
        ASSERT_EQ(cairo_surface_status(theirs.get()), CAIRO_STATUS_SUCCESS);
        const int width = cairo_image_surface_get_width(theirs.get());
        const int height = cairo_image_surface_get_height(theirs.get());
        int wrong = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (!NearPixel(PixelAt(ours->surface.get(), x, y), PixelAt(theirs.get(), x, y), 1)) ++wrong;
        EXPECT_EQ(wrong, 0);
    }
    // Pixels of the gamma-1.0 file as stored.
    const auto decoded = platform::DecodePng(Fixture("png8_gamma_1.png"));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(PixelAt(decoded->surface.get(), 1, 0), Argb(255, 40, 0, 0));
    EXPECT_EQ(PixelAt(decoded->surface.get(), 1, 1), Argb(255, 40, 50, 7));
}

// Palette entry i of the bitmap fixtures.
std::uint32_t PaletteColor(std::uint32_t i) { return Argb(255, (i * 7) & 0xFF, (i * 5) & 0xFF, (i * 3) & 0xFF); }

TEST(RealWorldBmpTest, Os2HeadersDecodeTheirColours) {
    const auto rgb = platform::DecodeImage(Fixture("bmp_os2_24bit.bmp"));
    ASSERT_TRUE(rgb);
    ASSERT_EQ(cairo_image_surface_get_width(rgb->surface.get()), 5);
    ASSERT_EQ(cairo_image_surface_get_height(rgb->surface.get()), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            const int stored = 2 - y;  // bottom row first
            EXPECT_EQ(PixelAt(rgb->surface.get(), x, y), Argb(255, 200 - x * 10, stored * 100, x * 50)) << x << "," << y;
        }
    const auto indexed = platform::DecodeImage(Fixture("bmp_os2_8bit.bmp"));
    ASSERT_TRUE(indexed);
    EXPECT_EQ(PixelAt(indexed->surface.get(), 0, 1), PaletteColor(1));
    EXPECT_EQ(PixelAt(indexed->surface.get(), 2, 1), PaletteColor(3));
    EXPECT_EQ(PixelAt(indexed->surface.get(), 0, 0), PaletteColor(4));
    EXPECT_EQ(PixelAt(indexed->surface.get(), 2, 0), PaletteColor(6));
}

// Both encodings hold one picture (rows from the top): a row of 6..11, a
// row passed over for its first two pixels then index 5, a row passed over,
// and 1, 1, 1, 2, 3, 4. Passed-over pixels are transparent.
TEST(RealWorldBmpTest, RunLengthEncodedBitmapsDecode) {
    const int expected[4][6] = {
        {6, 7, 8, 9, 10, 11}, {-1, -1, 5, 5, 5, 5}, {-1, -1, -1, -1, -1, -1}, {1, 1, 1, 2, 3, 4}};
    for (const char* file : {"bmp_rle8.bmp", "bmp_rle4.bmp"}) {
        SCOPED_TRACE(file);
        const auto decoded = platform::DecodeImage(Fixture(file));
        ASSERT_TRUE(decoded);
        EXPECT_TRUE(decoded->hasAlpha);
        ASSERT_EQ(cairo_image_surface_get_width(decoded->surface.get()), 6);
        ASSERT_EQ(cairo_image_surface_get_height(decoded->surface.get()), 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) {
                const int index = expected[y][x];
                EXPECT_EQ(PixelAt(decoded->surface.get(), x, y), index < 0 ? 0u : PaletteColor(index)) << x << "," << y;
            }
    }
    const auto opaque = platform::DecodeImage(Fixture("bmp_rle4_opaque.bmp"));
    ASSERT_TRUE(opaque);
    EXPECT_FALSE(opaque->hasAlpha);
    EXPECT_EQ(PixelAt(opaque->surface.get(), 5, 3), PaletteColor(2));
}

// Every run, copy and jump is checked against the picture and the data.
TEST(RealWorldBmpTest, RunsPastThePictureAreRefused) {
    for (const char* file : {"bmp_rle8_run_past_row.bmp", "bmp_rle8_copy_past_row.bmp", "bmp_rle8_copy_past_data.bmp",
                             "bmp_rle8_jump_past_picture.bmp", "bmp_rle8_rows_past_picture.bmp",
                             "bmp_rle8_jump_far_right.bmp", "bmp_rle4_run_past_row.bmp", "bmp_rle8_top_down.bmp"}) {
        SCOPED_TRACE(file);
        EXPECT_FALSE(platform::DecodeImage(Fixture(file)));
    }
}

}  // namespace
