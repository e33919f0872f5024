#pragma once

#include <cairo.h>

namespace CairoEditor {

// Replaces every square cell of cellSize pixels (smaller at the right and
// bottom edges) by the average of its red, green and blue bytes, opaque.
// Works on ARGB32 and RGB24 image surfaces in place and marks them dirty;
// answers false and changes nothing for a cell size of 0, a missing or
// broken surface, or another format.
bool PixelateImageSurface(cairo_surface_t* surface, unsigned cellSize);

}  // namespace CairoEditor
