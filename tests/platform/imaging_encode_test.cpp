/*
 * Encodes cairo surfaces as JPEG or PNG and scales them, then checks the outcome by its pixels.
 * JPEG is lossy, so its results are decoded again and compared within tolerances or by average
 * error. Other tests cover what the functions refuse: null surfaces, formats without colour, and
 * sizes of zero or beyond cairo's limit.
 */
#include "platform/imaging/image_decoder.h"
#include "platform/imaging/image_scaling.h"
#include "platform/imaging/jpeg_encoder.h"
#include "platform/imaging/png_encoder.h"
#include "support/imaging_samples.h"

#include <gtest/gtest.h>

namespace {

using testing_support::PixelAt;

TEST(ImagingEncodeTest, JpegRoundTripStaysWithinTolerance) {
    // A smooth gradient: what photographs and screenshots are made of.
    platform::SurfacePtr source(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 64, 48));
    platform::ContextPtr context(cairo_create(source.get()));
    platform::PatternPtr gradient(cairo_pattern_create_linear(0, 0, 64, 48));
    cairo_pattern_add_color_stop_rgb(gradient.get(), 0, 0.9, 0.2, 0.1);
    cairo_pattern_add_color_stop_rgb(gradient.get(), 1, 0.1, 0.4, 0.8);
    cairo_set_source(context.get(), gradient.get());
    cairo_paint(context.get());

    for (const int quality : {75, 95}) {
        const auto jpeg = platform::EncodeJpeg(source.get(), quality);
        ASSERT_TRUE(jpeg);
        const auto decoded = platform::DecodeImage(*jpeg);
        ASSERT_TRUE(decoded);
        ASSERT_EQ(decoded->Width(), 64);
        ASSERT_EQ(decoded->Height(), 48);
        long long error = 0;
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 64; ++x) {
                const std::uint32_t a = PixelAt(source.get(), x, y), b = PixelAt(decoded->surface.get(), x, y);
                EXPECT_EQ(b >> 24, 0xFFu);
                // Adds up the absolute differences of blue, green and red; the top byte is left
                // out because it was checked above.
                for (int shift = 0; shift < 24; shift += 8) error += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
            }
        }
        // The sum is divided by the 64 x 48 x 3 = 9216 channel values, so the limits are average
        // errors in steps of 255. The higher quality has to meet the tighter one.
        EXPECT_LT(double(error) / (64 * 48 * 3), quality == 95 ? 1.5 : 3.0) << "quality " << quality;
    }
}

TEST(ImagingEncodeTest, QualityTradesSizeForFidelity) {
    const auto source = testing_support::MakeQuadrants(128, 128);
    const auto low = platform::EncodeJpeg(source.get(), 10);
    const auto high = platform::EncodeJpeg(source.get(), 100);
    ASSERT_TRUE(low && high);
    // Only the order of the sizes is checked, since exact sizes depend on the JPEG library.
    EXPECT_LT(low->size(), high->size());
    // Out-of-range qualities are clamped, not refused.
    EXPECT_TRUE(platform::EncodeJpeg(source.get(), 500));
    EXPECT_TRUE(platform::EncodeJpeg(source.get(), -5));
}

TEST(ImagingEncodeTest, JpegDropsTransparencyKeepingStraightColour) {
    // The stored red of 0x80 is premultiplied and stands for 0xFF at half alpha. An encoder that
    // copied the stored bytes would give dark red and miss the expected colour by 127.
    const auto source = testing_support::MakeSolid(16, 16, 0x80800000);  // red at half alpha
    const auto jpeg = platform::EncodeJpeg(source.get(), 95);
    ASSERT_TRUE(jpeg);
    const auto decoded = platform::DecodeImage(*jpeg);
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(testing_support::NearPixel(PixelAt(decoded->surface.get(), 8, 8), 0xFFFF0000, 8));
}

TEST(ImagingEncodeTest, EncodersRefuseWhatIsNotAPixelSurface) {
    // An A8 surface holds alpha only, so there is no colour to encode.
    platform::SurfacePtr a8(cairo_image_surface_create(CAIRO_FORMAT_A8, 4, 4));
    EXPECT_FALSE(platform::EncodeJpeg(a8.get()));
    EXPECT_FALSE(platform::EncodePng(a8.get()));
    EXPECT_FALSE(platform::EncodeJpeg(nullptr));
    EXPECT_FALSE(platform::EncodePng(nullptr));
}

TEST(ImagingScaleTest, ShrinkingAveragesAndKeepsEdges) {
    // A 2-pixel checkerboard shrunk by 2 averages to grey with the good filter.
    platform::SurfacePtr board(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 32, 32));
    cairo_surface_flush(board.get());
    auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(board.get()));
    // Indexing without a stride works because cairo packs rows of 32-bit pixels without gaps.
    // Neighbours alternate, so each 2 x 2 block holds two black and two white pixels with a mean
    // of about 0x80.
    for (int i = 0; i < 32 * 32; ++i) data[i] = ((i % 32 + i / 32) % 2) ? 0xFFFFFFFF : 0xFF000000;
    cairo_surface_mark_dirty(board.get());
    const auto half = platform::ScaleSurface(board.get(), 16, 16);
    ASSERT_TRUE(half);
    EXPECT_TRUE(testing_support::NearPixel(PixelAt(half.get(), 8, 8), 0xFF808080, 8));
    // Edges stay opaque: nothing transparent is sampled from outside.
    EXPECT_EQ(PixelAt(half.get(), 0, 0) >> 24, 0xFFu);
    EXPECT_EQ(PixelAt(half.get(), 15, 15) >> 24, 0xFFu);
}

TEST(ImagingScaleTest, GrowingKeepsQuadrantsAndRejectsBadSizes) {
    const auto source = testing_support::MakeQuadrants(16, 16);
    for (auto quality : {platform::ScaleQuality::Nearest, platform::ScaleQuality::Good, platform::ScaleQuality::Best}) {
        // The factors differ, 3 across and 1.5 down, so each quadrant becomes 24 x 12 and both
        // sample points lie well inside theirs.
        const auto big = platform::ScaleSurface(source.get(), 48, 24, quality);
        ASSERT_TRUE(big);
        EXPECT_EQ(cairo_image_surface_get_width(big.get()), 48);
        EXPECT_TRUE(testing_support::NearPixel(PixelAt(big.get(), 4, 4), testing_support::kQuadrantColors[0], 4));
        EXPECT_TRUE(testing_support::NearPixel(PixelAt(big.get(), 44, 20), testing_support::kQuadrantColors[3], 4));
    }
    EXPECT_FALSE(platform::ScaleSurface(source.get(), 0, 10));
    // Cairo image surfaces go up to 32767 pixels a side.
    EXPECT_FALSE(platform::ScaleSurface(source.get(), 40000, 10));
    EXPECT_FALSE(platform::ScaleSurface(nullptr, 10, 10));
}

}  // namespace
