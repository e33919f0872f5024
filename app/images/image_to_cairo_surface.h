#pragma once

// A CImage as a cairo image surface, the editor's currency.

#include "platform/atl/atlimage.h"
#include "platform/imaging/cairo_holders.h"

// A new ARGB32 surface with the image's pixels: an image with an alpha
// channel keeps its transparency (premultiplied, as cairo holds it), any
// other image is opaque. Null for a null or stale image or when the surface
// can't be made.
platform::SurfacePtr ImageToCairoSurface(const CImage& image);
