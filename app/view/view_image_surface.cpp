/*
 * Turns a CImage into a cairo image surface in two steps: GDI draws the image onto a DIB-backed
 * surface, then cairo copies that into a plain image surface for the caller. The DIB surface is
 * only a bridge and is destroyed on return.
 */
#include "app/view/view_image_surface.h"

#include "platform/win/cairo_dc_surface.h"
#include "platform/win/gdi_dc.h"

namespace {

// Destroys its surface on every early return; Release empties it, so the finished copy survives
// for the caller.
struct SurfaceHolder {
    cairo_surface_t* surface;
    ~SurfaceHolder() {
        if (surface) cairo_surface_destroy(surface);
    }
    cairo_surface_t* Release() {
        cairo_surface_t* released = surface;
        surface = nullptr;
        return released;
    }
};

void FillOpaqueBlack(cairo_surface_t* surface) {
    cairo_t* context = cairo_create(surface);
    cairo_set_source_rgba(context, 0, 0, 0, 1);
    cairo_paint(context);
    cairo_destroy(context);
    // Cairo's pending drawing must reach the bitmap before GDI writes to the same pixels.
    cairo_surface_flush(surface);
}

bool DrawImage(const CImage& image, cairo_surface_t* dibSurface) {
    HDC dc = platform::GetCairoSurfaceDC(dibSurface);
    if (!dc) return false;
    if (image.GetBPP() == 32) return image.AlphaBlend(dc, 0, 0) != FALSE;
    // OR onto opaque black keeps every pixel opaque.
    FillOpaqueBlack(dibSurface);
    // For example, 0xFF000000 OR 0x00C03020 gives 0xFFC03020: the colour comes through unchanged
    // and the alpha stays full.
    return image.BitBlt(dc, 0, 0, SRCPAINT) != FALSE;
}

}  // namespace

cairo_surface_t* ImageToViewSurface(const CImage& image) {
    if (image.IsNull() || image.GetWidth() <= 0 || image.GetHeight() <= 0) return nullptr;
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    SurfaceHolder dib{platform::CreateCairoDibSurface(CAIRO_FORMAT_ARGB32, width, height)};
    if (cairo_surface_status(dib.surface) != CAIRO_STATUS_SUCCESS) return nullptr;
    if (!DrawImage(image, dib.surface)) return nullptr;
    // GDI wrote behind cairo's back, so cairo must drop anything it has cached of this surface.
    cairo_surface_mark_dirty(dib.surface);
    SurfaceHolder copy{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)};
    if (cairo_surface_status(copy.surface) != CAIRO_STATUS_SUCCESS) return nullptr;
    cairo_t* context = cairo_create(copy.surface);
    // SOURCE replaces the target's pixels, alpha included, rather than blending over them.
    cairo_set_operator(context, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(context, dib.surface, 0, 0);
    cairo_paint(context);
    cairo_destroy(context);
    cairo_surface_flush(copy.surface);
    return copy.Release();
}
