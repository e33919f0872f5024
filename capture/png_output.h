#pragma once

// PNG bytes of a captured picture: the hand-over format to the editor, the
// clipboard and files.

#include "capture/picture.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Screenshot {

// A complete PNG file; empty for a null picture or when encoding fails.
// A picture with alpha keeps it, others are written opaque.
std::vector<std::uint8_t> EncodeImageToPng(const Picture& picture);

// Decodes image bytes (PNG, JPEG, BMP) into a 32-bit picture with alpha.
// False, leaving the picture alone, for empty or undecodable bytes.
[[nodiscard]] bool LoadImageFromBytes(std::span<const std::uint8_t> bytes, Picture& picture);

}  // namespace Screenshot
