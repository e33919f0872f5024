#pragma once

// Drawing image surfaces onto device contexts.

#include "platform/imaging/cairo_holders.h"
#include "platform/imaging/image_scaling.h"
#include "platform/win/types.h"

namespace platform {

// A cairo context on what the DC draws on, with user (0, 0) at the DC's
// logical origin (its viewport and window origins). Empty for a stale DC.
ContextPtr CreateContextForDC(HDC dc);

// Draws the whole image into the destination rectangle (logical
// coordinates), scaled with the quality and composited over what is there.
// False for a stale DC, a surface that is not an image or an empty rectangle.
[[nodiscard]] bool DrawSurfaceToDC(HDC dc, cairo_surface_t* image, const RECT& destination,
                                   ScaleQuality quality = ScaleQuality::Good);

}  // namespace platform
