#include "editor/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace CairoEditor {

namespace {

// Crop boxes come from object extents; a value beyond int (or NaN) must not
// reach an undefined conversion.
int ToCanvasUnits(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    constexpr double low = std::numeric_limits<int>::min();
    constexpr double high = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(value, low, high));
}

int ClampToInt(long long value) {
    return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

}  // namespace

Canvas::Canvas(int width, int height) {
    geometry_.width = width;
    geometry_.height = height;
}

void Canvas::SetObserver(CanvasObserver* observer) {
    observer_ = observer;
    if (observer_) {
        observer_->OnCanvasSizeChanged(geometry_.width, geometry_.height);
    }
}

void Canvas::SetSize(int width, int height, bool force) {
    const bool changed = width != geometry_.width || height != geometry_.height;
    geometry_.width = width;
    geometry_.height = height;
    if ((changed || force) && observer_) {
        observer_->OnCanvasSizeChanged(width, height);
    }
}

bool Canvas::IsValidImage(const Surface& surface) {
    return surface.GetWidth() > 0 && surface.GetHeight() > 0;
}

bool Canvas::HasImage() const {
    return IsValidImage(*image_);
}

void Canvas::ShowWholeImage() {
    geometry_.imageOffsetX = 0;
    geometry_.imageOffsetY = 0;
    geometry_.visibleLeft = 0;
    geometry_.visibleTop = 0;
    if (!HasImage()) {
        // An error surface as paint source would break every later drawing
        // on the context.
        image_ = std::make_shared<Surface>();
        return;
    }
    geometry_.visibleWidth = image_->GetWidth();
    geometry_.visibleHeight = image_->GetHeight();
    SetSize(geometry_.visibleWidth, geometry_.visibleHeight);
}

void Canvas::ShowRegion(int x, int y, int w, int h) {
    geometry_.imageOffsetX = -x;
    geometry_.imageOffsetY = -y;
    geometry_.visibleLeft = 0;
    geometry_.visibleTop = 0;
    geometry_.visibleWidth = w;
    geometry_.visibleHeight = h;
    SetSize(w, h);
}

void Canvas::LoadPng(const std::vector<unsigned char>& png) {
    image_ = std::make_shared<Surface>();
    // A picture that does not decode leaves the canvas an empty image, which
    // callers see as a canvas without size.
    static_cast<void>(image_->ReadPng(png));
    ShowWholeImage();
}

namespace {

// The region must lie wholly inside the picture: its offset plus its size,
// not the size alone (64-bit, so no sum overflows).
bool RegionFits(int x, int y, int w, int h, int width, int height) {
    if (x < 0 || y < 0 || w <= 0 || h <= 0) return false;
    return std::int64_t{x} + w <= width && std::int64_t{y} + h <= height;
}

}  // namespace

void Canvas::LoadPngRegion(const std::vector<unsigned char>& png, int x, int y, int w, int h) {
    // Decoded aside first, so that a failed load leaves the shared image
    // (which others may be painting) as it was.
    Surface decoded;
    if (decoded.ReadPng(png).IsSuccess() && IsValidImage(decoded) && RegionFits(x, y, w, h, decoded.GetWidth(), decoded.GetHeight())) {
        image_->SetCairoSurface(decoded.GetCairoSurface());
        ShowRegion(x, y, w, h);
        return;
    }
    LoadPng(png);
}

void Canvas::SetImage(cairo_surface_t* surface) {
    image_ = std::make_shared<Surface>(surface);
    ShowWholeImage();
}

void Canvas::SetImageRegion(cairo_surface_t* surface, int x, int y, int w, int h) {
    image_ = std::make_shared<Surface>(surface);
    if (!HasImage()) {
        image_ = std::make_shared<Surface>();
        return;
    }
    ShowRegion(x, y, w, h);
}

void Canvas::Paint(cairo_t* cr) const {
    PaintOuter(cr);
    cairo_rectangle(cr, 0, 0, geometry_.width, geometry_.height);
    cairo_set_source_rgb(cr, fillColor_.red, fillColor_.green, fillColor_.blue);
    cairo_fill(cr);
    if (!HasImage()) {
        return;
    }
    cairo_set_source_surface(cr, image_->GetCairoSurface(), geometry_.imageOffsetX, geometry_.imageOffsetY);
    if (transparentAutoCrop_) {
        cairo_rectangle(cr, 0, 0, geometry_.width, geometry_.height);
    } else {
        cairo_rectangle(cr, geometry_.visibleLeft, geometry_.visibleTop, geometry_.visibleWidth,
                        geometry_.visibleHeight);
    }
    cairo_fill(cr);
}

void Canvas::PaintOuter(cairo_t* cr) const {
    cairo_set_source_rgba(cr, outerColor_.red, outerColor_.green, outerColor_.blue, outerColor_.alpha);
    cairo_paint(cr);
}

void Canvas::Clip(cairo_t* cr) const {
    cairo_rectangle(cr, 0, 0, geometry_.width, geometry_.height);
    cairo_clip(cr);
}

void Canvas::Crop(const BoundingBox& box) {
    const int newWidth = ToCanvasUnits(std::ceil(box.right - box.left));
    const int newHeight = ToCanvasUnits(std::ceil(box.bottom - box.top));
    const int dx = ToCanvasUnits(std::floor(box.left));
    const int dy = ToCanvasUnits(std::floor(box.top));
    geometry_.imageOffsetX = ClampToInt(static_cast<long long>(geometry_.imageOffsetX) - dx);
    geometry_.imageOffsetY = ClampToInt(static_cast<long long>(geometry_.imageOffsetY) - dy);
    const long long left = static_cast<long long>(geometry_.visibleLeft) - dx;
    const long long top = static_cast<long long>(geometry_.visibleTop) - dy;
    geometry_.visibleLeft = ClampToInt(std::max(0LL, left));
    geometry_.visibleTop = ClampToInt(std::max(0LL, top));
    // A box wholly outside the old visible part leaves nothing visible; a
    // negative size would let a later growth show pixels never selected.
    const long long right = std::min<long long>(newWidth, left + geometry_.visibleWidth);
    const long long bottom = std::min<long long>(newHeight, top + geometry_.visibleHeight);
    geometry_.visibleWidth = ClampToInt(std::max(0LL, right - geometry_.visibleLeft));
    geometry_.visibleHeight = ClampToInt(std::max(0LL, bottom - geometry_.visibleTop));
    SetSize(newWidth, newHeight);
}

void Canvas::SetGeometry(const CanvasGeometry& geometry) {
    geometry_.imageOffsetX = geometry.imageOffsetX;
    geometry_.imageOffsetY = geometry.imageOffsetY;
    geometry_.visibleLeft = geometry.visibleLeft;
    geometry_.visibleTop = geometry.visibleTop;
    geometry_.visibleWidth = geometry.visibleWidth;
    geometry_.visibleHeight = geometry.visibleHeight;
    SetSize(geometry.width, geometry.height);
}

}  // namespace CairoEditor
