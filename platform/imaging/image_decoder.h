#pragma once

// Decoding of any image file the program opens, by its signature.

#include "platform/imaging/decoded_image.h"

#include <cstdint>
#include <optional>
#include <span>

namespace platform {

ImageFileFormat DetectImageFormat(std::span<const std::uint8_t> bytes);

// PNG, JPEG or BMP; nothing for other or damaged data.
[[nodiscard]] std::optional<DecodedImage> DecodeImage(std::span<const std::uint8_t> bytes);

}  // namespace platform
