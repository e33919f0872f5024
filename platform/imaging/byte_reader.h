#pragma once

// Bounds-checked reads of little- or big-endian integers at offsets in a
// byte buffer. Every read that would pass the end gives nothing.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace platform {

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> data, bool littleEndian = true)
        : data_(data), littleEndian_(littleEndian) {}

    std::size_t Size() const { return data_.size(); }
    // True when count bytes from offset lie inside the buffer (no overflow).
    bool Has(std::uint64_t offset, std::uint64_t count) const {
        return offset <= data_.size() && count <= data_.size() - offset;
    }
    std::optional<std::uint8_t> U8(std::uint64_t offset) const {
        if (!Has(offset, 1)) return std::nullopt;
        return data_[offset];
    }
    std::optional<std::uint16_t> U16(std::uint64_t offset) const {
        if (!Has(offset, 2)) return std::nullopt;
        return static_cast<std::uint16_t>(Combine(offset, 2));
    }
    std::optional<std::uint32_t> U32(std::uint64_t offset) const {
        if (!Has(offset, 4)) return std::nullopt;
        return static_cast<std::uint32_t>(Combine(offset, 4));
    }
    std::optional<std::int32_t> I32(std::uint64_t offset) const {
        auto value = U32(offset);
        if (!value) return std::nullopt;
        return static_cast<std::int32_t>(*value);
    }
    // The bytes from offset on, count of them; empty when they are not all there.
    std::span<const std::uint8_t> Bytes(std::uint64_t offset, std::uint64_t count) const {
        if (!Has(offset, count)) return {};
        return data_.subspan(offset, count);
    }

private:
    std::uint32_t Combine(std::uint64_t offset, int count) const {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i) {
            const int index = littleEndian_ ? count - 1 - i : i;
            value = (value << 8) | data_[offset + index];
        }
        return value;
    }

    std::span<const std::uint8_t> data_;
    bool littleEndian_;
};

}  // namespace platform
