#include "platform/imaging/exif_orientation.h"
#include "platform/imaging/image_decoder.h"
#include "platform/imaging/image_limits.h"
#include "platform/imaging/rotate_flip.h"
#include "support/imaging_samples.h"

#include "platform/imaging/bmp_decoder.h"
#include "platform/imaging/jpeg_encoder.h"
#include "platform/imaging/png_encoder.h"

#include <gtest/gtest.h>

#include <random>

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

// Deterministic mutations of sound files: flipped bits, overwritten words,
// cuts. Whatever decodes must stay inside the size limits; nothing may
// touch memory outside its buffers (the sanitizers watch).
testing_support::Bytes Mutate(const testing_support::Bytes& sound, std::mt19937& random) {
    testing_support::Bytes bytes = sound;
    const auto at = [&] { return std::uniform_int_distribution<std::size_t>(0, bytes.size() - 1)(random); };
    switch (random() % 4) {
    case 0:
        for (int i = 0, n = 1 + random() % 4; i < n; ++i) bytes[at()] ^= static_cast<std::uint8_t>(1u << (random() % 8));
        break;
    case 1: {
        const std::size_t from = at();
        const std::uint8_t fill = (random() % 2) ? 0xFF : 0x00;
        for (std::size_t i = from; i < std::min(bytes.size(), from + 4); ++i) bytes[i] = fill;
        break;
    }
    case 2: bytes.resize(at()); break;
    default: bytes[at()] = static_cast<std::uint8_t>(random()); break;
    }
    return bytes;
}

TEST(ImagingDamagedTest, MutatedFilesNeverBreakTheDecoders) {
    const auto picture = testing_support::MakeQuadrants(24, 16);
    std::vector<testing_support::Bytes> samples = {
        *platform::EncodePng(picture.get()),
        *platform::EncodeJpeg(picture.get(), 80),
        testing_support::ReadDataFile("exif_orientation_6_big_endian.jpg"),
    };
    // An 8-bit palette bitmap file, 4 x 2.
    testing_support::Bytes bmp = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54 + 16, 0, 0, 0, 40, 0, 0, 0, 4, 0, 0, 0,
                                  2, 0, 0, 0, 1, 0, 8, 0};
    bmp.resize(54, 0);
    bmp[46] = 4;  // four palette entries
    for (int i = 0; i < 16; ++i) bmp.push_back(static_cast<std::uint8_t>(i * 16));
    for (int i = 0; i < 8; ++i) bmp.push_back(static_cast<std::uint8_t>(i % 4));
    ASSERT_TRUE(platform::DecodeImage(bmp));
    samples.push_back(bmp);

    std::mt19937 random(20261221);
    for (const auto& sample : samples) {
        for (int round = 0; round < 2000; ++round) {
            auto decoded = platform::DecodeImage(Mutate(sample, random));
            if (!decoded) continue;
            platform::ApplyOrientationProperty(*decoded);
            EXPECT_LE(decoded->Width(), 32767);
            EXPECT_LE(decoded->Height(), 32767);
        }
    }
}

}  // namespace

namespace {

// Both sides within cairo's limit is not enough: past 2^31 bytes of pixels
// a picture is refused before anything is allocated (cairo itself would make
// a 32767 x 32767 surface).
TEST(ImageLimitsTest, PicturesPastTwoGigabytesAreRefusedBeforeAllocation) {
    struct Case {
        std::uint64_t width, height;
        bool acceptable;
    };
    const Case cases[] = {
        {1, 1, true},           {32767, 1, true},        {32768, 1, false},       {1, 32768, false},
        {23170, 23170, true},   {23171, 23171, false},   {32767, 16384, true},    {32767, 16385, false},
        {32767, 32767, false},  {0, 5, false},           {5, 0, false},           {UINT64_MAX, UINT64_MAX, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        EXPECT_EQ(platform::IsAcceptableImageSize(c.width, c.height), c.acceptable);
        if (!c.acceptable) {
            EXPECT_FALSE(platform::CreateImageSurface(c.width, c.height));
        }
    }
}

}  // namespace
