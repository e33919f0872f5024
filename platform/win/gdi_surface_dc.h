#pragma once

// Device contexts over a cairo surface, for the window layer (painting,
// window DCs) and for printing. The DC takes its own reference to the
// surface; drawing through it lands on the surface at once.

#include "platform/win/gdi_device_caps.h"
#include "platform/win/types.h"

#include <cairo.h>

namespace platform {

// origin: where logical (0, 0) lies on the surface; clip: the part of the
// surface the DC may draw on, in surface pixels (cut to the surface for
// image surfaces). Null for a null or failed surface.
HDC CreateSurfaceDC(cairo_surface_t* surface, POINT origin, const RECT& clip);

// FALSE (ERROR_INVALID_HANDLE) for a stale DC. Objects selected into it are
// released; the surface reference is dropped.
BOOL DeleteSurfaceDC(HDC dc);

// Limits drawing further to a region in surface pixels (a window's update
// region for BeginPaint); null lifts the limit. The region is copied.
// GetClipBox reports the result; the program's own clip region
// (SelectClipRgn) stays separate, as the system region does on Windows.
BOOL SetSurfaceDCVisibleRegion(HDC dc, HRGN region);

// What GetDeviceCaps reports for this DC (density, printer page sizes);
// FALSE (ERROR_INVALID_PARAMETER) for a density below 1.
BOOL SetSurfaceDCDeviceCaps(HDC dc, const DeviceCaps& caps);

}  // namespace platform
