#pragma once

// A dropped or pasted CImage as the cairo surface the editor inserts.

#include "platform/atl/atlimage.h"

#include <cairo.h>

// A new ARGB32 image surface with the image's pixels (the caller destroys
// it): images with an alpha channel keep their transparency, others are
// opaque. Null for a null image or when no surface can be made.
cairo_surface_t* ImageToViewSurface(const CImage& image);
