/*
 * Builds icon and cursor files in memory, byte by byte, and checks what DecodeIcon makes of them.
 * PngPicture and DibPicture supply the picture data in the two forms an entry can hold, and
 * MakeIconFile puts the directory in front. The tests then cover the choice of size, transparency
 * from mask or alpha, cursor hot spots, and files damaged at known byte positions. Those positions
 * follow from the layout: a 6-byte header, 16 bytes per entry, then the data.
 */
#include "platform/imaging/ico_decoder.h"
#include "platform/imaging/png_encoder.h"
#include "support/imaging_samples.h"

#include <gtest/gtest.h>

namespace {

using testing_support::Bytes;
using testing_support::PixelAt;

// Byte by byte: GCC 12 misreads a small initializer-list insert at -O2 (stringop-overflow).
void Put16(Bytes& b, std::uint16_t v) {
    // Low byte first, as the format stores its numbers: 0x1234 becomes 34 12.
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
void Put32(Bytes& b, std::uint32_t v) {
    Put16(b, std::uint16_t(v));
    Put16(b, std::uint16_t(v >> 16));
}

// The size here is the visible one; a DIB's own header, inside data, states twice the height.
struct Picture {
    int width, height, bitCount;
    Bytes data;
    std::uint16_t hotspotX = 0, hotspotY = 0;
};

Bytes MakeIconFile(const std::vector<Picture>& pictures, bool cursor = false) {
    Bytes b;
    Put16(b, 0);
    Put16(b, cursor ? 2 : 1);
    Put16(b, std::uint16_t(pictures.size()));
    // Data begins right after the directory: with three pictures the first offset is 6 + 3 * 16 =
    // 54. The offsets hold only while the data is appended in the same order as the entries.
    std::uint32_t offset = 6 + 16 * std::uint32_t(pictures.size());
    for (const auto& p : pictures) {
        // A side of 256 does not fit into one byte, and the format writes it as 0.
        b.push_back(std::uint8_t(p.width == 256 ? 0 : p.width));
        b.push_back(std::uint8_t(p.height == 256 ? 0 : p.height));
        b.push_back(0);
        b.push_back(0);
        // The same two fields hold planes and bit count in an icon but the hot spot in a cursor.
        Put16(b, cursor ? p.hotspotX : 1);
        Put16(b, cursor ? p.hotspotY : std::uint16_t(p.bitCount));
        Put32(b, std::uint32_t(p.data.size()));
        Put32(b, offset);
        offset += std::uint32_t(p.data.size());
    }
    for (const auto& p : pictures) b.insert(b.end(), p.data.begin(), p.data.end());
    return b;
}

Picture PngPicture(int size) {
    return {size, size, 32, *platform::EncodePng(testing_support::MakeSolid(size, size, 0xFF00FF00).get())};
}

// A 4 x 4 DIB with doubled height: colour rows bottom-up, then the AND mask.
Picture DibPicture(int bitCount, std::uint32_t pixel, bool maskTopLeft) {
    Bytes b;
    Put32(b, 40);
    Put32(b, 4);
    // Four colour rows plus four mask rows. The six zeros further down fill the header up to its
    // 40 bytes.
    Put32(b, 8);
    Put16(b, 1);
    Put16(b, std::uint16_t(bitCount));
    for (int i = 0; i < 6; ++i) Put32(b, 0);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Lowest byte first gives blue, green, red and, at 32 bits, alpha: 0x123456 is stored
            // as 56 34 12.
            for (int k = 0; k < bitCount / 8; ++k) b.push_back(std::uint8_t(pixel >> (8 * k)));
        }
        while (b.size() % 4) b.push_back(0);
    }
    // A mask row takes 4 bytes, and the top bit of its first byte is the leftmost pixel. Written
    // low byte first, 0x80 lands in that byte.
    for (int y = 0; y < 4; ++y) Put32(b, (maskTopLeft && y == 3) ? 0x80 : 0);  // stored last: the top row
    return {4, 4, bitCount, b};
}

TEST(ImagingIconTest, PicksTheSizeThatSuits) {
    const Bytes file = MakeIconFile({PngPicture(16), PngPicture(32), PngPicture(48)});
    const struct {
        int want;
        int got;
    } cases[] = {{32, 32}, {24, 32}, {16, 16}, {64, 48}, {0, 16}};
    for (const auto& c : cases) {
        const auto icon = platform::DecodeIcon(file, c.want, c.want);
        ASSERT_TRUE(icon) << c.want;
        EXPECT_EQ(icon->image.Width(), c.got) << c.want;
        EXPECT_FALSE(icon->cursor);
    }
    EXPECT_EQ(PixelAt(platform::DecodeIcon(file, 16, 16)->image.surface.get(), 3, 3), 0xFF00FF00u);
}

TEST(ImagingIconTest, MaskMakesPixelsTransparentAndAlphaWinsOverIt) {
    const auto masked = platform::DecodeIcon(MakeIconFile({DibPicture(24, 0x123456, true)}), 4, 4);
    ASSERT_TRUE(masked);
    ASSERT_EQ(masked->image.Height(), 4);
    EXPECT_EQ(PixelAt(masked->image.surface.get(), 0, 0), 0u);
    EXPECT_EQ(PixelAt(masked->image.surface.get(), 1, 0), 0xFF123456u);
    // The bottom left pixel stays opaque, which shows that the mask is read bottom-up like the
    // colours.
    EXPECT_EQ(PixelAt(masked->image.surface.get(), 0, 3), 0xFF123456u);

    const auto ownAlpha = platform::DecodeIcon(MakeIconFile({DibPicture(32, 0x80FF0000, true)}), 4, 4);
    ASSERT_TRUE(ownAlpha);
    // The surface holds premultiplied colour: red 0xFF at alpha 0x80 becomes 0x80.
    EXPECT_EQ(PixelAt(ownAlpha->image.surface.get(), 0, 0), 0x80800000u);  // the mask is not used
}

TEST(ImagingIconTest, CursorsKeepTheirHotSpot) {
    Picture picture = PngPicture(32);
    picture.hotspotX = 13;
    picture.hotspotY = 10;
    const auto cursor = platform::DecodeIcon(MakeIconFile({picture}, true), 32, 32);
    ASSERT_TRUE(cursor);
    EXPECT_TRUE(cursor->cursor);
    EXPECT_EQ(cursor->hotspotX, 13);
    EXPECT_EQ(cursor->hotspotY, 10);
}

TEST(ImagingIconTest, DamagedDirectoriesGiveNothing) {
    Bytes file = MakeIconFile({PngPicture(16)});
    EXPECT_FALSE(platform::DecodeIcon(Bytes(file.begin(), file.begin() + 10), 16, 16));  // entry cut
    Bytes pastEnd = file;
    // The entry's offset field starts at 6 + 12 = 18, so the offset becomes 0xFFFFFF.
    pastEnd[18] = 0xFF, pastEnd[19] = 0xFF, pastEnd[20] = 0xFF;  // offset far past the end
    EXPECT_FALSE(platform::DecodeIcon(pastEnd, 16, 16));
    Bytes manyEntries = file;
    // The count now says 255 entries, a directory of 6 + 255 * 16 = 4086 bytes.
    manyEntries[4] = 0xFF;
    EXPECT_FALSE(platform::DecodeIcon(manyEntries, 16, 16));
    Bytes oddHeight = MakeIconFile({DibPicture(24, 0, false)});
    // The low byte of the DIB's height, 8 bytes into the data. An odd 7 cannot be split into equal
    // colour and mask halves.
    oddHeight[6 + 16 + 8] = 7;
    EXPECT_FALSE(platform::DecodeIcon(oddHeight, 4, 4));
    EXPECT_FALSE(platform::DecodeIcon(Bytes{0, 0, 3, 0, 1, 0}, 16, 16));
    // Cut files are only read safely (the sanitizers watch); some cuts still decode.
    for (std::size_t cut = 0; cut < file.size(); cut += 7) {
        static_cast<void>(platform::DecodeIcon(Bytes(file.begin(), file.begin() + cut), 16, 16));
    }
}

}  // namespace
