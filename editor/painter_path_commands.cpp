// SVG-style path commands. The smooth forms reflect the control point of a
// command of their own kind issued directly before them; every other command
// forgets both remembered control points.
#include "editor/painter.h"

namespace CairoEditor {

void Painter::ClearSmoothControls() {
    lastCubicControl_.set = false;
    lastQuadraticControl_.set = false;
}

Point Painter::PathOrigin() const { return GetCurrentPoint(); }

void Painter::PathStart(const Point& point) { PathMoveTo(point); }

void Painter::PathMoveTo(const Point& point) {
    ClearSmoothControls();
    MoveTo(point);
}

// cairo keeps an error for a relative command without a current point, so
// the relative forms go through absolute ones from (0, 0) instead.
void Painter::PathRelMoveTo(const Point& offset) {
    ClearSmoothControls();
    MoveTo(PathOrigin() + offset);
}

void Painter::PathClose() {
    ClearSmoothControls();
    ClosePath();
}

void Painter::PathLineTo(const Point& point) {
    ClearSmoothControls();
    LineTo(point);
}

void Painter::PathRelLineTo(const Point& offset) {
    ClearSmoothControls();
    LineTo(PathOrigin() + offset);
}

void Painter::PathHorizontalTo(double x) { PathLineTo(Point(x, PathOrigin().y)); }

void Painter::PathRelHorizontal(double dx) { PathRelLineTo(Point(dx, 0)); }

void Painter::PathVerticalTo(double y) { PathLineTo(Point(PathOrigin().x, y)); }

void Painter::PathRelVertical(double dy) { PathRelLineTo(Point(0, dy)); }

void Painter::PathCurveTo(const Point& control1, const Point& control2, const Point& end) {
    ClearSmoothControls();
    CurveTo(control1, control2, end);
    lastCubicControl_ = {end * 2.0 - control2, true};
}

void Painter::PathRelCurveTo(const Point& d1, const Point& d2, const Point& d3) {
    const Point origin = PathOrigin();
    PathCurveTo(origin + d1, origin + d2, origin + d3);
}

void Painter::PathSmoothCurveTo(const Point& control2, const Point& end) {
    const Point control1 = lastCubicControl_.set ? lastCubicControl_.point : PathOrigin();
    PathCurveTo(control1, control2, end);
}

void Painter::PathRelSmoothCurveTo(const Point& d2, const Point& d3) {
    const Point origin = PathOrigin();
    PathSmoothCurveTo(origin + d2, origin + d3);
}

void Painter::QuadraticAsCubic(const Point& control, const Point& end) {
    const Point start = PathOrigin();
    const Point control1(start.x / 3 + 2 * control.x / 3, start.y / 3 + 2 * control.y / 3);
    const Point control2(2 * control.x / 3 + end.x / 3, 2 * control.y / 3 + end.y / 3);
    ClearSmoothControls();
    CurveTo(control1, control2, end);
    lastQuadraticControl_ = {end * 2.0 - control, true};
}

void Painter::PathQuadTo(const Point& control, const Point& end) { QuadraticAsCubic(control, end); }

void Painter::PathRelQuadTo(const Point& dControl, const Point& d) {
    const Point origin = PathOrigin();
    QuadraticAsCubic(origin + dControl, origin + d);
}

void Painter::PathSmoothQuadTo(const Point& end) {
    const Point control = lastQuadraticControl_.set ? lastQuadraticControl_.point : PathOrigin();
    QuadraticAsCubic(control, end);
}

void Painter::PathRelSmoothQuadTo(const Point& d) { PathSmoothQuadTo(PathOrigin() + d); }

// Elliptical arcs are not drawn; like any other command they end a run of
// smooth commands.
void Painter::PathArcTo(double, double, double, bool, bool, const Point&) { ClearSmoothControls(); }

void Painter::PathRelArcTo(double, double, double, bool, bool, const Point&) { ClearSmoothControls(); }

}  // namespace CairoEditor
