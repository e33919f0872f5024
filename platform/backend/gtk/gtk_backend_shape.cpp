// Layered windows on a desktop without a compositor: X shows every pixel of
// a window opaque, so the fully transparent pixels of a panel's picture
// (its rounded corners) would show black. The window is cut to the pixels
// that show instead, through its bounding shape. Only small windows: the
// shape is worked out from every pixel each time the picture changes, and
// the large layered windows (the capture's backdrops) are opaque anyway.

#include "platform/backend/gtk/gtk_backend.h"
#include "platform/backend/gtk/gtk_own_window.h"

#include <algorithm>
#include <cstdint>

namespace platform::gtk {

namespace {

constexpr long kMostShapedPixels = 512L * 512L;
// Shown opaque, a pixel less than half covered (the anti-aliased rim of a
// rounded corner) is darker than the panel it belongs to: it is cut too.
constexpr std::uint32_t kLeastShownAlpha = 128;

bool AnyShown(const unsigned char* data, int stride, int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = x0; x < x1; ++x) {
            if ((row[x] >> 24) >= kLeastShownAlpha) return true;
        }
    }
    return false;
}

// The pixels of `picture` that show, in the window's GDK coordinates:
// a unit there is `scale` device pixels across, and shows when any of them does.
cairo_region_t* VisiblePart(cairo_surface_t* picture, int scale) {
    const int width = cairo_image_surface_get_width(picture);
    const int height = cairo_image_surface_get_height(picture);
    const int stride = cairo_image_surface_get_stride(picture);
    const unsigned char* data = cairo_image_surface_get_data(picture);
    cairo_region_t* region = cairo_region_create();
    for (int y = 0; y * scale < height; ++y) {
        const int top = y * scale, bottom = std::min(height, top + scale);
        int runStart = -1;
        for (int x = 0; x * scale <= width; ++x) {
            const bool shows =
                x * scale < width && AnyShown(data, stride, x * scale, top, std::min(width, x * scale + scale), bottom);
            if (shows && runStart < 0) runStart = x;
            if (shows || runStart < 0) continue;
            const cairo_rectangle_int_t run{runStart, y, x - runStart, 1};
            cairo_region_union_rectangle(region, &run);
            runStart = -1;
        }
    }
    return region;
}

}  // namespace

void GtkBackend::ShapeNativeWindowToPicture(NativeWindowId window, cairo_surface_t* picture) {
    Own* own = Find(window);
    if (!own || !picture || cairo_surface_get_type(picture) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(picture) != CAIRO_FORMAT_ARGB32) {
        return;
    }
    cairo_surface_flush(picture);
    const int width = cairo_image_surface_get_width(picture);
    const int height = cairo_image_surface_get_height(picture);
    const bool wanted = width > 0 && height > 0 && static_cast<long>(width) * height <= kMostShapedPixels &&
                        cairo_image_surface_get_data(picture) && !CompositorRunning();
    cairo_region_t* visible = wanted ? VisiblePart(picture, scale_) : nullptr;
    const cairo_rectangle_int_t whole{0, 0, (width + scale_ - 1) / scale_, (height + scale_ - 1) / scale_};
    const bool cut = visible && cairo_region_contains_rectangle(visible, &whole) != CAIRO_REGION_OVERLAP_IN;
    if (cut) {
        gtk_widget_shape_combine_region(own->widget, visible);
        own->alphaShaped = true;
    } else if (own->alphaShaped) {
        gtk_widget_shape_combine_region(own->widget, nullptr);
        own->alphaShaped = false;
    }
    if (visible) cairo_region_destroy(visible);
}

}  // namespace platform::gtk
