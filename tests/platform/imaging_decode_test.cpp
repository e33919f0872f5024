/*
 * Feeds encoded pictures to the decoders and compares the resulting pixels, format and alpha flag
 * with known values. PNG and JPEG input comes from the project's encoders or straight from
 * libjpeg, while bitmaps are assembled byte by byte: a DibSpec goes through MakeDib, and
 * WithFileHeader puts the file header in front when a whole file is needed. Bare bitmaps go to
 * DecodeDib, complete files to DecodeImage or DecodeBmp. The rejection tests start from a valid
 * bitmap and damage one thing at a time.
 */
#include "platform/imaging/bmp_decoder.h"
#include "platform/imaging/image_decoder.h"
#include "platform/imaging/jpeg_encoder.h"
#include "platform/imaging/png_encoder.h"
#include "support/imaging_samples.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace {

using testing_support::Bytes;
using testing_support::PixelAt;

TEST(ImagingDecodeTest, PngKeepsPixelsAndTransparencyExactly) {
    auto surface = testing_support::MakeQuadrants(8, 6);
    // One half-transparent red pixel, premultiplied.
    cairo_surface_flush(surface.get());
    reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface.get()))[0] = 0x80800000;
    // The pixel was written behind cairo's back, so cairo has to be told before anything reads the
    // surface through it.
    cairo_surface_mark_dirty(surface.get());
    const auto png = platform::EncodePng(surface.get());
    ASSERT_TRUE(png);

    const auto decoded = platform::DecodeImage(*png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->format, platform::ImageFileFormat::Png);
    EXPECT_TRUE(decoded->hasAlpha);
    ASSERT_EQ(decoded->Width(), 8);
    ASSERT_EQ(decoded->Height(), 6);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            // PNG stores straight colour, so the red of pixel (0, 0) goes from 0x80 to 0xFF when
            // written and back to 0x80 when read. Exact equality therefore also covers both alpha
            // conversions.
            EXPECT_EQ(PixelAt(decoded->surface.get(), x, y), PixelAt(surface.get(), x, y)) << x << "," << y;
        }
    }
}

TEST(ImagingDecodeTest, PngWithoutAlphaChannelIsOpaque) {
    platform::SurfacePtr rgb(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 4, 4));
    platform::ContextPtr context(cairo_create(rgb.get()));
    cairo_set_source_rgb(context.get(), 0, 0, 1);
    cairo_paint(context.get());
    const auto png = platform::EncodePng(rgb.get());
    ASSERT_TRUE(png);
    const auto decoded = platform::DecodeImage(*png);
    ASSERT_TRUE(decoded);
    EXPECT_FALSE(decoded->hasAlpha);
    // The file has no alpha channel, yet the decoded pixel must carry a full alpha byte.
    EXPECT_EQ(PixelAt(decoded->surface.get(), 3, 3), 0xFF0000FFu);
}

TEST(ImagingDecodeTest, JpegDecodesOpaqueColoursWithinTolerance) {
    auto surface = testing_support::MakeQuadrants(32, 32);
    const auto jpeg = platform::EncodeJpeg(surface.get(), 95);
    ASSERT_TRUE(jpeg);
    const auto decoded = platform::DecodeImage(*jpeg);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->format, platform::ImageFileFormat::Jpeg);
    EXPECT_FALSE(decoded->hasAlpha);
    EXPECT_TRUE(decoded->properties.empty());
    const int centres[4][2] = {{8, 8}, {24, 8}, {8, 24}, {24, 24}};
    for (int q = 0; q < 4; ++q) {
        // Each sample lies in the middle of a 16 x 16 quadrant, away from the borders where lossy
        // compression mixes neighbouring colours.
        EXPECT_TRUE(testing_support::NearPixel(PixelAt(decoded->surface.get(), centres[q][0], centres[q][1]),
                                               testing_support::kQuadrantColors[q], 12))
            << "quadrant " << q;
    }
}

// A JPEG written straight through libjpeg with the given components per
// pixel (1 grey, 4 CMYK with an Adobe marker), every pixel the same value.
Bytes EncodeRawJpeg(int components, const std::uint8_t* pixel) {
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    // The standard libjpeg handler ends the process on a fatal error, so no return path for
    // failures is needed here.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // Starting from a null pointer makes libjpeg allocate the buffer. The pointer and size are
    // final only after jpeg_finish_compress, and jpeg_destroy_compress does not free the buffer,
    // so it is copied and then freed below.
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = 16;
    info.image_height = 16;
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_CMYK;
    // The defaults depend on in_color_space, so that is set first. They also overwrite the marker
    // flag and the quality tables, so those settings must follow.
    jpeg_set_defaults(&info);
    info.write_Adobe_marker = components == 4;
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<std::uint8_t> row(16 * components);
    // One row is built by repeating the pixel 16 times and is then passed in again for each
    // scanline.
    for (int x = 0; x < 16; ++x) std::memcpy(row.data() + x * components, pixel, components);
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes bytes(out, out + size);
    std::free(out);
    return bytes;
}

TEST(ImagingDecodeTest, GreyAndCmykJpegsBecomeRgb) {
    const std::uint8_t grey[] = {0x80};
    const auto greyImage = platform::DecodeImage(EncodeRawJpeg(1, grey));
    ASSERT_TRUE(greyImage);
    // The reported depth is that of the file, 8 bits for one grey component, although the pixel is
    // read back as 32-bit colour.
    EXPECT_EQ(greyImage->bitsPerPixel, 8);
    EXPECT_TRUE(testing_support::NearPixel(PixelAt(greyImage->surface.get(), 8, 8), 0xFF808080, 2));

    // Adobe writers store ink inverted: 255 means none. Full cyan and no other ink is (0, 255, 255).
    const std::uint8_t cyan[] = {0, 255, 255, 255};
    const auto cmykImage = platform::DecodeImage(EncodeRawJpeg(4, cyan));
    ASSERT_TRUE(cmykImage);
    EXPECT_TRUE(testing_support::NearPixel(PixelAt(cmykImage->surface.get(), 8, 8), 0xFF00FFFF, 4));
}

TEST(ImagingDecodeTest, UnknownBytesDecodeToNothing) {
    EXPECT_FALSE(platform::DecodeImage(Bytes{}));
    EXPECT_FALSE(platform::DecodeImage(Bytes{'G', 'I', 'F', '8', '9', 'a'}));
    // Detection needs no more than the two signature bytes, far too few for a picture.
    EXPECT_EQ(platform::DetectImageFormat(Bytes{'B', 'M'}), platform::ImageFileFormat::Bmp);
}

// --- Windows bitmaps, built byte by byte ---

void Put16(Bytes& b, std::uint16_t v) { b.insert(b.end(), {std::uint8_t(v), std::uint8_t(v >> 8)}); }
// The low half goes first, so 0x11223344 is appended as 44 33 22 11, the byte order of Windows
// bitmaps.
void Put32(Bytes& b, std::uint32_t v) {
    Put16(b, std::uint16_t(v));
    Put16(b, std::uint16_t(v >> 16));
}

// Plain description of a bitmap for MakeDib. Nothing in it is checked, so a test can describe a
// header, palette and rows that do not agree with each other.
struct DibSpec {
    int width;
    int height;  // negative: top-down
    int bitCount;
    std::uint32_t compression = 0;
    std::uint32_t headerSize = 40;
    std::vector<std::uint32_t> masks;    // after a 40-byte header, or in a V4/V5 header
    std::vector<std::uint32_t> palette;  // 0x00RRGGBB
    std::vector<Bytes> rows;             // in stored order, unpadded
};

// Appends header, masks, palette and padded rows in file order. The buffer starts out empty, so
// offsets in the result count from the header's first byte: width at 4, height at 8, bit count at
// 14, compression at 16.
Bytes MakeDib(const DibSpec& spec) {
    Bytes b;
    Put32(b, spec.headerSize);
    Put32(b, std::uint32_t(spec.width));
    Put32(b, std::uint32_t(spec.height));
    Put16(b, 1);
    Put16(b, std::uint16_t(spec.bitCount));
    Put32(b, spec.compression);
    // An image size of zero is allowed for uncompressed bitmaps.
    Put32(b, 0);
    Put32(b, 2835);
    Put32(b, 2835);
    // The count is the real number of entries, even when it exceeds what the bit depth can index.
    // Zero means the default for that depth.
    Put32(b, std::uint32_t(spec.palette.size()));
    Put32(b, 0);
    if (spec.headerSize > 40) {
        // Longer headers hold the four masks inside themselves, at bytes 40 to 55, and missing
        // masks are written as zero. The resize then fills the header to its stated size, 68 more
        // bytes for a 124-byte one.
        for (std::size_t i = 0; i < 4; ++i) Put32(b, i < spec.masks.size() ? spec.masks[i] : 0);
        b.resize(spec.headerSize, 0);
    } else {
        for (auto mask : spec.masks) Put32(b, mask);
    }
    for (auto colour : spec.palette) Put32(b, colour);
    // Rows are rounded up to whole 32-bit units. Two pixels at 24 bits are 48 bits, which become
    // 64, so a row takes 8 bytes and 2 of them are padding; nine pixels at 1 bit take 4 bytes.
    const std::size_t stride = ((std::size_t(spec.bitCount) * spec.width + 31) & ~std::size_t(31)) / 8;
    for (const auto& row : spec.rows) {
        Bytes padded = row;
        padded.resize(stride, 0);
        b.insert(b.end(), padded.begin(), padded.end());
    }
    return b;
}

// Puts the 14-byte file header in front. pixelOffset counts from the start of the file, so it has
// to include those 14 bytes, and it is written unchecked so that a test can pass a bad one.
Bytes WithFileHeader(const Bytes& dib, std::uint32_t pixelOffset) {
    Bytes b = {'B', 'M'};
    Put32(b, std::uint32_t(14 + dib.size()));
    Put32(b, 0);
    Put32(b, pixelOffset);
    b.insert(b.end(), dib.begin(), dib.end());
    return b;
}

// One bitmap and the pixels expected in three of its corners, enough to reveal rows or columns in
// the wrong order. The name becomes part of the test name, so it must be unique and use only
// letters, digits and underscores.
struct BmpCase {
    const char* name;
    DibSpec spec;
    std::uint32_t topLeft, topRight, bottomLeft;  // expected, premultiplied
    bool hasAlpha;
};

// Runs each bitmap layout through the same checks. Two cases belong together: when every alpha
// byte is zero the picture counts as opaque, but when another pixel has alpha, a zero means
// transparent.
class BmpDecodeTest : public testing::TestWithParam<BmpCase> {};

TEST_P(BmpDecodeTest, PixelsLandWhereTheHeaderSays) {
    const BmpCase& c = GetParam();
    const auto decoded = platform::DecodeDib(MakeDib(c.spec));
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->Width(), c.spec.width);
    ASSERT_EQ(decoded->Height(), std::abs(c.spec.height));
    EXPECT_EQ(PixelAt(decoded->surface.get(), 0, 0), c.topLeft);
    // In palette_4 the top row 0x12 0x00 holds the indices 1, 2, 0, high half of each byte first,
    // so the top left is red and the top right black. With a width of 1 both checks read the same
    // pixel.
    EXPECT_EQ(PixelAt(decoded->surface.get(), c.spec.width - 1, 0), c.topRight);
    EXPECT_EQ(PixelAt(decoded->surface.get(), 0, std::abs(c.spec.height) - 1), c.bottomLeft);
    EXPECT_EQ(decoded->hasAlpha, c.hasAlpha);
}

// Rows are given in stored order: bottom row first unless the height is negative.
INSTANTIATE_TEST_SUITE_P(
    Formats, BmpDecodeTest,
    testing::Values(
        BmpCase{"bottom_up_24", {2, 2, 24, 0, 40, {}, {}, {{0, 0, 255, 0, 255, 0}, {255, 0, 0, 255, 255, 255}}},
                0xFF0000FF, 0xFFFFFFFF, 0xFFFF0000, false},
        BmpCase{"top_down_24", {2, -2, 24, 0, 40, {}, {}, {{255, 0, 0, 255, 255, 255}, {0, 0, 255, 0, 255, 0}}},
                0xFF0000FF, 0xFFFFFFFF, 0xFFFF0000, false},
        BmpCase{"rgb_32_ignores_top_byte", {2, -1, 32, 0, 40, {}, {}, {{1, 2, 3, 0, 4, 5, 6, 0}}},
                0xFF030201, 0xFF060504, 0xFF030201, false},
        BmpCase{"v5_bitfields_alpha",
                {2, -2, 32, 3, 124, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {},
                 {{0, 0, 255, 128, 0, 0, 0, 0}, {255, 255, 255, 255, 0, 0, 0, 0}}},
                0x80800000, 0x00000000, 0xFFFFFFFF, true},
        BmpCase{"v5_zero_alpha_is_opaque",
                {1, 1, 32, 3, 124, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {}, {{10, 20, 30, 0}}},
                0xFF1E140A, 0xFF1E140A, 0xFF1E140A, false},
        BmpCase{"bitfields_565_masks_after_header",
                {2, -1, 16, 3, 40, {0xF800, 0x07E0, 0x001F}, {}, {{0x00, 0xF8, 0x1F, 0x00}}},
                0xFFFF0000, 0xFF0000FF, 0xFFFF0000, false},
        BmpCase{"alpha_bitfields_masks_after_header",
                {1, -1, 32, 6, 40, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {}, {{0, 0, 255, 255}}},
                0xFFFF0000, 0xFFFF0000, 0xFFFF0000, true},
        BmpCase{"rgb_555", {1, 1, 16, 0, 40, {}, {}, {{0xE0, 0x03}}}, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00, false},
        BmpCase{"palette_8", {3, 1, 8, 0, 40, {}, {0x112233, 0x445566}, {{1, 0, 1}}},
                0xFF445566, 0xFF445566, 0xFF445566, false},
        BmpCase{"palette_4", {3, -2, 4, 0, 40, {}, {0x000000, 0xFF0000, 0x00FF00}, {{0x12, 0x00}, {0x21, 0x10}}},
                0xFFFF0000, 0xFF000000, 0xFF00FF00, false},
        BmpCase{"palette_1_full_table", {9, 1, 1, 0, 40, {}, {0xFFFFFF, 0x0000FF}, {{0x80, 0x80}}},
                0xFF0000FF, 0xFF0000FF, 0xFF0000FF, false}),
    [](const testing::TestParamInfo<BmpCase>& info) { return info.param.name; });

TEST(BmpFileTest, FileHeaderOffsetIsHonoured) {
    DibSpec spec{1, 1, 24, 0, 40, {}, {}, {{0x10, 0x20, 0x30}}};
    Bytes dib = MakeDib(spec);
    // Two junk bytes between headers and pixels, as some writers leave.
    dib.insert(dib.begin() + 40, {0xAA, 0xBB});
    // The offset of 56 skips file header, bitmap header and junk. Pixels taken from directly after
    // the headers would be AA BB 10 and give 0xFF10BBAA instead.
    const auto decoded = platform::DecodeImage(WithFileHeader(dib, 14 + 40 + 2));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->format, platform::ImageFileFormat::Bmp);
    EXPECT_EQ(PixelAt(decoded->surface.get(), 0, 0), 0xFF302010u);
}

TEST(BmpFileTest, CoreHeaderWithTriplePalette) {
    Bytes b;
    // The 12-byte core header has 16-bit fields: width 2, height 1, one plane, 8 bits per pixel.
    Put32(b, 12);
    Put16(b, 2);
    Put16(b, 1);
    Put16(b, 1);
    Put16(b, 8);
    b.insert(b.end(), {0, 0, 0, 0xFF, 0x80, 0x00});  // two RGBTRIPLEs
    // A core header has no colour count, so 8 bits means a full table of 256 three-byte entries
    // and the pixels begin at 12 + 768 = 780. Entry 1, stored as FF 80 00 in blue, green, red
    // order, is 0x0080FF.
    b.resize(12 + 256 * 3, 0);
    b.insert(b.end(), {1, 0, 0, 0});
    const auto decoded = platform::DecodeDib(b);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(PixelAt(decoded->surface.get(), 0, 0), 0xFF0080FFu);
    EXPECT_EQ(PixelAt(decoded->surface.get(), 1, 0), 0xFF000000u);
}

// A colour count past what the depth allows: only the entries the depth can
// index are read (the table holds no more), and the pixels start after the
// whole stored palette. A palette that runs past the data is refused.
TEST(BmpFileTest, ColourCountsPastTheDepthAreReadSafely) {
    struct Case {
        int bitCount;
        std::size_t entries;
        Bytes row;
        std::uint32_t expected;
    };
    for (const Case& c : {Case{8, 300, {255, 7}, 0xFF00FFu}, Case{4, 40, {0xF7}, 0xFF00FFu}, Case{1, 5, {0x80}, 0xFF00FFu}}) {
        SCOPED_TRACE(c.bitCount);
        DibSpec spec{2, 1, c.bitCount, 0, 40, {}, std::vector<std::uint32_t>(c.entries, 0x112233), {c.row}};
        // The highest index the depth can express. The first pixel of each row uses it (255, 0xF
        // or a set top bit), so the last usable entry has to be read.
        const std::size_t last = c.bitCount == 8 ? 255 : c.bitCount == 4 ? 15 : 1;
        spec.palette[last] = 0xFF00FF;
        spec.palette.back() = 0x00FF00;  // past what the depth indexes: never used
        const Bytes dib = MakeDib(spec);
        const auto decoded = platform::DecodeDib(dib);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(PixelAt(decoded->surface.get(), 0, 0) & 0xFFFFFF, c.expected);
        // Cut inside the stored palette: the pixels would lie past the end.
        EXPECT_FALSE(platform::DecodeDib(Bytes(dib.begin(), dib.begin() + 40 + 4 * (c.entries - 1))));
    }
}

TEST(BmpFileTest, RejectsWhatDoesNotFit) {
    const DibSpec good{2, 2, 24, 0, 40, {}, {}, {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}}};
    const Bytes dib = MakeDib(good);
    // The unchanged bitmap must decode, otherwise the refusals below would prove nothing.
    ASSERT_TRUE(platform::DecodeDib(dib));

    Bytes headerOnly(dib.begin(), dib.begin() + 40);
    EXPECT_FALSE(platform::DecodeDib(headerOnly));
    // The last row may lack its padding (2 bytes here) but not a pixel byte.
    EXPECT_TRUE(platform::DecodeDib(Bytes(dib.begin(), dib.end() - 2)));
    EXPECT_FALSE(platform::DecodeDib(Bytes(dib.begin(), dib.end() - 3)));

    // Returns a copy with the four bytes at the given offset replaced, so each check changes a
    // single field and the original stays valid.
    auto withField = [&](std::size_t at, std::uint32_t value) {
        Bytes b = dib;
        std::memcpy(b.data() + at, &value, 4);
        return b;
    };
    EXPECT_FALSE(platform::DecodeDib(withField(4, 0)));            // zero width
    EXPECT_FALSE(platform::DecodeDib(withField(4, 0x80000000)));   // negative width
    // The magnitude of this height does not fit an int, so it cannot simply be negated as for
    // other top-down pictures.
    EXPECT_FALSE(platform::DecodeDib(withField(8, 0x80000000)));   // height INT_MIN
    EXPECT_FALSE(platform::DecodeDib(withField(4, 40000)));        // wider than cairo allows
    EXPECT_FALSE(platform::DecodeDib(withField(16, 1)));           // RLE8 at 24 bits
    EXPECT_FALSE(platform::DecodeDib(withField(0, 0xFFFFFFF0)));   // header size past the end
    EXPECT_FALSE(platform::DecodeDib(withField(0, 20)));           // unknown header size
    Bytes badBits = dib;
    // Byte 14 is the low byte of the bit count, which turns 24 into 7, a depth bitmaps do not
    // have.
    badBits[14] = 7;
    EXPECT_FALSE(platform::DecodeDib(badBits));
    // The pixel offset is so close to the 32-bit limit that adding 0x100 to it would wrap to zero,
    // so a careless bounds check could let it pass.
    EXPECT_FALSE(platform::DecodeBmp(WithFileHeader(dib, 0xFFFFFF00)));
}

}  // namespace
