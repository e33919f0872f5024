// The painter's lifecycle, sources, images, text, hooks and clip regions.
// Shapes are in painter_shapes.cpp, paths and hit tests in painter_paths.cpp,
// the SVG-style commands in painter_path_commands.cpp, the filters in
// painter_filters.cpp.
#include "editor/painter.h"

#include "editor/painter_utf8.h"
#include "editor/scene_cache.h"
#include "editor/viewport.h"

#include <cmath>

namespace CairoEditor {

namespace {

bool IsFinite(const Point& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// True when one image pixel does not cover exactly one device pixel, where
// cairo's default filter turns into a slow convolution for shrinking.
bool IsScaled(const cairo_matrix_t& m) {
    constexpr double kTolerance = 1e-9;
    return std::fabs(m.xx - 1.0) > kTolerance || std::fabs(m.yy - 1.0) > kTolerance ||
           std::fabs(m.xy) > kTolerance || std::fabs(m.yx) > kTolerance;
}

}  // namespace

Painter::~Painter() { DestroyOwnedContext(); }

void Painter::DestroyOwnedContext() {
    if (ownedContext_ == nullptr) return;
    if (current_ == ownedContext_) current_ = nullptr;
    cairo_destroy(ownedContext_);
    ownedContext_ = nullptr;
}

void Painter::AttachTarget(cairo_surface_t* surface, const cairo_matrix_t& transform, Canvas* canvas) {
    // The new reference comes first: the surface may be the current target,
    // held by nothing but this painter.
    auto target = surface != nullptr ? std::make_shared<Surface>(surface) : nullptr;
    DestroyOwnedContext();
    target_ = std::move(target);
    current_ = nullptr;
    canvas_ = canvas;
    if (surface == nullptr) return;
    cairo_t* context = cairo_create(surface);
    // cairo answers a broken surface with an inert context in error; the
    // painter then has none, which every operation checks.
    if (cairo_status(context) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(context);
        return;
    }
    cairo_matrix_t inverse = transform;
    if (cairo_matrix_invert(&inverse) == CAIRO_STATUS_SUCCESS) cairo_transform(context, &transform);
    ownedContext_ = context;
    current_ = context;
}

void Painter::AttachTarget(cairo_surface_t* surface, const Viewport& viewport, Canvas* canvas) {
    cairo_matrix_t transform;
    viewport.GetMatrix(transform);
    AttachTarget(surface, transform, canvas);
}

void Painter::AttachTarget(const SceneCache& cache, const Viewport& viewport, Canvas* canvas) {
    AttachTarget(cache.GetSurface(), viewport, canvas);
}

Point Painter::GetCurrentPoint() const {
    if (current_ == nullptr || !cairo_has_current_point(current_)) return {};
    Point point;
    cairo_get_current_point(current_, &point.x, &point.y);
    return point;
}

void Painter::SetSourceRgb(const Color& color) {
    if (current_ == nullptr) return;
    cairo_set_source_rgb(current_, color.red, color.green, color.blue);
}

void Painter::SetSourceRgba(const Color& color) {
    if (current_ == nullptr) return;
    cairo_set_source_rgba(current_, color.red, color.green, color.blue, color.alpha);
}

// A scale that cairo accepts may still be too small to invert when the
// pattern is sampled; cairo then asserts. Both the matrix and its inverse
// must be finite.
bool Painter::CanScale(double scaleX, double scaleY) const {
    if (!std::isfinite(scaleX) || !std::isfinite(scaleY)) return false;
    cairo_matrix_t matrix;
    cairo_get_matrix(current_, &matrix);
    cairo_matrix_scale(&matrix, scaleX, scaleY);
    const double determinant = matrix.xx * matrix.yy - matrix.xy * matrix.yx;
    if (!std::isnormal(determinant) || cairo_matrix_invert(&matrix) != CAIRO_STATUS_SUCCESS) return false;
    return std::isfinite(matrix.xx) && std::isfinite(matrix.yy) && std::isfinite(matrix.xy) &&
           std::isfinite(matrix.yx) && std::isfinite(matrix.x0) && std::isfinite(matrix.y0);
}

void Painter::PaintSurfacePattern(cairo_surface_t* image) {
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image);
    cairo_matrix_t matrix;
    cairo_get_matrix(current_, &matrix);
    // Bilinear is what the default filter does when enlarging; when
    // shrinking the default averages every covered pixel, some fifty times
    // the cost of a copy at 70 %, where bilinear samples: a little sharper,
    // about as fast as the copy.
    if (IsScaled(matrix)) cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
    cairo_set_source(current_, pattern);
    cairo_pattern_destroy(pattern);
    cairo_paint(current_);
}

// A broken image would put the context into a permanent error state, and a
// scale of zero or infinity as well: both are skipped.
void Painter::DrawSurface(const Surface& image, const Point& a, const Point& b) {
    if (current_ == nullptr || !image.IsValid() || !IsFinite(a) || !IsFinite(b)) return;
    const Point extent = b - a;
    const bool scaled = extent.x != 0.0 && extent.y != 0.0;
    double scaleX = 1.0;
    double scaleY = 1.0;
    if (scaled) {
        const int width = image.GetWidth();
        const int height = image.GetHeight();
        if (width <= 0 || height <= 0) return;
        scaleX = extent.x / width;
        scaleY = extent.y / height;
        if (!CanScale(scaleX, scaleY)) return;
    }
    cairo_save(current_);
    cairo_translate(current_, a.x, a.y);
    if (scaled) cairo_scale(current_, scaleX, scaleY);
    PaintSurfacePattern(image.GetCairoSurface());
    cairo_restore(current_);
}

void Painter::DrawSurfaceAt(const Surface& image, const Point& offset) {
    if (current_ == nullptr || !image.IsValid() || !IsFinite(offset)) return;
    cairo_translate(current_, offset.x, offset.y);
    PaintSurfacePattern(image.GetCairoSurface());
    cairo_translate(current_, -offset.x, -offset.y);
}

void Painter::DrawSurfaceCentered(const Surface& image, const Point& centre) {
    if (current_ == nullptr) return;
    Point size;
    GetSurfaceSize(image, size);
    const Point half = size * 0.5;
    DrawSurface(image, centre - half, centre + half);
}

void Painter::GetSurfaceSize(const Surface& image, Point& size) {
    size = Point(image.GetWidth(), image.GetHeight());
    if (current_ == nullptr) return;
    cairo_device_to_user_distance(current_, &size.x, &size.y);
}

void Painter::SelectFont(const std::string& face, double size, bool grayAntialiasing) {
    if (current_ == nullptr) return;
    if (grayAntialiasing) {
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_set_font_options(current_, options);
        cairo_font_options_destroy(options);
    }
    if (std::isfinite(size)) cairo_set_font_size(current_, size);
    cairo_select_font_face(current_, ToValidUtf8(face).c_str(), CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_NORMAL);
}

void Painter::GetTextExtents(const std::string& text, Point& bearing, Point& size, Point& advance) {
    cairo_text_extents_t extents{};
    if (current_ != nullptr) cairo_text_extents(current_, ToValidUtf8(text).c_str(), &extents);
    bearing = Point(extents.x_bearing, extents.y_bearing);
    size = Point(extents.width, extents.height);
    advance = Point(extents.x_advance, extents.y_advance);
}

void Painter::ShowText(const std::string& text, const Point& point) {
    if (current_ == nullptr) return;
    cairo_move_to(current_, point.x, point.y);
    cairo_save(current_);
    cairo_show_text(current_, ToValidUtf8(text).c_str());
    cairo_restore(current_);
}

void Painter::ShowGlyphs(const cairo_glyph_t* glyphs, int count, const Point& point) {
    // A negative count is an error that cairo would keep.
    if (current_ == nullptr || glyphs == nullptr || count <= 0 || !IsFinite(point)) return;
    cairo_save(current_);
    cairo_translate(current_, point.x, point.y);
    cairo_show_glyphs(current_, glyphs, count);
    cairo_restore(current_);
}

void Painter::GetFontExtents(cairo_font_extents_t& extents) {
    extents = {};
    if (current_ == nullptr) return;
    cairo_font_extents(current_, &extents);
}

void Painter::Save() {
    if (current_ == nullptr) return;
    cairo_save(current_);
}

void Painter::Restore() {
    if (current_ == nullptr) return;
    cairo_restore(current_);
}

void Painter::SetRoundJoinsAndCaps() {
    if (current_ == nullptr) return;
    cairo_set_line_join(current_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(current_, CAIRO_LINE_CAP_ROUND);
}

void Painter::SetCursor(int cursorKind) {
    if (cursorProvider_ != nullptr) cursorProvider_->GetCursor(cursorKind);
}

std::shared_ptr<PainterInterface::ClipRegionInterface> Painter::CreateClipRegion(double x, double y, double width,
                                                                                 double height) {
    auto region = std::make_shared<ClipRegion>(current_);
    if (current_ == nullptr) return region;
    cairo_rectangle(current_, x, y, width, height);
    cairo_clip(current_);
    return region;
}

Status Painter::LoadSurface(Surface& target, const std::vector<unsigned char>& png) {
    if (!surfaceLoader_) return target.ReadPng(png);
    // The loader hands over a reference of its own.
    target = Surface::Adopt(surfaceLoader_(png));
    return target.GetStatus();
}

Status Painter::WritePng(const Surface& surface, std::vector<unsigned char>& out) {
    if (pngWriter_) return pngWriter_(surface, out);
    return surface.WritePng(out);
}

void Painter::DestroyPath(cairo_path_t* path) {
    // cairo recognises its own static error path and leaves it alone.
    if (path != nullptr) cairo_path_destroy(path);
}

Painter::ClipRegion::ClipRegion(cairo_t* context) : context_(context ? cairo_reference(context) : nullptr) {
    if (context_ == nullptr) return;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_clip_extents(context_, &x1, &y1, &x2, &y2);
    // Device pixels, so that a change of transformation before the region
    // ends does not move the restored clip.
    cairo_user_to_device(context_, &x1, &y1);
    cairo_user_to_device(context_, &x2, &y2);
    extents_ = BoundingBox(x1, y1, x2, y2);
}

Painter::ClipRegion::~ClipRegion() {
    if (context_ == nullptr) return;
    if (cairo_status(context_) == CAIRO_STATUS_SUCCESS) {
        // cairo cannot widen a clip: reset it and clip to the old extents,
        // keeping the caller's path and transformation.
        cairo_path_t* path = cairo_copy_path(context_);
        cairo_matrix_t matrix;
        cairo_get_matrix(context_, &matrix);
        cairo_identity_matrix(context_);
        cairo_reset_clip(context_);
        cairo_rectangle(context_, extents_.left, extents_.top, extents_.Width(), extents_.Height());
        cairo_clip(context_);
        cairo_set_matrix(context_, &matrix);
        if (path->status == CAIRO_STATUS_SUCCESS) cairo_append_path(context_, path);
        cairo_path_destroy(path);
    }
    cairo_destroy(context_);
}

}  // namespace CairoEditor
