/*
 * Finds the orientation tag in an EXIF payload and returns it as a property with its value in
 * native byte order. ReadExifOrientation checks the signature, the TIFF header and the bounds of
 * the whole directory, then hands the first matching entry to ReadEntry. That function validates
 * type, size and position before ReadValue copies the bytes. Offsets in the block count from the
 * TIFF header, not from the start of the payload.
 */
#include "platform/imaging/exif_orientation.h"

#include "platform/imaging/byte_reader.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

constexpr std::uint8_t kExifSignature[] = {'E', 'x', 'i', 'f', 0, 0};
constexpr std::uint64_t kEntrySize = 12;
// A property value larger than this is not an orientation; reading it is pointless.
constexpr std::uint64_t kMaxValueBytes = 64;

// Bytes per element; 0 for an unknown type, which makes ReadEntry reject the entry.
std::uint64_t TypeSize(std::uint16_t type) {
    switch (type) {
    case 1: case 2: case 6: case 7: return 1;  // BYTE, ASCII, SBYTE, UNDEFINED
    case 3: case 8: return 2;                  // SHORT, SSHORT
    case 4: case 9: case 11: return 4;         // LONG, SLONG, FLOAT
    case 5: case 10: case 12: return 8;        // RATIONAL, SRATIONAL, DOUBLE
    default: return 0;
    }
}

// The value bytes in native order for SHORT and LONG, raw for the rest.
std::vector<std::uint8_t> ReadValue(const ByteReader& tiff, std::uint64_t offset, std::uint16_t type,
                                    std::uint32_t count) {
    const std::uint64_t size = TypeSize(type);
    std::vector<std::uint8_t> value;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t at = offset + i * size;
        if (size == 2) {
            // The optional is dereferenced unchecked because ReadEntry has already confirmed that
            // the whole value lies in the block.
            const std::uint16_t v = *tiff.U16(at);
            value.resize(value.size() + 2);
            std::memcpy(value.data() + value.size() - 2, &v, 2);
        } else if (size == 4 && type != 11) {
            const std::uint32_t v = *tiff.U32(at);
            value.resize(value.size() + 4);
            std::memcpy(value.data() + value.size() - 4, &v, 4);
        } else {
            const auto bytes = tiff.Bytes(at, size);
            value.insert(value.end(), bytes.begin(), bytes.end());
        }
    }
    return value;
}

std::optional<ImageProperty> ReadEntry(const ByteReader& tiff, std::uint64_t entry) {
    const auto type = tiff.U16(entry + 2);
    const auto count = tiff.U32(entry + 4);
    if (!type || !count) return std::nullopt;
    // Worked out in 64 bits, so a huge count cannot wrap round to a small size and pass the limit.
    const std::uint64_t size = TypeSize(*type) * *count;
    if (size == 0 || size > kMaxValueBytes) return std::nullopt;
    std::uint64_t valueOffset = entry + 8;  // values of up to 4 bytes sit in the entry
    // Two SHORTs fill 4 bytes and sit in the entry; three need 6, so the field holds their offset
    // instead.
    if (size > 4) {
        const auto pointed = tiff.U32(entry + 8);
        if (!pointed) return std::nullopt;
        valueOffset = *pointed;
    }
    if (!tiff.Has(valueOffset, size)) return std::nullopt;
    ImageProperty property;
    property.id = kExifOrientationTag;
    property.type = *type;
    property.count = *count;
    property.value = ReadValue(tiff, valueOffset, *type, *count);
    return property;
}

}  // namespace

std::optional<ImageProperty> ReadExifOrientation(std::span<const std::uint8_t> payload) {
    if (payload.size() < sizeof kExifSignature) return std::nullopt;
    if (!std::equal(std::begin(kExifSignature), std::end(kExifSignature), payload.begin())) return std::nullopt;
    const auto tiffBytes = payload.subspan(sizeof kExifSignature);
    if (tiffBytes.size() < 8) return std::nullopt;
    bool little;
    if (tiffBytes[0] == 'I' && tiffBytes[1] == 'I') {
        little = true;
    } else if (tiffBytes[0] == 'M' && tiffBytes[1] == 'M') {
        little = false;
    } else {
        return std::nullopt;
    }
    const ByteReader tiff(tiffBytes, little);
    if (tiff.U16(2) != 42) return std::nullopt;
    const auto ifd0 = tiff.U32(4);
    if (!ifd0) return std::nullopt;
    const auto entryCount = tiff.U16(*ifd0);
    if (!entryCount) return std::nullopt;
    // A directory that runs past the block is damaged as a whole.
    if (!tiff.Has(*ifd0 + 2, *entryCount * kEntrySize)) return std::nullopt;
    for (std::uint64_t i = 0; i < *entryCount; ++i) {
        // The directory starts with a 2-byte count: with ifd0 at 8, entry 1 begins at 8 + 2 + 12 =
        // 22.
        const std::uint64_t entry = *ifd0 + 2 + i * kEntrySize;
        // The first match decides; if its entry is damaged, no later one is tried.
        if (tiff.U16(entry) == kExifOrientationTag) return ReadEntry(tiff, entry);
    }
    return std::nullopt;
}

std::optional<std::uint16_t> OrientationValue(const ImageProperty& property) {
    if (property.type != kTiffTypeShort || property.value.size() < 2) return std::nullopt;
    std::uint16_t value;
    // ReadValue left the SHORT in native order, so a plain copy gives the number whatever the
    // file's byte order.
    std::memcpy(&value, property.value.data(), 2);
    return value;
}

}  // namespace platform
