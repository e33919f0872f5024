/*
 * Sets the canvas geometry, then moves the objects; undo negates the offset, so a move by (-10,
 * -5) returns by (10, 5).
 */
#include "editor/crop_command.h"

#include "editor/canvas.h"
#include "editor/scene.h"

namespace CairoEditor {

void CropCommand::Redo() { Apply(newGeometry_, offset_); }

void CropCommand::Undo() { Apply(oldGeometry_, offset_ * -1.0); }

void CropCommand::Apply(const CanvasGeometry& geometry, const Point& offset) {
    if (canvas_) canvas_->SetGeometry(geometry);
    if (scene_) scene_->MoveAll(offset);
}

}  // namespace CairoEditor
