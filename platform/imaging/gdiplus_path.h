#pragma once

// Gdiplus::GraphicsPath: figures of lines and elliptic arcs, filled by
// Gdiplus::Graphics. Angles are degrees, clockwise on the screen from the
// x axis, measured on the ellipse itself as GDI+ measures them.

#include "platform/imaging/gdiplus_types.h"

#include <cairo.h>

#include <vector>

namespace Gdiplus {

enum FillMode { FillModeAlternate = 0, FillModeWinding = 1 };

class GraphicsPath {
public:
    explicit GraphicsPath(FillMode fillMode = FillModeAlternate) : fillMode_(fillMode) {}

    Status AddArc(REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
    Status AddArc(INT x, INT y, INT width, INT height, REAL startAngle, REAL sweepAngle);
    Status AddArc(const RectF& rect, REAL startAngle, REAL sweepAngle);
    Status AddLine(REAL x1, REAL y1, REAL x2, REAL y2);
    Status AddRectangle(const RectF& rect);
    Status AddEllipse(REAL x, REAL y, REAL width, REAL height);
    Status StartFigure();
    Status CloseFigure();
    Status Reset();
    FillMode GetFillMode() const { return fillMode_; }
    Status GetLastStatus() const { return Ok; }

    // The path as cairo draws it, in the caller's cairo context.
    void AppendTo(cairo_t* cr) const;

private:
    enum class Kind { Arc, Line, Rectangle, Ellipse, Start, Close };
    struct Segment {
        Kind kind;
        REAL a, b, c, d, e, f;
    };
    std::vector<Segment> segments_;
    FillMode fillMode_;
};

// Adds the arc to the current cairo path (joined to it by a line, as GDI+ joins).
void AppendArc(cairo_t* cr, double x, double y, double width, double height, double startAngle,
               double sweepAngle);

}  // namespace Gdiplus
