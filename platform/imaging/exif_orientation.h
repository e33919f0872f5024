#pragma once

// The orientation tag of an EXIF block (the payload of a JPEG APP1 segment
// that starts with "Exif\0\0"): a TIFF header in either byte order and IFD0.

#include "platform/imaging/decoded_image.h"

#include <cstdint>
#include <optional>
#include <span>

namespace platform {

// The orientation property of IFD0, or nothing when the block is not EXIF,
// is damaged, or has no such tag. Only IFD0 is read, so chains of IFDs,
// looping or not, cost nothing.
[[nodiscard]] std::optional<ImageProperty> ReadExifOrientation(std::span<const std::uint8_t> app1Payload);

// The value of an orientation property of type SHORT, or nothing.
std::optional<std::uint16_t> OrientationValue(const ImageProperty& property);

}  // namespace platform
