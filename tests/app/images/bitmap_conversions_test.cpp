/*
 * Checks the ways from packed DIBs and GDI bitmaps to PNG bytes and CImage. Pictures are built by
 * hand as a header plus padded rows, copied into a global memory block and converted; PNG results
 * are decoded again to compare size and pixels. Damaged or missing input must leave the output
 * empty or null, even when it held something before. The tests free the global blocks themselves
 * after the conversion.
 */
#include "app/images/bitmap_conversions.h"

#include "app/images/gdi_holders.h"
#include "platform/imaging/image_decoder.h"
#include "platform/win/global_memory.h"
#include "support/headless_fixture.h"
#include "support/imaging_samples.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A packed 24-bit DIB: header, then rows of `fill` (blue, green, red).
Bytes MakeDib24(int width, int height, const BYTE fill[3], std::size_t keepBytes = SIZE_MAX) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    // Rows are padded to whole 32-bit words: a width of 3 needs 72 bits, rounded up to 96, so 12
    // bytes of which 9 are pixels.
    const std::size_t stride = ((24 * static_cast<std::size_t>(width) + 31) & ~std::size_t{31}) / 8;
    // A negative height marks a top-down DIB; the number of rows is its absolute value.
    const std::size_t rows = static_cast<std::size_t>(height < 0 ? -height : height);
    Bytes bytes(sizeof(header) + stride * rows, 0);
    std::memcpy(bytes.data(), &header, sizeof(header));
    for (std::size_t y = 0; y < rows; ++y) {
        for (int x = 0; x < width; ++x) std::memcpy(&bytes[sizeof(header) + y * stride + x * 3], fill, 3);
    }
    if (keepBytes < bytes.size()) bytes.resize(keepBytes);
    return bytes;
}

// The caller frees the block. The copy is skipped for an empty vector, whose data() may be null.
HGLOBAL BlockOf(const Bytes& bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    void* target = GlobalLock(block);
    if (!bytes.empty()) std::memcpy(target, bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
}

class BitmapConversionsTest : public headless::HeadlessTest {};

TEST_F(BitmapConversionsTest, DibBlocksBecomeOpaquePngs) {
    const BYTE orange[3] = {0x20, 0x80, 0xF0};
    struct Case {
        int height;
        const char* what;
    };
    const Case cases[] = {{-100, "top-down"}, {100, "bottom-up"}, {1, "one row"}};
    for (const Case& c : cases) {
        HGLOBAL block = BlockOf(MakeDib24(3, c.height, orange));
        Bytes png;
        DibToPng(block, png);
        GlobalFree(block);
        const auto decoded = platform::DecodeImage(png);
        ASSERT_TRUE(decoded) << c.what;
        EXPECT_EQ(decoded->Width(), 3) << c.what;
        EXPECT_EQ(decoded->Height(), std::abs(c.height)) << c.what;
        // The far corner is read because a wrong stride or a lost row would show there first. The
        // fill bytes 20 80 F0 are blue, green, red, so the ARGB value is F08020 with full alpha.
        EXPECT_EQ(testing_support::PixelAt(decoded->surface.get(), 2, decoded->Height() - 1), 0xFFF08020u) << c.what;
    }
}

TEST_F(BitmapConversionsTest, DibBlocksThatDoNotHoldTheirPicturesGiveNothing) {
    const BYTE grey[3] = {0x80, 0x80, 0x80};
    // 40 header bytes and 100 rows of 12 make 1240 bytes, and the cuts below are measured against
    // that.
    const Bytes whole = MakeDib24(3, -100, grey);
    struct Case {
        Bytes bytes;
        const char* what;
    };
    // Cutting 4 bytes takes the last row's 3 padding bytes and one byte of its last pixel, the
    // smallest loss that touches the picture.
    Case cases[] = {
        {Bytes(whole.begin(), whole.begin() + 40), "header only"},
        {Bytes(whole.begin(), whole.begin() + 44), "header and four bytes"},
        {Bytes(whole.begin(), whole.end() - 4), "last pixel one byte short"},
        {Bytes(whole.begin(), whole.begin() + 40 + 12 * 10), "ten rows of a hundred"},
        {MakeDib24(1, 1, grey), "a huge size claimed"},
        {{}, "empty"},
    };
    // The last case's header claims 40000 x 40000 pixels over the same bytes.
    Case* huge = &cases[4];
    // Only the claimed size grows, written over the width at offset 4 and the height at offset 8.
    // Rows of 120000 bytes times 40000 make 4.8 billion bytes, more than 32 bits can count, so a
    // size check in 32-bit arithmetic would work with a wrapped number.
    huge->bytes.resize(4096);
    const LONG side = 40000;
    std::memcpy(&huge->bytes[4], &side, sizeof(side));
    std::memcpy(&huge->bytes[8], &side, sizeof(side));
    for (const Case& c : cases) {
        HGLOBAL block = BlockOf(c.bytes);
        // Filled beforehand, so an empty result proves that the call cleared it.
        Bytes png{1, 2, 3};
        DibToPng(block, png);
        EXPECT_TRUE(png.empty()) << c.what;
        CImage image;
        DibToImage(block, image);
        EXPECT_TRUE(image.IsNull()) << c.what;
        GlobalFree(block);
    }
    Bytes png;
    DibToPng(nullptr, png);
    EXPECT_TRUE(png.empty());
}

TEST_F(BitmapConversionsTest, BitmapsBecomeTwentyFourBitImagesAndPngs) {
    const BYTE green[3] = {0x10, 0xC0, 0x10};
    GdiObjectHolder bitmap(CreateBitmapFromPackedDib(MakeDib24(5, 7, green)));
    ASSERT_NE(bitmap.Get(), nullptr);
    CImage image;
    CopyBitmapToImage(static_cast<HBITMAP>(bitmap.Get()), image);
    ASSERT_FALSE(image.IsNull());
    EXPECT_EQ(image.GetBPP(), 24);
    EXPECT_EQ(image.GetWidth(), 5);
    EXPECT_EQ(image.GetHeight(), 7);
    // The last pixel of the last row, reached through GetPixelAddress so that the row order in
    // memory doesn't matter.
    const auto* pixel = static_cast<const BYTE*>(image.GetPixelAddress(4, 6));
    EXPECT_EQ(std::memcmp(pixel, green, 3), 0);

    Bytes png;
    BitmapToPng(static_cast<HBITMAP>(bitmap.Get()), png);
    const auto decoded = platform::DecodeImage(png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(testing_support::PixelAt(decoded->surface.get(), 0, 0), 0xFF10C010u);

    // Both outputs still hold the results from above; a null bitmap has to clear them.
    BitmapToPng(nullptr, png);
    EXPECT_TRUE(png.empty());
    CopyBitmapToImage(nullptr, image);
    EXPECT_TRUE(image.IsNull());
}

}  // namespace
