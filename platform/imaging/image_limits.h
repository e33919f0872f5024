#pragma once

// Limits on pictures made from outside data. Headers come from files, the
// clipboard and drops; a size is only believed when it fits these.

#include "platform/imaging/cairo_holders.h"

#include <cstdint>

namespace platform {

// cairo's own limit on either side of an image surface.
inline constexpr std::uint64_t kMaxImageSide = 32767;
// Pixel memory of one picture, 4 bytes per pixel.
inline constexpr std::uint64_t kMaxImageBytes = std::uint64_t{1} << 31;

// True when a picture of that size may be allocated: both sides from 1 to
// kMaxImageSide and width x height x 4 no more than kMaxImageBytes.
bool IsAcceptableImageSize(std::uint64_t width, std::uint64_t height);

// A new, cleared ARGB32 (or RGB24) image surface, or empty when the size is
// not acceptable or cairo cannot make it.
SurfacePtr CreateImageSurface(std::uint64_t width, std::uint64_t height,
                              cairo_format_t format = CAIRO_FORMAT_ARGB32);

// True for a valid cairo image surface in ARGB32 or RGB24.
bool IsPixelSurface(cairo_surface_t* surface);

}  // namespace platform
