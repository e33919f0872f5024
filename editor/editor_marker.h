#pragma once

#include "editor/bounding_box.h"
#include "editor/point.h"

#include <memory>

namespace CairoEditor {

class PainterInterface;
class Surface;

// One handle of a selected object: a built-in icon drawn at a constant
// screen size around a centre in canvas units, hit only where it is opaque.
class EditorMarker {
public:
    enum Kind : int {
        RoundHandle = 0,
        CropCornerLowerRight = 1,
        CropCornerLowerLeft = 2,
        CropCornerUpperRight = 3,
        CropCornerUpperLeft = 4,
    };

    // Decodes the kind's icon for the painter's density. Another kind, a
    // null painter or an icon that does not decode leave the marker without
    // icon: it has no size and is never hit.
    EditorMarker(int kind, PainterInterface* painter);
    virtual ~EditorMarker();
    EditorMarker(const EditorMarker&) = delete;
    EditorMarker& operator=(const EditorMarker&) = delete;

    // Also measures the icon at the current zoom, so call it again after a
    // zoom change.
    void SetCenter(const Point& center);
    void Draw();
    bool HitTest(const Point& point) const;
    // The marker's box widened by 2 on every side; empty before SetCenter.
    BoundingBox GetBox() const;

    const Point& GetCenter() const { return center_; }
    const Point& GetSize() const { return size_; }
    const std::shared_ptr<Surface>& GetIcon() const { return icon_; }

private:
    PainterInterface* painter_;
    std::shared_ptr<Surface> icon_;
    Point center_;
    Point size_;
    BoundingBox box_;
};

}  // namespace CairoEditor
