#pragma once

// Image files held in memory (PNG in practice; JPEG and BMP too) loaded
// into a CImage. A transparent picture becomes a 32-bit image with straight
// alpha, an opaque one a 24-bit image.

#include "platform/atl/atlimage.h"
#include "platform/win/types.h"

#include <cstdint>
#include <span>

// False, with the image null, for empty bytes or bytes that are not a picture.
[[nodiscard]] bool LoadImageFromBytes(std::span<const std::uint8_t> bytes, CImage& image);
// The same for the bytes of a global memory block (the clipboard's "PNG").
[[nodiscard]] bool GlobalPngToImage(HGLOBAL block, CImage& image);
