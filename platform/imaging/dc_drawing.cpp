/*
 * Gives a device context a cairo context in its logical coordinates and paints scaled images
 * through it. DrawSurfaceToDC validates its input, takes the context from CreateContextForDC, and
 * then clips, maps and paints.
 */
#include "platform/imaging/dc_drawing.h"

#include "platform/imaging/image_limits.h"
#include "platform/win/cairo_dc_surface.h"
#include "platform/win/gdi_dc.h"

namespace platform {

ContextPtr CreateContextForDC(HDC dc) {
    SurfacePtr surface(CreateCairoSurfaceForDC(dc));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return {};
    ContextPtr cr(cairo_create(surface.get()));
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return {};
    POINT viewport{}, window{};
    GetViewportOrgEx(dc, &viewport);
    GetWindowOrgEx(dc, &window);
    // A viewport origin of 10 and a window origin of 3 move user 0 to device 7.
    cairo_translate(cr.get(), viewport.x - window.x, viewport.y - window.y);
    return cr;
}

bool DrawSurfaceToDC(HDC dc, cairo_surface_t* image, const RECT& destination, ScaleQuality quality) {
    if (!IsPixelSurface(image)) return false;
    const double width = static_cast<double>(destination.right) - destination.left;
    const double height = static_cast<double>(destination.bottom) - destination.top;
    if (width <= 0 || height <= 0) return false;
    ContextPtr cr = CreateContextForDC(dc);
    if (!cr) return false;
    // The padded source has no edges of its own, so this clip is what confines the paint to the
    // destination.
    cairo_rectangle(cr.get(), destination.left, destination.top, width, height);
    cairo_clip(cr.get());
    cairo_translate(cr.get(), destination.left, destination.top);
    cairo_scale(cr.get(), width / cairo_image_surface_get_width(image), height / cairo_image_surface_get_height(image));
    cairo_set_source_surface(cr.get(), image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr.get()), CairoFilterFor(quality));
    // Repeats the border pixels outward, so filtering does not blend the image's edges with
    // transparency.
    cairo_pattern_set_extend(cairo_get_source(cr.get()), CAIRO_EXTEND_PAD);
    cairo_paint(cr.get());
    cairo_surface_flush(cairo_get_target(cr.get()));
    return cairo_status(cr.get()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace platform
