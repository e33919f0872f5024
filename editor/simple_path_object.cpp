/*
 * Records moves, lines, curves and closes as elements and plays them back to a painter at an
 * offset. The transforms rewrite the stored numbers for good, whereas the offset of a replay is
 * added on the way and leaves the elements alone. Playback and transforms alike pass over elements
 * that PathElementProblem objects to. Drawing and measuring both go through Replay, so the same
 * elements are measured as are drawn.
 */
#include "editor/simple_path_object.h"

#include "editor/painter_interface.h"
#include "editor/simple_hit_object.h"

#include <cmath>

namespace CairoEditor {

namespace {

Point PointOf(const PathElement& element, int index) {
    return {element.numbers[2 * index], element.numbers[2 * index + 1]};
}

}  // namespace

void SimplePathObject::AddMove(const Point& point, unsigned char flag) {
    elements_.push_back({PathMoveTo, {point.x, point.y}, flag});
}

void SimplePathObject::AddLine(const Point& point, unsigned char flag) {
    elements_.push_back({PathLineTo, {point.x, point.y}, flag});
}

void SimplePathObject::AddCurve(const Point& control1, const Point& control2, const Point& end, unsigned char flag) {
    elements_.push_back({PathCurveTo, {control1.x, control1.y, control2.x, control2.y, end.x, end.y}, flag});
}

void SimplePathObject::AddClose(unsigned char flag) { elements_.push_back({PathClose, {}, flag}); }

template <typename Function>
void SimplePathObject::ForEachUsable(Function function) const {
    for (const PathElement& element : elements_) {
        if (PathElementProblem(element).empty()) function(element);
    }
}

// Points are the number pairs of a usable element: one for a move or a
// line, three for a curve.
template <typename Function>
void SimplePathObject::ForEachPoint(Function function) {
    for (PathElement& element : elements_) {
        if (!PathElementProblem(element).empty()) continue;
        // A curve's six numbers give i = 0, 2 and 4. Testing i + 1 against the size, not i against
        // size() - 1, keeps an empty list from wrapping round.
        for (std::size_t i = 0; i + 1 < element.numbers.size(); i += 2) function(element, element.numbers[i], element.numbers[i + 1]);
    }
}

void SimplePathObject::Replay(const Point& offset, PainterInterface& painter) const {
    painter.BeginPath();
    painter.PathStart(offset);
    ForEachUsable([&](const PathElement& element) {
        switch (element.type) {
        case PathMoveTo: painter.PathMoveTo(PointOf(element, 0) + offset); break;
        case PathLineTo: painter.PathLineTo(PointOf(element, 0) + offset); break;
        case PathCurveTo:
            painter.PathCurveTo(PointOf(element, 0) + offset, PointOf(element, 1) + offset, PointOf(element, 2) + offset);
            break;
        default: painter.PathClose(); break;
        }
    });
    painter.EndPath();
}

void SimplePathObject::Translate(const Point& offset) {
    ForEachPoint([&](PathElement&, double& x, double& y) {
        x += offset.x;
        y += offset.y;
    });
}

// Scales about the origin, so the shape's place changes too: with sx = 2 an x range of 10 to 15
// becomes 20 to 30.
void SimplePathObject::Scale(double sx, double sy) {
    ForEachPoint([&](PathElement&, double& x, double& y) {
        x *= sx;
        y *= sy;
    });
}

void SimplePathObject::Rotate(double angle, const Point& centre) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    ForEachPoint([&](PathElement&, double& x, double& y) {
        // Both differences are taken before x is overwritten, since the new y needs the old x. A
        // quarter turn of (12, 10) about (10, 10) has dx = 2 and dy = 0 and gives (10, 12),
        // clockwise where y points down.
        const double dx = x - centre.x;
        const double dy = y - centre.y;
        x = dx * c - dy * s + centre.x;
        y = dy * c + dx * s + centre.y;
    });
}

void SimplePathObject::ShiftFlagged(double dx) {
    ForEachPoint([&](PathElement& element, double& x, double&) {
        // A positive dx moves flagged points left, a curve's control points included, while the
        // others stay: with dx = 3 a flagged x of 10 becomes 7.
        if (element.flag != 0) x -= dx;
    });
}

void SimplePathObject::MirrorY() {
    ForEachPoint([](PathElement&, double&, double& y) { y = -y; });
}

// Measuring starts and ends with an empty path, so that neither a path left
// over from drawing nor the measured shape reaches the next drawing.
BoundingBox SimplePathObject::MeasureAtOrigin(PainterInterface& painter, bool stroke) const {
    if (painter.GetContext() == nullptr) return {};
    painter.ClearPath();
    Replay({}, painter);
    Point topLeft;
    Point bottomRight;
    if (stroke) {
        painter.GetStrokeExtents(topLeft, bottomRight, 1.0);
    } else {
        painter.GetFillExtents(topLeft, bottomRight);
    }
    painter.ClearPath();
    return BoundingBox(topLeft, bottomRight);
}

double SimplePathObject::GetLength(PainterInterface& painter) {
    // Zero stands for not yet measured, so a shape of no width is measured at each call. The
    // length is the width of the fill extents, not the distance along the path.
    if (length_ != 0.0) return length_;
    const BoundingBox extents = MeasureAtOrigin(painter, false);
    if (extents.IsValid()) length_ = extents.Width();
    return length_;
}

BoundingBox SimplePathObject::GetFillBounds(PainterInterface& painter) const { return MeasureAtOrigin(painter, false); }

BoundingBox SimplePathObject::GetStrokeBounds(PainterInterface& painter) const { return MeasureAtOrigin(painter, true); }

void SimplePathObject::AlignTipCentre(PainterInterface& painter) {
    const BoundingBox extents = GetStrokeBounds(painter);
    if (!extents.IsValid()) return;
    Translate(Point() - extents.TopLeft());
    // A box at (2, 4), 10 wide and 6 high, has just gone to (0, 0)-(10, 6); shifting by (-10, -3)
    // gives (-10, -3)-(0, 3), with the middle of its right edge on the origin. Moving keeps the
    // size, so the first measurement still serves.
    Translate({-extents.Width(), -extents.Height() / 2.0});
}

void SimplePathObject::AlignTip(PainterInterface& painter) {
    const BoundingBox extents = GetStrokeBounds(painter);
    if (!extents.IsValid()) return;
    Translate(Point() - extents.TopLeft());
    Translate({-extents.Width(), -extents.top});
}

std::shared_ptr<SimpleHitObject> SimplePathObject::FillWithHit(const Point& offset, const Color& color,
                                                               PainterInterface& painter) const {
    painter.SetSourceRgba(color);
    Replay(offset, painter);
    // The hit object comes before the fill, which uses up the path it copies. That path already
    // includes the offset, so hit points are given in the coordinates of the drawing.
    auto hit = std::make_shared<SimpleHitObject>(painter, SimpleHitObject::Fill, 1);
    painter.FillPath();
    return hit;
}

std::shared_ptr<SimpleHitObject> SimplePathObject::StrokeWithHit(const Point& offset, const Color& color,
                                                                 int lineWidth, PainterInterface& painter) const {
    painter.SetSourceRgba(color);
    painter.SetLineWidth(lineWidth);
    Replay(offset, painter);
    // The width is handed over as well, so that hits match the stroke as drawn.
    auto hit = std::make_shared<SimpleHitObject>(painter, SimpleHitObject::Stroke, lineWidth);
    painter.StrokeWithCaps(true);
    return hit;
}

}  // namespace CairoEditor
