/*
 * Checks that the Exif orientation of a JPEG is read and applied so that the picture stands
 * upright. The tests insert a hand-made Exif block into an encoded JPEG, decode it, look at the
 * orientation property, then let ApplyOrientationProperty turn the surface and drop the property.
 * Others check the turn pixel by pixel, use a stored picture, and damage the Exif block to see
 * that no orientation is read from it.
 */
#include "platform/imaging/exif_orientation.h"
#include "platform/imaging/image_decoder.h"
#include "platform/imaging/jpeg_encoder.h"
#include "platform/imaging/rotate_flip.h"
#include "support/imaging_samples.h"

#include <gtest/gtest.h>

namespace {

using testing_support::Bytes;
using testing_support::kQuadrantColors;
using testing_support::PixelAt;

// Quadrant indices 0 TL, 1 TR, 2 BL, 3 BR of the source, as they must stand
// after the picture is turned upright: which source quadrant ends up
// top-left, top-right, bottom-left and bottom-right.
struct OrientationCase {
    std::uint16_t orientation;
    // True when the turn is by a quarter, so that width and height change places.
    bool sizesSwap;
    int upright[4];
};

// For orientation 6, a clockwise turn brings the bottom left (2) to the top left, the top left (0)
// to the top right, the bottom right (3) to the bottom left and the top right (1) to the bottom
// right, hence {2, 0, 3, 1}.
constexpr OrientationCase kOrientations[] = {
    {1, false, {0, 1, 2, 3}},  // as stored
    {2, false, {1, 0, 3, 2}},  // mirrored
    {3, false, {3, 2, 1, 0}},  // upside down
    {4, false, {2, 3, 0, 1}},  // upside down mirrored
    {5, true, {0, 2, 1, 3}},   // transposed
    {6, true, {2, 0, 3, 1}},   // turned 90 clockwise to show
    {7, true, {3, 1, 2, 0}},   // transverse
    {8, true, {1, 3, 0, 2}},   // turned 90 counter-clockwise to show
};

void ExpectQuadrants(cairo_surface_t* surface, const int expected[4], int tolerance, const std::string& label) {
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    // The quarter points are the quadrant centres, such as (12, 8) in a 48 x 32 picture, so
    // blurred borders do not matter.
    const int points[4][2] = {{w / 4, h / 4}, {3 * w / 4, h / 4}, {w / 4, 3 * h / 4}, {3 * w / 4, 3 * h / 4}};
    for (int q = 0; q < 4; ++q) {
        EXPECT_TRUE(testing_support::NearPixel(PixelAt(surface, points[q][0], points[q][1]),
                                               kQuadrantColors[expected[q]], tolerance))
            << label << " quadrant " << q << " is " << std::hex << PixelAt(surface, points[q][0], points[q][1]);
    }
}

TEST(ImagingExifTest, EveryOrientationTurnsUprightInBothByteOrders) {
    // The sides differ, so a missing or unwanted swap of width and height shows up.
    const auto source = testing_support::MakeQuadrants(48, 32);
    const auto jpeg = platform::EncodeJpeg(source.get(), 95);
    ASSERT_TRUE(jpeg);
    for (const bool bigEndian : {false, true}) {
        for (const auto& c : kOrientations) {
            const std::string label = "orientation " + std::to_string(c.orientation) + (bigEndian ? " MM" : " II");
            auto decoded = platform::DecodeImage(
                testing_support::InsertApp1(*jpeg, testing_support::MakeExifOrientation(c.orientation, bigEndian)));
            ASSERT_TRUE(decoded) << label;
            // The property is examined before the turn, because applying the orientation removes
            // it.
            const auto* property = decoded->FindProperty(platform::kExifOrientationTag);
            ASSERT_NE(property, nullptr) << label;
            EXPECT_EQ(platform::OrientationValue(*property), c.orientation) << label;

            platform::ApplyOrientationProperty(*decoded);
            // If the tag stayed, a later reader would turn the upright picture a second time.
            EXPECT_EQ(decoded->FindProperty(platform::kExifOrientationTag), nullptr) << label;
            EXPECT_EQ(decoded->Width(), c.sizesSwap ? 32 : 48) << label;
            EXPECT_EQ(decoded->Height(), c.sizesSwap ? 48 : 32) << label;
            ExpectQuadrants(decoded->surface.get(), c.upright, 16, label);
        }
    }
}

TEST(ImagingExifTest, RotateFlipMovesEveryPixelExactly) {
    // 3 x 2 pixels, each its own value, so any misplaced pixel shows.
    platform::SurfacePtr source(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3, 2));
    cairo_surface_flush(source.get());
    auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(source.get()));
    // Cairo gives the stride in bytes; dividing by 4 makes it a step in pixels.
    const int stride = cairo_image_surface_get_stride(source.get()) / 4;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) data[y * stride + x] = 0xFF000000u | (y * 3 + x);
    cairo_surface_mark_dirty(source.get());

    // Orientation 6 (Rotate90FlipNone): the left column, bottom to top, becomes the top row.
    auto turned = platform::RotateFlipSurface(source.get(), platform::RotateFlipForOrientation(6));
    ASSERT_TRUE(turned);
    ASSERT_EQ(cairo_image_surface_get_width(turned.get()), 2);
    // The rows 0 1 2 and 3 4 5 turn into 3 0, 4 1 and 5 2.
    EXPECT_EQ(PixelAt(turned.get(), 0, 0), 0xFF000003u);
    EXPECT_EQ(PixelAt(turned.get(), 1, 0), 0xFF000000u);
    EXPECT_EQ(PixelAt(turned.get(), 0, 2), 0xFF000005u);
    // Orientation 5 (Rotate90FlipX) is the transpose: (x, y) goes to (y, x).
    auto transposed = platform::RotateFlipSurface(source.get(), platform::RotateFlipForOrientation(5));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(PixelAt(transposed.get(), y, x), 0xFF000000u | (y * 3 + x));
}

TEST(ImagingExifTest, PropertiesOfAnotherTypeAreLeftAlone) {
    const auto source = testing_support::MakeQuadrants(16, 16);
    const auto jpeg = platform::EncodeJpeg(source.get(), 90);
    auto decoded = platform::DecodeImage(
        testing_support::InsertApp1(*jpeg, testing_support::MakeExifOrientation(6, false, platform::kTiffTypeLong)));
    ASSERT_TRUE(decoded);
    const auto* property = decoded->FindProperty(platform::kExifOrientationTag);
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(property->type, platform::kTiffTypeLong);
    platform::ApplyOrientationProperty(*decoded);
    // An orientation stored as LONG instead of SHORT is not applied. It must also stay in place,
    // so the picture and its properties still agree.
    EXPECT_NE(decoded->FindProperty(platform::kExifOrientationTag), nullptr);
    ExpectQuadrants(decoded->surface.get(), kOrientations[0].upright, 16, "untouched");
}

TEST(ImagingExifTest, OrientationFixtureFromFile) {
    auto decoded = platform::DecodeImage(testing_support::ReadDataFile("exif_orientation_6_big_endian.jpg"));
    ASSERT_TRUE(decoded);
    platform::ApplyOrientationProperty(*decoded);
    ASSERT_EQ(decoded->Width(), 8);
    ASSERT_EQ(decoded->Height(), 16);
    // Red was the left half; turned clockwise it is the top half.
    EXPECT_TRUE(testing_support::NearPixel(PixelAt(decoded->surface.get(), 4, 3), 0xFFFF0000, 24));
    EXPECT_TRUE(testing_support::NearPixel(PixelAt(decoded->surface.get(), 4, 12), 0xFF0000FF, 24));
}

TEST(ImagingExifTest, DamagedBlocksGiveNoOrientation) {
    const Bytes good = testing_support::MakeExifOrientation(3, false);
    ASSERT_TRUE(platform::ReadExifOrientation(good));
    struct Damage {
        const char* what;
        std::size_t at;
        std::uint8_t value;
    };
    // The block is little-endian, so each changed byte is the low one of its field. The entry
    // count becomes 32, far more than the block holds, and a count of 16 two-byte values no longer
    // fits the entry's four-byte value field.
    const Damage damages[] = {
        {"not Exif", 0, 'X'},
        {"byte order", 6, 'X'},
        {"magic", 8, 43},
        {"IFD0 past end", 10, 0xF0},
        {"entry count past end", 14, 0x20},
        {"value count past end", 20, 0x10},
    };
    for (const auto& d : damages) {
        Bytes damaged = good;
        damaged[d.at] = d.value;
        EXPECT_FALSE(platform::ReadExifOrientation(damaged)) << d.what;
    }
    // Each shorter prefix must be refused. The loop leaves out cuts that lose only the last four
    // bytes, since a TIFF directory ends with the offset of the next one, which the orientation
    // does not need.
    for (std::size_t cut = 0; cut < good.size() - 4; ++cut) {
        EXPECT_FALSE(platform::ReadExifOrientation(Bytes(good.begin(), good.begin() + cut))) << "cut at " << cut;
    }
}

}  // namespace
