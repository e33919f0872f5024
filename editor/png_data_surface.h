#pragma once

// Opening a PNG straight into an image surface, and writing one without
// a copy of its rows.
//
// Opening: straight into an image surface for the common pictures:
// 8-bit RGB or RGBA, not interlaced, without transparency key or colour
// management chunks. The rows are decoded into the surface's own memory
// and only rows that hold translucent pixels are premultiplied, so an
// opaque picture costs no more than libpng's decode. The pixels and the
// format are what cairo's PNG reader makes of the same file.

#include "editor/png_raster.h"

#include <cairo.h>

#include <cstddef>
#include <vector>

namespace CairoEditor {

// The new surface (the caller owns it), or null when the file is not one
// of those pictures or can't be decoded: the caller then reads it the
// general way, which also reports the error.
cairo_surface_t* ReadCommonPng(const unsigned char* data, size_t size);

// Writes the pixels of an ARGB32 or RGB24 image surface as PNG with the
// texts: the same file as PngData(surface).Write, but each row is
// converted when the encoder needs it instead of all rows copied first.
// False, leaving `out` empty, for any other surface or when encoding fails.
[[nodiscard]] bool WriteSurfacePng(cairo_surface_t* surface, const PngTexts& texts, const PngCompression& compression,
                                   std::vector<unsigned char>& out);

}  // namespace CairoEditor
