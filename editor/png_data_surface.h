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

// Draws the rows from `top` down of an opaque picture into `band`, an
// RGB24 image surface as wide as the picture and cleared to black: the
// picture's row `top` is the band's first. False stops the encoding.
using PngBandPainter = bool (*)(void* closure, cairo_surface_t* band, int top);

// Writes an opaque width x height picture as RGB PNG with the texts
// without ever holding all of it: `paint` draws it a band of rows at a
// time (a few hundred rows each, some of them drawn twice), on the calling
// thread. The same file as WriteSurfacePng of an RGB24 surface that `paint`
// drew whole at top 0. False, leaving `out` empty, for a size beyond the
// limits or when drawing or encoding fails.
[[nodiscard]] bool WriteBandedPng(int width, int height, PngBandPainter paint, void* closure, const PngTexts& texts,
                                  const PngCompression& compression, std::vector<unsigned char>& out);

}  // namespace CairoEditor
