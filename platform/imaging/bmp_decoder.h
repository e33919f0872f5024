#pragma once

// Windows bitmaps: BMP files (BITMAPFILEHEADER first) and packed DIBs (the
// clipboard's CF_DIB and CF_DIBV5 blocks: a header, colour masks or table,
// then the pixels). Headers of 12 (core), 40, 52, 56, 108 and 124 bytes;
// 1, 4, 8, 16, 24 and 32 bits per pixel; BI_RGB, BI_BITFIELDS, BI_RLE8 and
// BI_RLE4 (bottom-up only; pixels the runs pass over are transparent); rows
// bottom-up or, with a negative height, top-down.

#include "platform/imaging/decoded_image.h"

#include <cstdint>
#include <optional>
#include <span>

namespace platform {

// Nothing when a header, offset or size does not fit the bytes, the
// compression is one we do not read, or the size is not acceptable.
[[nodiscard]] std::optional<DecodedImage> DecodeBmp(std::span<const std::uint8_t> fileBytes);
[[nodiscard]] std::optional<DecodedImage> DecodeDib(std::span<const std::uint8_t> packedDib);

bool HasBmpSignature(std::span<const std::uint8_t> bytes);

}  // namespace platform
