/*
 * Copies the painter's current path and measures it, so it must be built before the path is filled
 * or stroked away; HitTest then asks the copy, using the stored kind and line width.
 */
#include "editor/simple_hit_object.h"

namespace CairoEditor {

SimpleHitObject::SimpleHitObject(PainterInterface& painter, int kind, int lineWidth)
    : lineWidth_(lineWidth), kind_(kind) {
    Point topLeft;
    Point bottomRight;
    if (kind == Stroke) {
        painter.GetStrokeExtents(topLeft, bottomRight, lineWidth);
    } else {
        painter.GetFillExtents(topLeft, bottomRight);
    }
    // Without a context there is nothing to measure, so the box stays at its default.
    if (painter.GetContext() != nullptr) extents_ = BoundingBox(topLeft, bottomRight);
    path_ = painter.CopyPath();
}

bool SimpleHitObject::HitTest(const Point& point, PainterInterface& painter) const {
    if (!path_ || !path_->IsUsable()) return false;
    if (kind_ != Stroke && kind_ != Fill) return false;
    // The line width belongs to the drawing state; the test must not leave
    // its own behind.
    painter.Save();
    painter.SetLineWidth(lineWidth_);
    const bool inside = kind_ == Stroke ? painter.InStroke(point, *path_) : painter.InFill(point, *path_);
    painter.Restore();
    return inside;
}

}  // namespace CairoEditor
