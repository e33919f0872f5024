#pragma once

// JPEG files (libjpeg-turbo) from image surfaces.

#include <cairo.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

// The quality that applies when a caller names none.
inline constexpr int kDefaultJpegQuality = 75;

// A complete JPEG file of the surface's colours at quality 0 to 100 (values
// outside are clamped); transparency is dropped, straight colour kept.
// Nothing when the surface is not an ARGB32/RGB24 image or libjpeg fails.
std::optional<std::vector<std::uint8_t>> EncodeJpeg(cairo_surface_t* surface, int quality = kDefaultJpegQuality);

}  // namespace platform
