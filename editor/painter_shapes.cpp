// Lines, circles, ellipses and rectangles drawn by the painter.
#include "editor/painter.h"

#include <cmath>
#include <numbers>

namespace CairoEditor {

namespace {

constexpr double kPi = std::numbers::pi;

// A dash of one entry; cairo would keep an error for a length that is not
// positive, so such a length strokes without dashes.
void SetSingleDash(cairo_t* context, double length, double offset) {
    // The negated comparison also turns away NaN, which a test for length <= 0 would let through.
    if (!(length > 0.0) || !std::isfinite(length) || !std::isfinite(offset)) return;
    cairo_set_dash(context, &length, 1, offset);
}

// Adds four quarter arcs, starting at the top right corner; cairo joins each arc to the next with
// a straight line, and these lines become the sides. The inset is the distance from the box edge
// to the arc centres, so the outline runs inset - radius inside the box.
void AddRoundedRect(cairo_t* context, const Point& a, const Point& b, double radius, double inset) {
    // Without a new sub-path, cairo_arc would draw a line from an earlier current point to the
    // first corner.
    cairo_new_sub_path(context);
    cairo_arc(context, b.x - inset, a.y + inset, radius, -kPi / 2, 0);
    cairo_arc(context, b.x - inset, b.y - inset, radius, 0, kPi / 2);
    cairo_arc(context, a.x + inset, b.y - inset, radius, kPi / 2, kPi);
    cairo_arc(context, a.x + inset, a.y + inset, radius, kPi, 3 * kPi / 2);
    cairo_close_path(context);
}

}  // namespace

// Puts the cap back after the stroke so that round caps do not leak into later strokes. It uses
// current_ unchecked, so callers test for a context first.
void Painter::StrokeKeepingCap(bool roundCaps) {
    const cairo_line_cap_t cap = cairo_get_line_cap(current_);
    if (roundCaps) cairo_set_line_cap(current_, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(current_);
    cairo_set_line_cap(current_, cap);
}

void Painter::NewPath() {
    if (current_ == nullptr) return;
    cairo_new_path(current_);
}

void Painter::SetLineWidth(double width) {
    if (current_ == nullptr) return;
    cairo_set_line_width(current_, width);
}

void Painter::SetDeviceLineWidth(double width) {
    if (current_ == nullptr) return;
    double x = width;
    double y = width;
    // Keeps the line equally thick on the device at any uniform zoom: at a scale of 2, a width of
    // 3 becomes 1.5 user units.
    cairo_device_to_user_distance(current_, &x, &y);
    cairo_set_line_width(current_, x);
}

void Painter::DrawLine(const Point& a, const Point& b, bool roundCaps) {
    if (current_ == nullptr) return;
    cairo_move_to(current_, a.x, a.y);
    cairo_line_to(current_, b.x, b.y);
    StrokeKeepingCap(roundCaps);
}

void Painter::DrawDashedLine(const Point& a, const Point& b, bool roundCaps, double dashLength,
                             double dashOffset) {
    if (current_ == nullptr) return;
    cairo_move_to(current_, a.x, a.y);
    cairo_line_to(current_, b.x, b.y);
    SetSingleDash(current_, dashLength, dashOffset);
    StrokeKeepingCap(roundCaps);
    // Later strokes are solid again; a dash pattern set before the call is not brought back.
    cairo_set_dash(current_, nullptr, 0, 0);
}

void Painter::StrokeDashed(bool roundCaps, double dashLength, double dashOffset) {
    if (current_ == nullptr) return;
    SetSingleDash(current_, dashLength, dashOffset);
    StrokeKeepingCap(roundCaps);
    cairo_set_dash(current_, nullptr, 0, 0);
}

void Painter::StrokeWithCaps(bool roundCaps) {
    if (current_ == nullptr) return;
    StrokeKeepingCap(roundCaps);
}

void Painter::FillCircle(const Point& centre, double radius) {
    if (current_ == nullptr) return;
    // cairo_arc starts with a line from the current point if there is one, so begin with an empty
    // path to get a plain circle.
    cairo_arc(current_, centre.x, centre.y, radius, 0, 2 * kPi);
    cairo_fill(current_);
}

void Painter::FillRect(const Point& a, const Point& b) {
    if (current_ == nullptr) return;
    // Filling ignores the line width, but the value stays set for strokes that follow.
    cairo_set_line_width(current_, 1.0);
    cairo_rectangle(current_, a.x, a.y, b.x - a.x, b.y - a.y);
    cairo_fill(current_);
}

void Painter::AddCircle(const Point& centre, double radius) {
    if (current_ == nullptr) return;
    cairo_arc(current_, centre.x, centre.y, radius, 0, 2 * kPi);
}

PainterInterface::PathPtr Painter::StrokeCircle(const Point& centre, double radius, int width) {
    if (current_ == nullptr) return CopyPath();
    cairo_set_line_width(current_, width);
    // The pen reaches half its width to each side of the path. With radius 10 and width 4 the path
    // has radius 8, and the ink covers 6 to 10.
    cairo_arc(current_, centre.x, centre.y, radius - width * 0.5, 0, 2 * kPi);
    // Copied before the stroke, because cairo_stroke clears the current path.
    PathPtr path = CopyPath();
    cairo_stroke(current_);
    return path;
}

PainterInterface::PathPtr Painter::StrokeEllipse(const Point& a, const Point& b, int width) {
    if (current_ == nullptr) return CopyPath();
    cairo_set_line_width(current_, width);
    // The size of the ellipse along the middle of the pen. For a box from (0, 0) to (20, 10) and
    // width 2 it is 18 by 8, so the unit circle is scaled by 9 and 4 around (10, 5).
    const Point c = b - a - Point(width, width);
    // A scale of zero would leave the context in a permanent error state.
    if (CanScale(c.x * 0.5, c.y * 0.5)) {
        cairo_save(current_);
        cairo_translate(current_, (width + c.x) * 0.5 + a.x, (width + c.y) * 0.5 + a.y);
        cairo_scale(current_, c.x * 0.5, c.y * 0.5);
        cairo_arc(current_, 0, 0, 1, 0, 2 * kPi);
        // Restoring before the stroke keeps the pen round; under the ellipse's scale the line
        // would be thicker along the longer axis. The path already added keeps its shape.
        cairo_restore(current_);
    }
    PathPtr path = CopyPath();
    cairo_stroke(current_);
    return path;
}

PainterInterface::PathPtr Painter::StrokeRect(const Point& a, const Point& b, int width) {
    if (current_ == nullptr) return CopyPath();
    cairo_set_line_width(current_, width);
    const double d = width * 0.5;
    // Moves each side in by half the pen: a box from (0, 0) to (10, 6) with width 2 gives a
    // rectangle at (1, 1) of 8 by 4.
    cairo_rectangle(current_, a.x + d, a.y + d, (b.x - d) - (a.x + d), (b.y - d) - (a.y + d));
    PathPtr path = CopyPath();
    cairo_stroke(current_);
    return path;
}

void Painter::StrokeRectOutline(const Point& a, const Point& b) {
    if (current_ == nullptr) return;
    cairo_rectangle(current_, a.x, a.y, b.x - a.x, b.y - a.y);
    cairo_stroke(current_);
}

PainterInterface::PathPtr Painter::StrokeRoundedRect(const Point& a, const Point& b, int width, int radius) {
    if (current_ == nullptr) return CopyPath();
    cairo_set_line_width(current_, width);
    // With width 4 and radius 5 the arc centres lie 7 inside the box and the outline 2 inside, so
    // the outer edge of the ink meets the box.
    AddRoundedRect(current_, a, b, radius, width * 0.5 + radius);
    PathPtr path = CopyPath();
    cairo_stroke(current_);
    return path;
}

PainterInterface::PathPtr Painter::FillRoundedRect(const Point& a, const Point& b, int radius, const Color& color) {
    if (current_ == nullptr) return CopyPath();
    // There is no pen width to allow for here, so inset equals radius and the outline touches the
    // box itself.
    AddRoundedRect(current_, a, b, radius, radius);
    PathPtr path = CopyPath();
    // The colour stays as the context's source after the call.
    cairo_set_source_rgba(current_, color.red, color.green, color.blue, color.alpha);
    cairo_fill(current_);
    return path;
}

BoundingBox Painter::FillOutside(const Point& innerA, const Point& innerB, const Point& outerOrigin,
                                 const Point& outerSize) {
    const BoundingBox outer(outerOrigin, outerSize);
    if (current_ == nullptr) return outer;
    cairo_save(current_);
    cairo_rectangle(current_, innerA.x, innerA.y, innerB.x - innerA.x, innerB.y - innerA.y);
    cairo_rectangle(current_, outerOrigin.x, outerOrigin.y, outerSize.x, outerSize.y);
    // Where the rectangles overlap a point is enclosed twice and stays unpainted, whichever way
    // each one runs. A part of the inner rectangle beyond the outer one is enclosed once and is
    // painted.
    cairo_set_fill_rule(current_, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(current_);
    cairo_restore(current_);
    return outer;
}

}  // namespace CairoEditor
