#pragma once

// Conversions between cairo's premultiplied pixels and the memory layouts
// of GDI+ pixel formats.

#include "platform/imaging/gdiplus_types.h"

#include <cstdint>

namespace Gdiplus {

// True for the formats that bitmaps, locks and external memory support.
bool IsSupportedLayout(PixelFormat format);
UINT BytesPerPixel(PixelFormat format);

// One pixel of a cairo surface (opaque marks an RGB24 surface) to the
// bytes of format at out.
void WritePixel(std::uint32_t premultiplied, bool opaque, PixelFormat format, BYTE* out);
// The bytes of one pixel of format to cairo's premultiplied value.
std::uint32_t ReadPixel(const BYTE* in, PixelFormat format);

}  // namespace Gdiplus
