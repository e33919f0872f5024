#pragma once

// Run-length encoded bitmap pixels (BI_RLE8 at 8 bits per pixel, BI_RLE4 at
// 4), which image tools write for palette pictures. The data comes from a
// file, so every run, copy and jump is checked against the picture.

#include <cairo.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace platform {

// Paints the runs, bottom row first, as straight ARGB palette colours into
// a cleared ARGB32 surface of the picture's size; pixels that a jump or an
// end of line passes over stay transparent. Nothing when a run, copy or jump
// passes the picture's bounds or a copy passes the data; data that ends without its end marker keeps
// what was painted. Otherwise whether any pixel was passed over.
std::optional<bool> PaintRlePixels(std::span<const std::uint8_t> data, int bitCount,
                                   const std::array<std::uint32_t, 256>& palette, cairo_surface_t* surface);

}  // namespace platform
