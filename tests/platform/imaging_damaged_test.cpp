#include "platform/imaging/exif_orientation.h"
#include "platform/imaging/image_decoder.h"
#include "platform/imaging/rotate_flip.h"
#include "support/imaging_samples.h"

#include <gtest/gtest.h>

namespace {

// Damaged files kept from the ways outside data can be broken. Each must fail
// cleanly (under the sanitizers: no overflow, no leak) or, where only the
// metadata is broken, still decode.
struct DamagedFile {
    const char* name;
    bool decodes;
};

constexpr DamagedFile kDamagedFiles[] = {
    {"png_truncated_idat.png", false},
    {"png_huge_dimensions.png", false},
    {"png_bad_ihdr_crc.png", false},
    {"jpeg_bad_marker_length.jpg", false},
    {"jpeg_garbage_after_soi.jpg", false},
    {"jpeg_huge_dimensions.jpg", false},
    {"jpeg_zero_height.jpg", false},
    {"jpeg_truncated_header.jpg", false},
    {"bmp_huge_dimensions.bmp", false},
    {"bmp_offset_past_end.bmp", false},
    {"bmp_pixels_truncated.bmp", false},
    {"bmp_palette_count_huge.bmp", false},
    {"bmp_header_truncated.bmp", false},
    {"exif_looping_ifd.jpg", true},
    {"exif_ifd_offset_out_of_range.jpg", true},
    {"exif_entry_count_too_large.jpg", true},
    {"exif_value_offset_out_of_range.jpg", true},
};

TEST(ImagingDamagedTest, EveryDamagedFileFailsCleanlyOrDecodes) {
    for (const auto& file : kDamagedFiles) {
        const auto bytes = testing_support::ReadDataFile(file.name);
        ASSERT_FALSE(bytes.empty()) << file.name << " is missing";
        auto decoded = platform::DecodeImage(bytes);
        EXPECT_EQ(decoded.has_value(), file.decodes) << file.name;
        if (decoded) platform::ApplyOrientationProperty(*decoded);
    }
}

TEST(ImagingDamagedTest, LoopingIfdStillYieldsItsOrientation) {
    const auto decoded = platform::DecodeImage(testing_support::ReadDataFile("exif_looping_ifd.jpg"));
    ASSERT_TRUE(decoded);
    const auto* property = decoded->FindProperty(platform::kExifOrientationTag);
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(platform::OrientationValue(*property), 6);
    for (const char* name : {"exif_ifd_offset_out_of_range.jpg", "exif_entry_count_too_large.jpg",
                             "exif_value_offset_out_of_range.jpg"}) {
        const auto other = platform::DecodeImage(testing_support::ReadDataFile(name));
        ASSERT_TRUE(other) << name;
        EXPECT_EQ(other->FindProperty(platform::kExifOrientationTag), nullptr) << name;
    }
}

TEST(ImagingDamagedTest, EveryPrefixOfSoundFilesIsHandled) {
    // Truncation at every byte: no prefix may crash, and a JPEG cut short of
    // its frame header must not decode.
    const auto jpeg = testing_support::ReadDataFile("exif_orientation_6_big_endian.jpg");
    for (std::size_t cut = 0; cut < jpeg.size(); ++cut) {
        const auto decoded = platform::DecodeImage(std::span(jpeg).first(cut));
        if (cut < 40) {
            EXPECT_FALSE(decoded) << cut;
        }
    }
}

}  // namespace
