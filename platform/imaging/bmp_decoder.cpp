/*
 * Decodes a bitmap, either a whole file or a packed DIB without the file header, into a cairo
 * surface with premultiplied alpha. DecodeBmp and DecodeDib settle where the header starts and
 * whether a pixel offset is known, then share DecodeAt. That reads the header into a DibLayout,
 * then the palette, then the pixels, and gives up with no result at the first step that fails.
 * Run-length data takes its own path through DecodeRle; other pixels are copied with straight
 * alpha first and premultiplied in a second pass. Many reads dereference their result unchecked,
 * so the length checks must stay ahead of them.
 */
#include "platform/imaging/bmp_decoder.h"

#include "platform/imaging/bmp_rle.h"
#include "platform/imaging/byte_reader.h"
#include "platform/imaging/image_limits.h"
#include "platform/imaging/pixel_access.h"

#include <array>
#include <bit>

namespace platform {
namespace {

constexpr std::uint64_t kFileHeaderSize = 14;
constexpr std::uint64_t kCoreHeaderSize = 12;
constexpr std::uint64_t kInfoHeaderSize = 40;
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::uint32_t kBiAlphaBitfields = 6;

// Turns a colour mask into a shift and a width. For 0x03E0 the lowest set bit is 5 and the highest
// is 9, so shift is 5 and bits is 5. A zero mask keeps bits at 0, which marks the channel as
// absent.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    explicit Channel(std::uint32_t m = 0) : mask(m) {
        if (m == 0) return;
        shift = std::countr_zero(m);
        bits = std::min(32 - shift, 32 - std::countl_zero(m) - shift);
    }
    std::uint32_t Extract(std::uint32_t pixel) const {
        if (bits == 0) return 0;
        const std::uint64_t value = (pixel & mask) >> shift;
        // Wide channels keep their top 8 bits, so 1023 of 10 bits becomes 255. Narrow ones are
        // stretched so that full stays full: of 5 bits, 31 gives 255 and 16 gives 131.
        if (bits >= 8) return static_cast<std::uint32_t>(value >> (bits - 8));
        return static_cast<std::uint32_t>(value * 255 / ((std::uint64_t{1} << bits) - 1));
    }
};

struct DibLayout {
    std::int64_t width = 0;
    // The 64-bit type lets even the lowest 32-bit height be negated without overflow.
    std::int64_t height = 0;  // negative: top-down
    int bitCount = 0;
    std::uint32_t compression = kBiRgb;
    std::uint64_t headerSize = 0;
    std::uint64_t colorsUsed = 0;
    std::uint64_t paletteEntrySize = 4;
    Channel red, green, blue, alpha;
    std::uint64_t maskBytesAfterHeader = 0;  // BI_BITFIELDS with a 40-byte header: 12, or 16 with alpha
};

bool IsSupportedBitCount(int bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Used when the header names no masks: 5 bits per channel at 16 bits per pixel, 8 bits otherwise.
// Palette depths get masks too but never read them.
void SetDefaultMasks(DibLayout& layout) {
    if (layout.bitCount == 16) {
        layout.red = Channel(0x7C00), layout.green = Channel(0x03E0), layout.blue = Channel(0x001F);
    } else {
        layout.red = Channel(0xFF0000), layout.green = Channel(0xFF00), layout.blue = Channel(0xFF);
    }
}

// ReadHeader has already checked that the 12 bytes are there. Both sizes are unsigned 16-bit
// values, so such a picture is always bottom-up, and its palette entries have no fourth byte.
std::optional<DibLayout> ReadCoreHeader(const ByteReader& reader, std::uint64_t at) {
    DibLayout layout;
    layout.headerSize = kCoreHeaderSize;
    layout.width = *reader.U16(at + 4);
    layout.height = *reader.U16(at + 6);
    layout.bitCount = *reader.U16(at + 10);
    layout.paletteEntrySize = 3;
    SetDefaultMasks(layout);
    return layout;
}

// Masks sit in the header from 52 bytes on, right after a 40-byte one.
bool ReadMasks(const ByteReader& reader, std::uint64_t at, DibLayout& layout) {
    const std::uint64_t maskAt = at + kInfoHeaderSize;
    // A header of 56 bytes has room for the fourth mask, as 40 + 16 = 56; a 52-byte one ends after
    // blue.
    const bool withAlpha = layout.compression == kBiAlphaBitfields || layout.headerSize >= 56;
    if (!reader.Has(maskAt, withAlpha ? 16 : 12)) return false;
    layout.red = Channel(*reader.U32(maskAt));
    layout.green = Channel(*reader.U32(maskAt + 4));
    layout.blue = Channel(*reader.U32(maskAt + 8));
    if (withAlpha) layout.alpha = Channel(*reader.U32(maskAt + 12));
    return true;
}

// Needs at least 40 readable bytes at the header, which ReadHeader ensures. The default masks are
// set first and replaced only if the bitmap brings its own.
std::optional<DibLayout> ReadInfoHeader(const ByteReader& reader, std::uint64_t at, std::uint64_t size) {
    DibLayout layout;
    layout.headerSize = size;
    layout.width = *reader.I32(at + 4);
    layout.height = *reader.I32(at + 8);
    layout.bitCount = *reader.U16(at + 14);
    layout.compression = *reader.U32(at + 16);
    layout.colorsUsed = *reader.U32(at + 32);
    SetDefaultMasks(layout);
    const bool bitfields = layout.compression == kBiBitfields || layout.compression == kBiAlphaBitfields;
    if (!bitfields) {
        // A 32-bit BI_RGB pixel's top byte is unused; V4 and V5 headers may still name an alpha mask.
        if (layout.compression == kBiRgb && layout.bitCount == 32 && size >= 108 && reader.Has(at + 52, 4))
            layout.alpha = Channel(*reader.U32(at + 52));
        return layout;
    }
    if (layout.bitCount != 16 && layout.bitCount != 32) return std::nullopt;
    // Masks behind a 40-byte header push the palette and pixels back. Longer headers contain them,
    // so nothing is added.
    if (size == kInfoHeaderSize) layout.maskBytesAfterHeader = layout.compression == kBiAlphaBitfields ? 16 : 12;
    if (!ReadMasks(reader, at, layout)) return std::nullopt;
    return layout;
}

// Run-length encoding comes at its own depth: RLE8 at 8 bits, RLE4 at 4.
bool IsRle(const DibLayout& layout) {
    return (layout.compression == kBiRle8 && layout.bitCount == 8) ||
           (layout.compression == kBiRle4 && layout.bitCount == 4);
}

// The gate for the rest of the decoder: a layout that passes has a supported depth and
// compression, a positive width, a non-zero height and an accepted size. Header sizes from 13 to
// 39 match neither branch and are refused.
std::optional<DibLayout> ReadHeader(const ByteReader& reader, std::uint64_t at) {
    const auto size = reader.U32(at);
    if (!size || !reader.Has(at, *size)) return std::nullopt;
    std::optional<DibLayout> layout;
    if (*size == kCoreHeaderSize) {
        layout = ReadCoreHeader(reader, at);
    } else if (*size >= kInfoHeaderSize) {
        layout = ReadInfoHeader(reader, at, *size);
    }
    if (!layout) return std::nullopt;
    if (!IsSupportedBitCount(layout->bitCount)) return std::nullopt;
    if (layout->compression != kBiRgb && layout->compression != kBiBitfields &&
        layout->compression != kBiAlphaBitfields && !IsRle(*layout))
        return std::nullopt;  // JPEG and PNG payloads are not read here
    // A negative height is valid and means top-down rows, so only zero is refused.
    if (layout->width <= 0 || layout->height == 0) return std::nullopt;
    if (IsRle(*layout) && layout->height < 0) return std::nullopt;  // runs are stored bottom-up only
    const std::uint64_t rows = layout->height < 0 ? -layout->height : layout->height;
    if (!IsAcceptableImageSize(layout->width, rows)) return std::nullopt;
    return layout;
}

std::uint64_t PaletteCapacity(const DibLayout& layout) {
    return layout.bitCount <= 8 ? (std::uint64_t{1} << layout.bitCount) : 0;
}

// The entries stored between header (and masks) and pixels.
std::uint64_t StoredPaletteEntries(const DibLayout& layout) {
    // A count of zero stands for a full table: 16 entries at 4 bits, 256 at 8.
    if (layout.bitCount <= 8) return layout.colorsUsed ? layout.colorsUsed : PaletteCapacity(layout);
    return layout.colorsUsed;  // an optional palette that only helps old displays
}

using Palette = std::array<std::uint32_t, 256>;

// Entries beyond those stored stay opaque black, so a pixel with a high index still has a colour.
// The count read is capped at what the depth can address: with 300 declared at 8 bits, 256 are
// read, though DecodeAt still steps over all 300. Entries are stored blue first, and a fourth byte
// is ignored.
std::optional<Palette> ReadPalette(const ByteReader& reader, std::uint64_t at, const DibLayout& layout) {
    Palette palette{};
    palette.fill(PackArgb(255, 0, 0, 0));
    const std::uint64_t entries = std::min(StoredPaletteEntries(layout), PaletteCapacity(layout));
    if (!reader.Has(at, entries * layout.paletteEntrySize)) return std::nullopt;
    for (std::uint64_t i = 0; i < entries; ++i) {
        const std::uint64_t entry = at + i * layout.paletteEntrySize;
        palette[i] = PackArgb(255, *reader.U8(entry + 2), *reader.U8(entry + 1), *reader.U8(entry));
    }
    return palette;
}

// Rows are padded to a multiple of 4 bytes. Ten pixels at 24 bits need 240 bits, which rounds up
// to 256, or 32 bytes with 2 of padding.
std::uint64_t Stride(const DibLayout& layout) {
    return ((static_cast<std::uint64_t>(layout.bitCount) * layout.width + 31) & ~std::uint64_t{31}) / 8;
}

// Does no bounds check; DecodeAt has verified the pixel data. Packed pixels run from the high bits
// down: at 1 bit, x 3 is bit 4 of its byte, and at 4 bits an even x is the upper half. Wider
// pixels are little-endian.
std::uint32_t ReadPixelBits(const std::uint8_t* row, std::int64_t x, int bitCount) {
    switch (bitCount) {
    case 1: return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4: return (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF;
    case 8: return row[x];
    case 16: return row[2 * x] | (row[2 * x + 1] << 8);
    case 24: return row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16);
    default:
        return row[4 * x] | (row[4 * x + 1] << 8) | (row[4 * x + 2] << 16) |
               (static_cast<std::uint32_t>(row[4 * x + 3]) << 24);
    }
}

// Borrows the layout, palette and pixel bytes, so it must not outlive the DecodeAt call that
// builds it.
struct PixelSource {
    const DibLayout& layout;
    const Palette& palette;
    const std::uint8_t* pixels;
    std::uint64_t stride;
};

// Straight ARGB of one pixel; alpha 255 unless an alpha mask is in use.
std::uint32_t StraightPixel(const PixelSource& source, const std::uint8_t* row, std::int64_t x) {
    const std::uint32_t bits = ReadPixelBits(row, x, source.layout.bitCount);
    // At most 8 bits were read, so the index cannot pass the palette's 256 entries.
    if (source.layout.bitCount <= 8) return source.palette[bits];
    const DibLayout& l = source.layout;
    const std::uint32_t a = l.alpha.bits ? l.alpha.Extract(bits) : 255;
    return PackArgb(a, l.red.Extract(bits), l.green.Extract(bits), l.blue.Extract(bits));
}

// Returns whether any pixel had a non-zero alpha.
bool CopyPixels(const PixelSource& source, cairo_surface_t* surface) {
    const std::int64_t rows = cairo_image_surface_get_height(surface);
    bool anyAlpha = false;
    for (std::int64_t y = 0; y < rows; ++y) {
        // Bottom-up data is flipped: with 3 rows, target row 0 comes from stored row 2.
        const std::int64_t sourceRow = source.layout.height < 0 ? y : rows - 1 - y;
        const std::uint8_t* row = source.pixels + sourceRow * source.stride;
        auto target = SurfaceRow(surface, static_cast<int>(y));
        for (std::int64_t x = 0; x < static_cast<std::int64_t>(target.size()); ++x) {
            target[x] = StraightPixel(source, row, x);
            // Without an alpha mask each pixel counts as 255, so the result means something only
            // together with the mask check in DecodeAt.
            anyAlpha = anyAlpha || (target[x] >> 24) != 0;
        }
    }
    return anyAlpha;
}

// Runs after the copy because only then is it known whether the alpha values count. Premultiplying
// earlier would turn the colours of an all-zero alpha channel to black before they could be made
// opaque.
void FinishAlpha(cairo_surface_t* surface, bool opaque) {
    const int rows = cairo_image_surface_get_height(surface);
    for (int y = 0; y < rows; ++y) {
        for (std::uint32_t& pixel : SurfaceRow(surface, y)) {
            const std::uint32_t a = opaque ? 255 : pixel >> 24;
            pixel = PremultiplyArgb(a, (pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
        }
    }
}

std::optional<DecodedImage> DecodeRle(const ByteReader& reader, std::uint64_t pixelsAt, const DibLayout& layout,
                                      const Palette& palette) {
    // The start must lie within the data, or the subtraction that sizes the run data below would
    // wrap around.
    if (!reader.Has(pixelsAt, 0)) return std::nullopt;
    DecodedImage result;
    result.format = ImageFileFormat::Bmp;
    result.bitsPerPixel = layout.bitCount;
    result.surface = CreateImageSurface(layout.width, layout.height);
    if (!result.surface) return std::nullopt;
    // Cairo requires a flush before its pixels are written directly and mark_dirty afterwards, or
    // it may work from stale contents.
    cairo_surface_flush(result.surface.get());
    const std::optional<bool> passedOver =
        PaintRlePixels(reader.Bytes(pixelsAt, reader.Size() - pixelsAt), layout.bitCount, palette, result.surface.get());
    if (!passedOver) return std::nullopt;
    // Pixels that the runs pass over are left transparent. The rest are
    // opaque palette colours, so nothing needs premultiplying: a few bytes
    // of runs may stand for a very large picture.
    result.hasAlpha = *passedOver;
    cairo_surface_mark_dirty(result.surface.get());
    return result;
}

// pixelOffset: from the start of the header's buffer; nothing = right after the palette.
std::optional<DecodedImage> DecodeAt(const ByteReader& reader, std::uint64_t headerAt,
                                     std::optional<std::uint64_t> pixelOffset) {
    const auto layout = ReadHeader(reader, headerAt);
    if (!layout) return std::nullopt;
    // In a file with a 40-byte header and no masks, the palette starts at 14 + 40 = 54. With 256
    // entries of 4 bytes, the pixels follow at 1078 unless an offset says otherwise.
    const std::uint64_t paletteAt = headerAt + layout->headerSize + layout->maskBytesAfterHeader;
    const auto palette = ReadPalette(reader, paletteAt, *layout);
    if (!palette) return std::nullopt;
    const std::uint64_t pixelsAt =
        pixelOffset.value_or(paletteAt + StoredPaletteEntries(*layout) * layout->paletteEntrySize);
    if (IsRle(*layout)) return DecodeRle(reader, pixelsAt, *layout, *palette);
    const std::uint64_t stride = Stride(*layout);
    const std::uint64_t rows = layout->height < 0 ? -layout->height : layout->height;
    // The last row needs only its pixels, not its padding.
    const std::uint64_t lastRowBytes = (static_cast<std::uint64_t>(layout->bitCount) * layout->width + 7) / 8;
    // The header check guarantees at least one row, so rows - 1 cannot wrap. Two rows of ten
    // 24-bit pixels need 32 + 30 = 62 bytes.
    if (!reader.Has(pixelsAt, (rows - 1) * stride + lastRowBytes)) return std::nullopt;

    DecodedImage result;
    result.format = ImageFileFormat::Bmp;
    result.bitsPerPixel = layout->bitCount;
    result.surface = CreateImageSurface(layout->width, rows);
    if (!result.surface) return std::nullopt;
    cairo_surface_flush(result.surface.get());
    // One byte is requested just to get the start address; the whole extent was checked above.
    const PixelSource source{*layout, *palette, reader.Bytes(pixelsAt, 1).data(), stride};
    const bool anyAlpha = CopyPixels(source, result.surface.get());
    // Writers that fill a declared alpha channel with zeros mean an opaque picture.
    result.hasAlpha = layout->alpha.bits != 0 && anyAlpha;
    // Needed for opaque pictures too, since it sets their alpha to 255 where the file left zeros.
    FinishAlpha(result.surface.get(), !result.hasAlpha);
    cairo_surface_mark_dirty(result.surface.get());
    return result;
}

}  // namespace

bool HasBmpSignature(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
}

std::optional<DecodedImage> DecodeBmp(std::span<const std::uint8_t> fileBytes) {
    if (!HasBmpSignature(fileBytes)) return std::nullopt;
    const ByteReader reader(fileBytes);
    // The pixel offset counts from the start of the file, as do the reader's positions here, so it
    // needs no adjustment.
    const auto offBits = reader.U32(10);
    if (!offBits) return std::nullopt;
    // An offset inside the headers is a writer's mistake: read as a packed DIB then.
    const auto headerSize = reader.U32(kFileHeaderSize);
    std::optional<std::uint64_t> pixelOffset;
    // With a 40-byte header the limit is 54: an offset of 54 or more is used, while 30 is dropped
    // and the pixels are taken to follow the palette.
    if (headerSize && *offBits >= kFileHeaderSize + *headerSize) pixelOffset = *offBits;
    return DecodeAt(reader, kFileHeaderSize, pixelOffset);
}

// There is no file header to give an offset, so the pixels must come straight after the palette.
std::optional<DecodedImage> DecodeDib(std::span<const std::uint8_t> packedDib) {
    const ByteReader reader(packedDib);
    return DecodeAt(reader, 0, std::nullopt);
}

}  // namespace platform
