#pragma once

// PNG files from image surfaces.

#include <cairo.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

// A complete PNG file: RGBA for an ARGB32 surface, RGB for RGB24. Nothing
// when the surface is not such an image or writing fails.
std::optional<std::vector<std::uint8_t>> EncodePng(cairo_surface_t* surface);

}  // namespace platform
