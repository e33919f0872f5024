#pragma once

// Quarter turns and mirroring of image surfaces, and the EXIF orientation
// values that ask for them.

#include "platform/imaging/cairo_holders.h"
#include "platform/imaging/decoded_image.h"

#include <cstdint>

namespace platform {

// First a clockwise turn by quarterTurns x 90 degrees, then, with flipX, a
// mirror left to right: GDI+'s RotateFlipType order.
struct RotateFlip {
    int quarterTurns = 0;  // 0 to 3
    bool flipX = false;

    bool IsIdentity() const { return quarterTurns == 0 && !flipX; }
};

// The turn that makes a picture with this EXIF orientation upright; values
// other than 2 to 8 (1 included) need none.
RotateFlip RotateFlipForOrientation(std::uint16_t orientation);

// A new surface of the same format with the pixels moved; empty when the
// source is not an image surface. The identity gives a copy.
SurfacePtr RotateFlipSurface(cairo_surface_t* source, RotateFlip turn);

// Turns a decoded picture upright by its orientation property and removes
// the property; a property that is not a SHORT is left as it is.
void ApplyOrientationProperty(DecodedImage& image);

}  // namespace platform
