/*
 * Resamples a surface by painting it through a scaled cairo context onto a new one. Bad input, a
 * refused size and a cairo error all give an empty result.
 */
#include "platform/imaging/image_scaling.h"

#include "platform/imaging/image_limits.h"

namespace platform {

cairo_filter_t CairoFilterFor(ScaleQuality quality) {
    switch (quality) {
    case ScaleQuality::Nearest: return CAIRO_FILTER_NEAREST;
    case ScaleQuality::Good: return CAIRO_FILTER_GOOD;
    case ScaleQuality::Best: return CAIRO_FILTER_BEST;
    }
    return CAIRO_FILTER_GOOD;
}

SurfacePtr ScaleSurface(cairo_surface_t* source, int width, int height, ScaleQuality quality) {
    if (!IsPixelSurface(source) || width <= 0 || height <= 0) return {};
    SurfacePtr target = CreateImageSurface(width, height);
    if (!target) return {};
    ContextPtr context(cairo_create(target.get()));
    // Target over source: 200 pixels drawn into 50 gives 0.25.
    const double sx = static_cast<double>(width) / cairo_image_surface_get_width(source);
    const double sy = static_cast<double>(height) / cairo_image_surface_get_height(source);
    cairo_scale(context.get(), sx, sy);
    cairo_set_source_surface(context.get(), source, 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(context.get());
    // Filter and extend belong to the pattern, so they are set after the source, which creates it.
    cairo_pattern_set_filter(pattern, CairoFilterFor(quality));
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    // Replaces the target's pixels, alpha included, instead of blending.
    cairo_set_operator(context.get(), CAIRO_OPERATOR_SOURCE);
    // In source units; the scale stretches it over the whole target.
    cairo_rectangle(context.get(), 0, 0, cairo_image_surface_get_width(source), cairo_image_surface_get_height(source));
    cairo_fill(context.get());
    if (cairo_status(context.get()) != CAIRO_STATUS_SUCCESS) return {};
    cairo_surface_flush(target.get());
    return target;
}

}  // namespace platform
