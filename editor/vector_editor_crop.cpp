/*
 * Changes the canvas size, either to a rectangle the user chose or outward to take in an object
 * that reaches past the edge. Both paths end in CropCanvas, which moves the canvas, the objects
 * and the viewport together so that the picture stays put in the window. CropTo and AutoCrop take
 * the geometry before and after that call and push an undo command built from the two.
 */
#include "editor/auto_crop_command.h"
#include "editor/crop_command.h"
#include "editor/draw_object_crop.h"
#include "editor/vector_editor.h"

#include <algorithm>
#include <cmath>

namespace CairoEditor {

namespace {

bool IsPoint(const BoundingBox& box) { return box.Width() == 0.0 && box.Height() == 0.0; }

// Limits the growth of one axis so that the side stays within cairo's image
// limit; the canvas itself (0 to size) is always kept. Growth beyond the far
// edge is given up first.
void LimitGrowth(double& low, double& high, double size, double limit) {
    // A side already at the limit cannot grow, so the axis falls back to the plain canvas.
    if (size >= limit) {
        low = 0.0;
        high = size;
        return;
    }
    // With limit 100, size 60 and a span of -50 to 90, the excess is 40: the far side gives up 30
    // and ends at 60, the near side gives up 10 and ends at -40.
    double excess = (high - low) - limit;
    if (excess <= 0.0) return;
    const double farCut = std::min(excess, high - size);
    high -= farCut;
    excess -= farCut;
    low += excess;
}

}  // namespace

void VectorEditor::ApplyCrop() {
    if (!cropFrame.IsActive()) return;
    cropFrame.SetActive(false);
    if (cropFrame.Apply()) ZoomToFit();
    if (currentTool == "crop") currentTool = previousTool;
}

// A selected crop object is closed even when the frame is inactive, but only an active frame gives
// the previous tool back.
void VectorEditor::CancelCrop() {
    if (!cropFrame.IsActive()) {
        const std::shared_ptr<DrawObject>& selected = selectionEditor.GetObject();
        if (selected && selected->GetTypeName() == "crop") FinishEditing();
        return;
    }
    cropFrame.SetActive(false);
    FinishEditing();
    if (currentTool == "crop") currentTool = previousTool;
}

// Returns whether the geometry changed. An unchanged canvas gets no undo step, yet the host is
// told and editing ends either way.
bool VectorEditor::CropTo(const BoundingBox& rectangle) {
    const CanvasGeometry before = canvas.GetGeometry();
    CropCanvas(rectangle);
    const CanvasGeometry after = canvas.GetGeometry();
    const bool changed = before != after;
    if (changed) {
        history.Push(std::make_shared<CropCommand>(&canvas, &scene, Point(-rectangle.left, -rectangle.top), before,
                                                   after),
                     false);
    }
    if (host) {
        host->OnCropApplied(static_cast<int>(rectangle.left), static_cast<int>(rectangle.top),
                            static_cast<int>(rectangle.right), static_cast<int>(rectangle.bottom));
    }
    FinishEditing();
    return changed;
}

void VectorEditor::CropCanvas(const BoundingBox& rectangle) {
    canvas.Crop(rectangle);
    const Point offset(-rectangle.left, -rectangle.top);
    scene.MoveAll(offset);
    // An object still being drawn is not in the scene yet, so MoveAll misses it.
    const std::shared_ptr<DrawObject> created = creationEditor.GetObject();
    if (created) created->Move(offset);
    // The picture must not jump in the window: the origin moves by the
    // window pixels that the crop offset spans at the current scale.
    const double s = viewport.GetScale();
    viewport.MoveOrigin(static_cast<int>(std::nearbyint(rectangle.left * s)),
                        static_cast<int>(std::nearbyint(rectangle.top * s)));
    MarkChanged();
    if (centerContent) {
        CenterContent(static_cast<int>(canvas.GetWidth() * s), static_cast<int>(canvas.GetHeight() * s));
    }
}

// A highlighted window other than the current frame is taken over first. Otherwise a click outside
// the frame applies the crop, while a click inside it, or one whose gesture already changed the
// frame, does nothing.
void VectorEditor::OnCropFrameClick() {
    const std::shared_ptr<DrawObject> selected = selectionEditor.GetObject();
    if (!selected) return;
    const BoundingBox bounds = selected->GetBounds();
    if (highlight.IsValid() && !IsPoint(highlight) && highlight != bounds) {
        SnapCropToHighlight();
        cropFrameChanged = true;
        return;
    }
    if (bounds.Contains(lastMousePoint) || cropFrameChanged) return;
    if (!highlight.IsValid() || IsPoint(highlight) || highlight == bounds) ApplyCrop();
}

void VectorEditor::SnapCropToHighlight() {
    const std::shared_ptr<DrawObject> selected = selectionEditor.GetObject();
    if (!selected || selected->GetTypeName() != "crop") return;
    auto* crop = dynamic_cast<DrawObjectCrop*>(selected.get());
    if (!crop) return;
    // Read before SetCropRect, while the bounds still describe the old frame.
    lastHighlight = selected->GetDirtyBounds();
    crop->SetCropRect(highlight);
    MarkChanged();
}

void VectorEditor::AutoCrop() {
    std::shared_ptr<DrawObject> target = selectionEditor.GetObject();
    if (!target) target = creationEditor.GetObject();
    if (!target || target->GetTypeName() == "hide" || target->GetTypeName() == "crop") return;
    BoundingBox box = target->GetBounds();
    if (!box.IsValid() || IsPoint(box)) return;
    const double width = canvas.GetWidth();
    const double height = canvas.GetHeight();
    if (box.left >= 0.0 && box.top >= 0.0 && box.right <= width && box.bottom <= height) return;
    // On an 800 by 600 canvas, an object from (-20, 50) to (300, 200) gives a box from (-20, 0) to
    // (800, 600), and all objects then shift right by 20.
    box.Unite(BoundingBox(0.0, 0.0, width, height));
    LimitGrowth(box.left, box.right, width, MaxCanvasSide);
    LimitGrowth(box.top, box.bottom, height, MaxCanvasSide);
    // The limits may have taken all growth back; going on would record a step that changes
    // nothing.
    if (box == BoundingBox(0.0, 0.0, width, height)) return;

    const CanvasGeometry before = canvas.GetGeometry();
    CropCanvas(box);
    const CanvasGeometry after = canvas.GetGeometry();
    history.Push(std::make_shared<AutoCropCommand>(&canvas, &scene, Point(-box.left, -box.top), before, after, target,
                                                   host),
                 true);
    if (host) host->OnAutoCropApplied();
}

}  // namespace CairoEditor
