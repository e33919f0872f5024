// The painter's pixelation and blur.
#include "editor/blur_layer.h"
#include "editor/box_blur.h"
#include "editor/painter.h"
#include "editor/pixelation.h"

#include <cmath>

namespace CairoEditor {

void Painter::Pixelate(Surface& surface, unsigned cellSize) {
    PixelateImageSurface(surface.GetCairoSurface(), cellSize);
}

bool Painter::Blur(BlurLayer& layer, const Point& position) {
    if (!layer.IsValid() || !BoxBlurImageSurface(layer.GetSurface(), layer.GetHorizontalRadius(),
                                                 layer.GetVerticalRadius())) {
        return false;
    }
    cairo_set_operator(layer.GetContext(), CAIRO_OPERATOR_ATOP);
    // A position that is not finite would leave the context in error.
    if (current_ == nullptr || !std::isfinite(position.x) || !std::isfinite(position.y)) return false;
    cairo_save(current_);
    cairo_set_source_surface(current_, layer.GetSurface(), position.x, position.y);
    cairo_paint(current_);
    cairo_restore(current_);
    return true;
}

}  // namespace CairoEditor
