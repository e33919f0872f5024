#pragma once

// What a blit reads from its source DC, shared by the cairo copies and the
// pixel-by-pixel raster operations.

#include "platform/imaging/cairo_holders.h"
#include "platform/win/gdi_dc_object.h"

#include <cairo.h>

#include <memory>

namespace platform {

// What a blit reads: the source DC's surface, brought up to date, with
// where its device (0, 0) lies and which part of it may be read.
struct BlitSource {
    explicit BlitSource(DeviceContextObject& dc);
    bool IsImage() const { return surface && cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE; }

    std::shared_ptr<BitmapObject> bitmap;
    cairo_surface_t* surface = nullptr;
    POINT origin;
    RECT area;  // surface pixels
    bool monochrome = false;
    COLORREF bkColor = 0xFFFFFF;
};

bool IsMonochromeTarget(const DeviceContextObject& dc);

// A private copy of the source when it is the destination's own surface,
// so that overlapping copies read what was there before; else a reference.
CairoSurfaceHolder SnapshotIfSame(cairo_surface_t* source, cairo_surface_t* target);

// SRCCOPY, SRCPAINT and SRCINVERT pixel by pixel within the destination's
// clip, with the monochrome conversions; destination in device pixels,
// sourcePoint in source surface pixels. FALSE when either side is not an
// image surface (ERROR_NOT_SUPPORTED).
BOOL BlitPixels(DeviceContextObject& target, RECT destination, BlitSource& source, POINT sourcePoint, DWORD rop);

}  // namespace platform
