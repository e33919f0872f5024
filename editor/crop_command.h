#pragma once

#include "editor/canvas_geometry.h"
#include "editor/history_command.h"
#include "editor/point.h"

namespace CairoEditor {

class Canvas;
class Scene;

// A change of the canvas geometry, with every object moved by the offset
// that keeps it over the same part of the picture.
class CropCommand : public HistoryCommand {
public:
    CropCommand(Canvas* canvas, Scene* scene, const Point& offset, const CanvasGeometry& oldGeometry,
                const CanvasGeometry& newGeometry)
        : canvas_(canvas), scene_(scene), offset_(offset), oldGeometry_(oldGeometry), newGeometry_(newGeometry) {}
    CropCommand(const CropCommand&) = default;

    void Redo() override;
    void Undo() override;

    const Point& GetOffset() const { return offset_; }
    const CanvasGeometry& GetOldGeometry() const { return oldGeometry_; }
    const CanvasGeometry& GetNewGeometry() const { return newGeometry_; }

private:
    void Apply(const CanvasGeometry& geometry, const Point& offset);

    Canvas* canvas_;
    Scene* scene_;
    Point offset_;
    CanvasGeometry oldGeometry_;
    CanvasGeometry newGeometry_;
};

}  // namespace CairoEditor
