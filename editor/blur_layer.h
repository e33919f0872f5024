#pragma once

#include <cairo.h>

namespace CairoEditor {

// An image surface to be blurred, with a context to draw its content and the
// blur radii. Every byte of a row is one sample, so the format chooses what
// is blurred (A8: a mask).
class BlurLayer {
public:
    // An impossible size leaves an invalid layer that blurs nothing.
    BlurLayer(cairo_format_t format, int width, int height, int horizontalRadius, int verticalRadius);
    ~BlurLayer();
    BlurLayer(const BlurLayer&) = delete;
    BlurLayer& operator=(const BlurLayer&) = delete;

    bool IsValid() const;
    int GetHorizontalRadius() const { return horizontalRadius_; }
    int GetVerticalRadius() const { return verticalRadius_; }
    cairo_surface_t* GetSurface() const { return surface_; }
    cairo_t* GetContext() const { return context_; }

private:
    int horizontalRadius_;
    int verticalRadius_;
    cairo_surface_t* surface_;
    cairo_t* context_;
};

}  // namespace CairoEditor
