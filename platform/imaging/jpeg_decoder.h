#pragma once

// JPEG files (libjpeg-turbo) into opaque ARGB32 surfaces, with the EXIF
// orientation tag kept as a property (not applied).

#include "platform/imaging/decoded_image.h"

#include <cstdint>
#include <optional>
#include <span>

namespace platform {

// Nothing when libjpeg rejects the data or the size is not acceptable.
// Damaged entropy data that libjpeg only warns about still decodes.
[[nodiscard]] std::optional<DecodedImage> DecodeJpeg(std::span<const std::uint8_t> bytes);

bool HasJpegSignature(std::span<const std::uint8_t> bytes);

}  // namespace platform
