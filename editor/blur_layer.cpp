/*
 * Owns a cairo image surface and its drawing context from construction to destruction.
 */
#include "editor/blur_layer.h"

namespace CairoEditor {

BlurLayer::BlurLayer(cairo_format_t format, int width, int height, int horizontalRadius, int verticalRadius)
    : horizontalRadius_(horizontalRadius),
      verticalRadius_(verticalRadius),
      surface_(cairo_image_surface_create(format, width, height)),
      context_(cairo_create(surface_)) {}

BlurLayer::~BlurLayer() {
    cairo_destroy(context_);
    cairo_surface_destroy(surface_);
}

// Cairo reports a failed creation through the returned object's status, not through null, so both
// objects are asked.
bool BlurLayer::IsValid() const {
    return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS && cairo_status(context_) == CAIRO_STATUS_SUCCESS;
}

}  // namespace CairoEditor
