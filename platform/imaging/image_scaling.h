#pragma once

// Resampling of image surfaces to another size.

#include "platform/imaging/cairo_holders.h"

namespace platform {

enum class ScaleQuality {
    Nearest,  // pixel art and exact copies
    Good,     // cairo's good filter: box-filtered when shrinking
    Best,     // the finest cairo offers, for icons made once
};

// A new ARGB32 surface of width x height showing the whole source; edges
// are not darkened by the transparent outside. Empty when the source is not
// an image surface or the size is not acceptable.
SurfacePtr ScaleSurface(cairo_surface_t* source, int width, int height, ScaleQuality quality = ScaleQuality::Good);

// The cairo filter for a quality.
cairo_filter_t CairoFilterFor(ScaleQuality quality);

}  // namespace platform
