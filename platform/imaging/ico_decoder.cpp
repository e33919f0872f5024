/*
 * Turns an icon or cursor file into one decoded picture. DecodeIcon checks the signature, reads
 * the directory, ranks its entries against the wanted size and cuts out the chosen entry's bytes.
 * Those go to the PNG decoder or, for a DIB, through DecodeIconDib, which decodes the colour rows
 * and then adds transparency from the pixels' own alpha or from the mask. Each range is checked
 * before its bytes are dereferenced, and that check must stay ahead of the reads it covers.
 */
#include "platform/imaging/ico_decoder.h"

#include "platform/imaging/bmp_decoder.h"
#include "platform/imaging/byte_reader.h"
#include "platform/imaging/pixel_access.h"
#include "platform/imaging/png_decoder.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform {
namespace {

constexpr std::uint64_t kDirectorySize = 6;
constexpr std::uint64_t kEntrySize = 16;

struct Entry {
    int width;
    int height;
    int bitCount;
    std::uint16_t hotspotX;
    std::uint16_t hotspotY;
    std::uint32_t size;
    std::uint32_t offset;
};

std::vector<Entry> ReadEntries(const ByteReader& reader, std::uint16_t count) {
    std::vector<Entry> entries;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t at = kDirectorySize + i * kEntrySize;
        // One entry cut short rejects the whole directory. The check covers all 16 bytes, so the
        // reads below can be dereferenced.
        if (!reader.Has(at, kEntrySize)) return {};
        Entry e;
        // A side is stored in one byte, where 0 stands for 256.
        e.width = *reader.U8(at) ? *reader.U8(at) : 256;
        e.height = *reader.U8(at + 1) ? *reader.U8(at + 1) : 256;
        e.hotspotX = *reader.U16(at + 4);  // planes for icons
        e.hotspotY = *reader.U16(at + 6);  // bit count for icons
        e.bitCount = e.hotspotY;
        e.size = *reader.U32(at + 8);
        e.offset = *reader.U32(at + 12);
        entries.push_back(e);
    }
    return entries;
}

// Ranks entries for a wanted size: exact, then larger (smaller first), then smaller (larger first).
bool Better(const Entry& a, const Entry& b, int width, int height) {
    // For a wanted 32 x 32, a 32 x 32 entry ranks 0, 48 x 48 ranks 1 and 16 x 16 ranks 2; 48 x 16
    // also ranks 2, as one side is too short.
    auto rank = [&](const Entry& e) {
        if (e.width == width && e.height == height) return 0;
        return e.width >= width && e.height >= height ? 1 : 2;
    };
    const int ra = rank(a), rb = rank(b);
    if (ra != rb) return ra < rb;
    if (a.width != b.width) return ra == 2 ? a.width > b.width : a.width < b.width;
    // Strictly greater, so among full equals the entry found first stays chosen.
    return a.bitCount > b.bitCount;
}

// Offsets and strides are in bytes, counted from the start of the DIB.
struct IconLayout {
    std::int32_t width;
    std::int32_t height;  // of the picture: half the header's
    int bitCount;
    std::uint64_t pixelsAt;
    std::uint64_t colourStride;
    std::uint64_t maskAt;
    std::uint64_t maskStride;
};

std::optional<IconLayout> ReadIconLayout(const ByteReader& reader) {
    const auto headerSize = reader.U32(0);
    const auto width = reader.I32(4);
    const auto doubled = reader.I32(8);
    const auto bitCount = reader.U16(14);
    const auto compression = reader.U32(16);
    const auto colorsUsed = reader.U32(32);
    // colorsUsed is the furthest field read, so its presence means the earlier ones are there too.
    // The height counts two equal halves, so an odd one is refused.
    if (!headerSize || *headerSize < 40 || !colorsUsed || *width <= 0 || *doubled <= 0 || *doubled % 2) {
        return std::nullopt;
    }
    IconLayout layout{*width, *doubled / 2, *bitCount, 0, 0, 0, 0};
    // Up to 8 bits, a count of 0 means a full table: 16 colours at 4 bits. Deeper pictures have a
    // table only if the header counts one.
    const std::uint64_t palette = layout.bitCount <= 8 ? (*colorsUsed ? *colorsUsed : 1u << layout.bitCount) : *colorsUsed;
    // Three 4-byte colour masks follow a 40-byte header; longer headers hold them inside.
    const std::uint64_t masks = (*compression == 3 && *headerSize == 40) ? 12 : 0;
    layout.pixelsAt = *headerSize + masks + palette * 4;
    // Rows are padded to 4 bytes: 17 pixels at 24 bits are 408 bits, rounded up to 416, or 52
    // bytes. The mask row below takes 4 bytes.
    layout.colourStride = ((std::uint64_t(layout.bitCount) * layout.width + 31) & ~std::uint64_t{31}) / 8;
    layout.maskStride = ((std::uint64_t(layout.width) + 31) & ~std::uint64_t{31}) / 8;
    layout.maskAt = layout.pixelsAt + layout.colourStride * layout.height;
    return layout;
}

// 32-bit icon pixels carry alpha in their top byte even with BI_RGB.
bool ApplyOwnAlpha(const ByteReader& reader, const IconLayout& layout, cairo_surface_t* surface) {
    if (layout.bitCount != 32 || !reader.Has(layout.pixelsAt, layout.colourStride * layout.height)) return false;
    bool any = false;
    for (std::int32_t y = 0; y < layout.height && !any; ++y) {
        for (std::int32_t x = 0; x < layout.width && !any; ++x)
            any = *reader.U8(layout.pixelsAt + y * layout.colourStride + 4 * x + 3) != 0;
    }
    if (!any) return false;  // an all-zero alpha byte means the mask decides
    for (std::int32_t y = 0; y < layout.height; ++y) {
        auto row = SurfaceRow(surface, y);
        // File rows run bottom-up, so surface row 0 comes from the last one.
        const std::uint64_t rowAt = layout.pixelsAt + (layout.height - 1 - y) * layout.colourStride;
        for (std::int32_t x = 0; x < layout.width; ++x) {
            const std::uint32_t a = *reader.U8(rowAt + 4 * x + 3);
            // The decoded colours are still straight here, while cairo's ARGB32 wants them
            // multiplied by alpha.
            row[x] = PremultiplyArgb(a, (row[x] >> 16) & 0xFF, (row[x] >> 8) & 0xFF, row[x] & 0xFF);
        }
    }
    return true;
}

// The AND mask follows the colour rows: 1 marks a transparent pixel. A
// picture without its mask stays opaque.
void ApplyMask(const ByteReader& reader, const IconLayout& layout, cairo_surface_t* surface) {
    if (!reader.Has(layout.maskAt, layout.maskStride * layout.height)) return;
    for (std::int32_t y = 0; y < layout.height; ++y) {
        auto row = SurfaceRow(surface, y);
        const std::uint64_t rowAt = layout.maskAt + (layout.height - 1 - y) * layout.maskStride;
        for (std::int32_t x = 0; x < layout.width; ++x) {
            // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
            if ((*reader.U8(rowAt + x / 8) >> (7 - x % 8)) & 1) row[x] = 0;
        }
    }
}

// The colour rows as a DIB of their own height, then the transparency.
std::optional<DecodedImage> DecodeIconDib(std::span<const std::uint8_t> dib) {
    const ByteReader reader(dib);
    const auto layout = ReadIconLayout(reader);
    if (!layout) return std::nullopt;
    std::vector<std::uint8_t> patched(dib.begin(), dib.end());
    // The copy's header gets the halved height; otherwise the mask rows would be taken for picture
    // rows.
    std::memcpy(patched.data() + 8, &layout->height, 4);
    auto decoded = DecodeDib(patched);
    if (!decoded) return std::nullopt;
    // Alpha the DIB decoder has already applied wins, and the mask is not read.
    if (decoded->hasAlpha) return decoded;
    cairo_surface_t* surface = decoded->surface.get();
    // cairo needs a flush before its pixels are changed directly, and mark_dirty afterwards.
    cairo_surface_flush(surface);
    if (!ApplyOwnAlpha(reader, *layout, surface)) ApplyMask(reader, *layout, surface);
    cairo_surface_mark_dirty(surface);
    decoded->hasAlpha = true;
    return decoded;
}

}  // namespace

bool HasIconSignature(std::span<const std::uint8_t> bytes) {
    const ByteReader reader(bytes);
    const auto type = reader.U16(2);
    // Type 1 is an icon, 2 a cursor. A missing field compares unequal, so short input gives false.
    return reader.U16(0) == 0 && (type == 1 || type == 2) && reader.U16(4).value_or(0) > 0;
}

std::optional<DecodedIcon> DecodeIcon(std::span<const std::uint8_t> file, int width, int height) {
    if (!HasIconSignature(file)) return std::nullopt;
    const ByteReader reader(file);
    const std::vector<Entry> entries = ReadEntries(reader, *reader.U16(4));
    if (entries.empty()) return std::nullopt;
    const Entry* chosen = &entries.front();
    // Without a positive wanted size, the first entry stays chosen.
    if (width > 0 && height > 0) {
        for (const Entry& e : entries) {
            if (Better(e, *chosen, width, height)) chosen = &e;
        }
    }
    const auto bytes = reader.Bytes(chosen->offset, chosen->size);
    if (bytes.empty()) return std::nullopt;
    auto image = HasPngSignature(bytes) ? DecodePng(bytes) : DecodeIconDib(bytes);
    if (!image) return std::nullopt;
    DecodedIcon icon{std::move(*image), reader.U16(2) == 2, 0, 0};
    // In an icon these two directory fields hold planes and bit count, so the hotspot stays 0.
    if (icon.cursor) {
        icon.hotspotX = chosen->hotspotX;
        icon.hotspotY = chosen->hotspotY;
    }
    return icon;
}

}  // namespace platform
