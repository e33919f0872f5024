#pragma once

// Cairo surfaces that draw on what a DC or a bitmap draws on, where a
// Windows program would make cairo's Windows surfaces:
//   cairo_win32_surface_create (hdc)              -> CreateCairoSurfaceForDC
//   cairo_win32_surface_create_with_format        -> CreateCairoSurfaceForDCWithFormat
//   cairo_win32_surface_create_with_dib           -> CreateCairoDibSurface
//   cairo_win32_surface_get_dc                    -> GetCairoSurfaceDC
//   cairo_win32_surface_get_image                 -> the surface itself (an image surface)
// Every function returns a new reference the caller destroys; on failure a
// surface in an error state (never null), as cairo's own constructors do.

#include "platform/win/types.h"

#include <cairo.h>

namespace platform {

// An image surface over the pixels of the DC's selected bitmap (memory DCs)
// or its surface (window DCs), covering the DC's clip box. User (0, 0) is
// the DC's device (0, 0). It keeps the pixels alive; what cairo draws shows
// in the bitmap at once (DIB memory of other than 32 bits after GdiFlush or
// the next GDI call). For a surface that is not an image (printing), a
// surface for the clip box of it.
cairo_surface_t* CreateCairoSurfaceForDC(HDC dc);

// As CreateCairoSurfaceForDC; the pixels keep the bitmap's own layout, so
// the format asked for is honoured when it is the bitmap's (RGB24 for
// compatible bitmaps and opaque DIB surfaces, ARGB32 for 32-bit DIB
// sections) and otherwise the bitmap's format is used.
cairo_surface_t* CreateCairoSurfaceForDCWithFormat(HDC dc, cairo_format_t format);

// A 32-bit top-down DIB section of width × height in a memory DC of its
// own, as an image surface in ARGB32 or RGB24; both are released when the
// surface is destroyed.
cairo_surface_t* CreateCairoDibSurface(cairo_format_t format, int width, int height);

// The DC a surface of the functions above draws through; null for any
// other surface. The DC of CreateCairoDibSurface lives as long as the
// surface; for the others it is the DC they were made over.
HDC GetCairoSurfaceDC(cairo_surface_t* surface);

// An image surface over a bitmap's pixels (for cursors, icons and image
// lists made from bitmaps); an error surface for a stale bitmap.
cairo_surface_t* CreateCairoSurfaceForBitmap(HBITMAP bitmap);

}  // namespace platform
