#include "editor/viewport.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace CairoEditor {

namespace {

// The zoom at which one axis of the canvas fits into the room the client
// area offers; an axis without extent fits at any zoom.
double AxisFit(int room, double extent) {
    if (!(extent > 0.0)) return std::numeric_limits<double>::infinity();
    return static_cast<double>(room) / extent;
}

}  // namespace

Viewport::Viewport(int clientWidth, int clientHeight) : clientWidth_(clientWidth), clientHeight_(clientHeight) {}

template <typename Notify>
void Viewport::NotifyObservers(Notify notify) {
    // An observer may add or remove observers from inside its callback; one
    // removed meanwhile is not told.
    const std::vector<Observer*> snapshot(observers_.begin(), observers_.end());
    for (Observer* observer : snapshot) {
        if (observers_.count(observer)) notify(*observer);
    }
}

void Viewport::SetOrigin(int x, int y) {
    if (x == originX_ && y == originY_) return;
    originX_ = x;
    originY_ = y;
    NotifyObservers([x, y](Observer& observer) { observer.OnOriginChanged(x, y); });
}

void Viewport::MoveOrigin(int dx, int dy) { SetOrigin(originX_ + dx, originY_ + dy); }

void Viewport::SetClientSize(int width, int height) {
    if (width == clientWidth_ && height == clientHeight_) return;
    clientWidth_ = width;
    clientHeight_ = height;
    NotifyObservers([width, height](Observer& observer) { observer.OnClientSizeChanged(width, height); });
}

void Viewport::SetZoom(double zoom) {
    // A zoom that is not a number would poison every mapping after it.
    if (std::isnan(zoom)) return;
    zoom = std::clamp(zoom, MinZoom, MaxZoom);
    if (zoom == zoom_) return;
    NotifyObservers([](Observer& observer) { observer.OnZoomChanging(); });
    zoom_ = zoom;
    const double scale = GetScale();
    NotifyObservers([scale](Observer& observer) { observer.OnScaleChanged(scale); });
}

void Viewport::ZoomToFit(double canvasWidth, double canvasHeight) {
    double fit = std::min(AxisFit(GetFitHeight(), canvasHeight), AxisFit(GetFitWidth(), canvasWidth));
    // A canvas without extent on both axes fits at full size.
    if (std::isinf(fit)) fit = 1.0;
    // Steps of a tenth, taken in double precision: a fit of exactly 0.7
    // becomes 0.6, since 0.7 / 0.1 lies just below 7.
    const double stepped = std::floor(fit / 0.1) * 0.1;
    SetZoom(std::min(stepped, 1.0));
}

void Viewport::GetMatrix(cairo_matrix_t& matrix) const {
    const double scale = GetScale();
    cairo_matrix_init_scale(&matrix, scale, scale);
    // The translation goes through the scale, so the origin is given in
    // canvas units to land on the window pixel.
    cairo_matrix_translate(&matrix, originX_ / scale, originY_ / scale);
}

bool Viewport::ApplyTransform(cairo_t* context) const {
    if (!context) return false;
    cairo_matrix_t matrix;
    GetMatrix(matrix);
    cairo_transform(context, &matrix);
    return true;
}

Point Viewport::CanvasToWindow(const Point& point) const {
    Point result = point;
    CanvasToWindow(result.x, result.y);
    return result;
}

void Viewport::CanvasToWindow(double& x, double& y) const {
    cairo_matrix_t matrix;
    GetMatrix(matrix);
    cairo_matrix_transform_point(&matrix, &x, &y);
}

Point Viewport::WindowToCanvas(const Point& point) const {
    Point result = point;
    WindowToCanvas(result.x, result.y);
    return result;
}

void Viewport::WindowToCanvas(double& x, double& y) const {
    cairo_matrix_t matrix;
    GetMatrix(matrix);
    // The scale is never zero (the zoom is clamped), so the matrix inverts.
    cairo_matrix_invert(&matrix);
    cairo_matrix_transform_point(&matrix, &x, &y);
}

Point Viewport::ScaleToWindow(const Point& vector) const {
    Point result = vector;
    ScaleToWindow(result.x, result.y);
    return result;
}

void Viewport::ScaleToWindow(double& x, double& y) const {
    cairo_matrix_t matrix;
    GetMatrix(matrix);
    cairo_matrix_transform_distance(&matrix, &x, &y);
}

Point Viewport::ScaleToCanvas(const Point& vector) const {
    Point result = vector;
    ScaleToCanvas(result.x, result.y);
    return result;
}

void Viewport::ScaleToCanvas(double& x, double& y) const {
    cairo_matrix_t matrix;
    GetMatrix(matrix);
    cairo_matrix_invert(&matrix);
    cairo_matrix_transform_distance(&matrix, &x, &y);
}

void Viewport::AddObserver(Observer* observer) {
    if (observer) observers_.insert(observer);
}

void Viewport::RemoveObserver(Observer* observer) { observers_.erase(observer); }

bool Viewport::operator==(const Viewport& other) const {
    return originX_ == other.originX_ && originY_ == other.originY_ && clientWidth_ == other.clientWidth_ &&
           clientHeight_ == other.clientHeight_ && zoom_ == other.zoom_ && dpiScale_ == other.dpiScale_;
}

}  // namespace CairoEditor
