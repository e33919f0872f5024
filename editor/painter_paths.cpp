// The current path: building, stroking, filling, measuring, copying and
// hit-testing stored paths.
#include "editor/painter.h"

namespace CairoEditor {

// The object takes ownership of the cairo path, which the destructor frees, so the caller must not
// destroy it too.
PainterInterface::Path::Path(cairo_path_t* path, PainterInterface* painter) : path_(path), painter_(painter) {}

PainterInterface::Path::~Path() {
    if (path_ != nullptr) cairo_path_destroy(path_);
}

// cairo_copy_path reports failure through the status of a path that is not null, so the pointer
// test alone is not enough.
bool PainterInterface::Path::IsUsable() const {
    return path_ != nullptr && path_->status == CAIRO_STATUS_SUCCESS;
}

// A path that cairo copied in error would put the context into that error
// for good; it is left out instead.
void Painter::AppendPath(const Path& path) {
    if (path.IsUsable()) cairo_append_path(current_, path.Get());
}

void Painter::MoveTo(const Point& point) {
    if (current_ == nullptr) return;
    cairo_move_to(current_, point.x, point.y);
}

void Painter::LineTo(const Point& point) {
    if (current_ == nullptr) return;
    cairo_line_to(current_, point.x, point.y);
}

void Painter::CurveTo(const Point& control1, const Point& control2, const Point& end) {
    if (current_ == nullptr) return;
    cairo_curve_to(current_, control1.x, control1.y, control2.x, control2.y, end.x, end.y);
}

void Painter::ClosePath() {
    if (current_ == nullptr) return;
    cairo_close_path(current_);
}

void Painter::Stroke() {
    if (current_ == nullptr) return;
    cairo_stroke(current_);
}

void Painter::Fill() {
    if (current_ == nullptr) return;
    cairo_fill(current_);
}

void Painter::FillPath() { Fill(); }

void Painter::ClearPath() { NewPath(); }

void Painter::FillEvenOdd() {
    if (current_ == nullptr) return;
    // The save and restore bring back the caller's fill rule. The path is not part of the saved
    // state, so cairo_fill still consumes it.
    cairo_save(current_);
    cairo_set_fill_rule(current_, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(current_);
    cairo_restore(current_);
}

void Painter::StrokePath(const Path& path, bool roundCaps, double dashLength, double dashOffset) {
    if (current_ == nullptr) return;
    // The stored path is added to whatever the current path already holds, and both are stroked
    // together.
    AppendPath(path);
    StrokeDashed(roundCaps, dashLength, dashOffset);
}

void Painter::BeginPath() { Save(); }

void Painter::EndPath() { Restore(); }

void Painter::GetFillExtents(Point& topLeft, Point& bottomRight) {
    topLeft = bottomRight = Point();
    if (current_ == nullptr) return;
    cairo_fill_extents(current_, &topLeft.x, &topLeft.y, &bottomRight.x, &bottomRight.y);
}

void Painter::GetStrokeExtents(Point& topLeft, Point& bottomRight, double lineWidth) {
    topLeft = bottomRight = Point();
    if (current_ == nullptr) return;
    cairo_save(current_);
    cairo_set_line_width(current_, lineWidth);
    // Measuring leaves the current path in place, unlike cairo_stroke, so the caller can still
    // draw it afterwards.
    cairo_stroke_extents(current_, &topLeft.x, &topLeft.y, &bottomRight.x, &bottomRight.y);
    cairo_restore(current_);
}

PainterInterface::PathPtr Painter::CopyPath() {
    cairo_path_t* path = current_ != nullptr ? cairo_copy_path(current_) : nullptr;
    return std::make_shared<Path>(path, this);
}

bool Painter::InStroke(const Point& point, const Path& path) {
    if (current_ == nullptr) return false;
    cairo_save(current_);
    AppendPath(path);
    // The test uses the line width, caps and dashes that the context has now; the stored path
    // carries only geometry. Set the width the shape was stroked with before calling.
    const bool inside = cairo_in_stroke(current_, point.x, point.y);
    // cairo_restore does not bring back the path, so without this the tested shape would be part
    // of the next fill or stroke. A path the caller was still building is dropped as well.
    cairo_new_path(current_);
    cairo_restore(current_);
    return inside;
}

bool Painter::InFill(const Point& point, const Path& path) {
    if (current_ == nullptr) return false;
    cairo_save(current_);
    AppendPath(path);
    const bool inside = cairo_in_fill(current_, point.x, point.y);
    cairo_new_path(current_);
    cairo_restore(current_);
    return inside;
}

void Painter::GetPathExtents(Point& topLeft, Point& bottomRight, const Path& path) {
    topLeft = bottomRight = Point();
    if (current_ == nullptr || cairo_status(current_) != CAIRO_STATUS_SUCCESS) return;
    cairo_save(current_);
    cairo_set_source_rgba(current_, 1, 1, 1, 0);
    AppendPath(path);
    // These are the extents of the stroke at the context's present line width, not of the bare
    // geometry: with butt caps and width 2, a line from (0, 0) to (10, 0) gives (0, -1) and (10,
    // 1).
    cairo_stroke_extents(current_, &topLeft.x, &topLeft.y, &bottomRight.x, &bottomRight.y);
    cairo_new_path(current_);
    cairo_restore(current_);
}

}  // namespace CairoEditor
