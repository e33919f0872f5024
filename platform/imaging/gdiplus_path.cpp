/*
 * Records figures as a list of segments and replays them into a cairo path when they are to be
 * filled. The Add methods only store numbers; AppendTo later walks the list in order and leans on
 * cairo's current point to decide whether a segment joins the one before. Arcs and ellipses both
 * go through AppendArc, which draws a unit circle under a scaled matrix.
 */
#include "platform/imaging/gdiplus_path.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Gdiplus {
namespace {

// The parameter of the point of an a x b ellipse that lies at this angle
// from its centre.
double ParameterOf(double degrees, double a, double b) {
    // On an ellipse the angle seen from the centre differs from the parameter cairo needs. With a
    // = 2, b = 1 and 45 degrees this gives about 63.4 degrees, whose point (0.894, 0.894) does lie
    // on the 45 degree ray.
    const double theta = degrees * std::numbers::pi / 180.0;
    return std::atan2(a * std::sin(theta), b * std::cos(theta));
}

}  // namespace

void AppendArc(cairo_t* cr, double x, double y, double width, double height, double startAngle, double sweepAngle) {
    // A zero scale below would put the cairo context into an error state, which would stop its
    // later drawing.
    if (width <= 0 || height <= 0) return;
    const double a = width / 2, b = height / 2;
    sweepAngle = std::clamp(sweepAngle, -360.0, 360.0);
    double start = ParameterOf(startAngle, a, b);
    double end = ParameterOf(startAngle + sweepAngle, a, b);
    // Keep the turn the sweep asks for, also past a full half turn.
    const double turns = std::floor(std::abs(sweepAngle) / 360.0);
    // atan2 wraps its result to one turn, so end may lie on the wrong side of start. From 0 with a
    // sweep of 270, end comes out as -90 degrees and is lifted to 270.
    if (sweepAngle >= 0) {
        while (end < start) end += 2 * std::numbers::pi;
        // For a full turn start and end are nearly the same angle and rounding would decide the
        // outcome, so the end is set outright.
        if (turns >= 1) end = start + 2 * std::numbers::pi;
    } else {
        while (end > start) end -= 2 * std::numbers::pi;
        if (turns >= 1) end = start - 2 * std::numbers::pi;
    }
    cairo_save(cr);
    cairo_translate(cr, x + a, y + b);
    cairo_scale(cr, a, b);
    if (sweepAngle >= 0) {
        cairo_arc(cr, 0, 0, 1, start, end);
    } else {
        cairo_arc_negative(cr, 0, 0, 1, start, end);
    }
    // Cairo keeps path points already transformed and outside the saved state, so the arc survives
    // while the scale goes.
    cairo_restore(cr);
}

Status GraphicsPath::AddArc(REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle) {
    if (width <= 0 || height <= 0) return InvalidParameter;
    segments_.push_back({Kind::Arc, x, y, width, height, startAngle, sweepAngle});
    return Ok;
}

Status GraphicsPath::AddArc(INT x, INT y, INT width, INT height, REAL startAngle, REAL sweepAngle) {
    return AddArc(static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(width), static_cast<REAL>(height),
                  startAngle, sweepAngle);
}

Status GraphicsPath::AddArc(const RectF& r, REAL startAngle, REAL sweepAngle) {
    return AddArc(r.X, r.Y, r.Width, r.Height, startAngle, sweepAngle);
}

Status GraphicsPath::AddLine(REAL x1, REAL y1, REAL x2, REAL y2) {
    // For a line the third and fourth numbers are the end point, not a size.
    segments_.push_back({Kind::Line, x1, y1, x2, y2, 0, 0});
    return Ok;
}

Status GraphicsPath::AddRectangle(const RectF& r) {
    segments_.push_back({Kind::Rectangle, r.X, r.Y, r.Width, r.Height, 0, 0});
    return Ok;
}

Status GraphicsPath::AddEllipse(REAL x, REAL y, REAL width, REAL height) {
    if (width <= 0 || height <= 0) return InvalidParameter;
    segments_.push_back({Kind::Ellipse, x, y, width, height, 0, 0});
    return Ok;
}

Status GraphicsPath::StartFigure() {
    segments_.push_back({Kind::Start, 0, 0, 0, 0, 0, 0});
    return Ok;
}

Status GraphicsPath::CloseFigure() {
    segments_.push_back({Kind::Close, 0, 0, 0, 0, 0, 0});
    return Ok;
}

Status GraphicsPath::Reset() {
    segments_.clear();
    return Ok;
}

// Adds to whatever path the context already holds; the caller starts a new one if it wants this
// path alone.
void GraphicsPath::AppendTo(cairo_t* cr) const {
    for (const Segment& s : segments_) {
        switch (s.kind) {
        case Kind::Arc: AppendArc(cr, s.a, s.b, s.c, s.d, s.e, s.f); break;
        case Kind::Line:
            // An open figure is continued: after a line ending at (10, 0), one starting at (20, 5)
            // first gets a joining line between them.
            if (cairo_has_current_point(cr)) {
                cairo_line_to(cr, s.a, s.b);
            } else {
                cairo_move_to(cr, s.a, s.b);
            }
            cairo_line_to(cr, s.c, s.d);
            break;
        case Kind::Rectangle: cairo_new_sub_path(cr), cairo_rectangle(cr, s.a, s.b, s.c, s.d); break;
        // Dropping the current point first keeps the arc from being joined to the previous figure
        // by a line.
        case Kind::Ellipse: cairo_new_sub_path(cr), AppendArc(cr, s.a, s.b, s.c, s.d, 0, 360), cairo_close_path(cr); break;
        case Kind::Start: cairo_new_sub_path(cr); break;
        // Closing leaves the current point at the figure's start, so it is dropped lest the next
        // segment connect to it.
        case Kind::Close: cairo_close_path(cr), cairo_new_sub_path(cr); break;
        }
    }
}

}  // namespace Gdiplus
