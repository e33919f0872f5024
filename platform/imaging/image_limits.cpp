/*
 * Checks picture sizes before memory is taken, and surfaces before their pixels are touched.
 */
#include "platform/imaging/image_limits.h"

namespace platform {

bool IsAcceptableImageSize(std::uint64_t width, std::uint64_t height) {
    if (width == 0 || height == 0) return false;
    if (width > kMaxImageSide || height > kMaxImageSide) return false;
    // The side check comes first, so this product cannot overflow 64 bits. 23170 x 23170 passes,
    // while 32767 x 32767 passes the side check but fails here.
    return width * height * 4 <= kMaxImageBytes;
}

SurfacePtr CreateImageSurface(std::uint64_t width, std::uint64_t height, cairo_format_t format) {
    if (!IsAcceptableImageSize(width, height)) return {};
    SurfacePtr surface(cairo_image_surface_create(format, static_cast<int>(width), static_cast<int>(height)));
    // cairo reports failure through an error surface, not a null pointer.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return {};
    return surface;
}

bool IsPixelSurface(cairo_surface_t* surface) {
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return false;
    if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return false;
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    return format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_RGB24;
}

}  // namespace platform
