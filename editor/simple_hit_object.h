#pragma once

#include "editor/bounding_box.h"
#include "editor/painter_interface.h"

namespace CairoEditor {

// What was stroked or filled, kept so that a later hit test asks the same
// shape without drawing it again. Holds its own copy of the path, so later
// changes of the painter's path don't affect it.
class SimpleHitObject {
public:
    enum Kind : int {
        Stroke = 0,
        Fill = 1,
    };

    // Takes the painter's current path as it stands, without changing it.
    SimpleHitObject(PainterInterface& painter, int kind, int lineWidth);
    virtual ~SimpleHitObject() = default;
    SimpleHitObject(const SimpleHitObject&) = delete;
    SimpleHitObject& operator=(const SimpleHitObject&) = delete;

    // False without a usable path or for another kind.
    bool HitTest(const Point& point, PainterInterface& painter) const;

    int GetKind() const { return kind_; }
    int GetLineWidth() const { return lineWidth_; }
    // Stroke extents for a stroke, fill extents for a fill; empty when the
    // painter had no context.
    const BoundingBox& GetExtents() const { return extents_; }
    const PainterInterface::PathPtr& GetPath() const { return path_; }

private:
    PainterInterface::PathPtr path_;
    int lineWidth_;
    int kind_;
    BoundingBox extents_;
};

}  // namespace CairoEditor
