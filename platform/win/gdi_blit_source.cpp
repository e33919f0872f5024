/*
 * Opens the source side of a blit, recording its surface, origin, readable area and background
 * colour, and supplies a private copy when source and destination share a surface.
 */
#include "platform/win/gdi_blit_source.h"

#include "platform/win/paint_session.h"

namespace platform {

BlitSource::BlitSource(DeviceContextObject& dc) {
    if (dc.IsMemory()) {
        // The shared pointer keeps the bitmap, and with it the raw surface pointer, alive while
        // the blit reads. Without a bitmap the surface stays null, which callers test.
        bitmap = dc.SelectedBitmapShared();
        surface = bitmap ? bitmap->BeginAccess() : nullptr;
        monochrome = bitmap && bitmap->IsMonochrome();
    } else {
        EnsureScreenPixels(dc);
        surface = dc.RawTarget();
        if (surface) cairo_surface_flush(surface);
    }
    origin = dc.Origin();
    area = dc.DeviceArea();
    bkColor = dc.State().bkColor;
}

bool IsMonochromeTarget(const DeviceContextObject& dc) {
    const BitmapObject* bitmap = dc.SelectedBitmap();
    return dc.IsMemory() && bitmap && bitmap->IsMonochrome();
}

CairoSurfaceHolder SnapshotIfSame(cairo_surface_t* source, cairo_surface_t* target) {
    if (source != target) return CairoSurfaceHolder::Reference(source);
    // Reads image format and size, so a surface passed as both arguments must be an image surface.
    CairoSurfaceHolder copy(cairo_surface_create_similar_image(source, cairo_image_surface_get_format(source),
                                                               cairo_image_surface_get_width(source),
                                                               cairo_image_surface_get_height(source)));
    cairo_t* cr = cairo_create(copy.Get());
    // SOURCE carries alpha over exactly instead of blending it.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return copy;
}

}  // namespace platform
