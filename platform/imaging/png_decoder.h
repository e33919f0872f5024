#pragma once

// PNG files (libpng) into premultiplied ARGB32 surfaces.

#include "platform/imaging/decoded_image.h"

#include <cstdint>
#include <optional>
#include <span>

namespace platform {

// Nothing when the bytes are not a complete, sound PNG file of an
// acceptable size (see image_limits.h).
[[nodiscard]] std::optional<DecodedImage> DecodePng(std::span<const std::uint8_t> bytes);

bool HasPngSignature(std::span<const std::uint8_t> bytes);

}  // namespace platform
