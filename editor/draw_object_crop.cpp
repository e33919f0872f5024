/*
 * Lets the user draw, move and resize the crop rectangle, which belongs to the CropFrame; this
 * object keeps only the handles and the state of the drag. Changes are sent to the frame, then
 * FollowFrame reads back what it accepted, UpdateBounds recomputes the extents and changed is set.
 * The frame pointer can become null during the object's life, so its uses are guarded.
 */
#include "editor/draw_object_crop.h"

#include "editor/box_draw_object.h"
#include "editor/callback_interface.h"
#include "editor/crop_frame.h"
#include "editor/painter_interface.h"

#include <algorithm>

namespace CairoEditor {

namespace {

Point Smaller(const Point& a, const Point& b) { return {std::min(a.x, b.x), std::min(a.y, b.y)}; }
Point Larger(const Point& a, const Point& b) { return {std::max(a.x, b.x), std::max(a.y, b.y)}; }

}  // namespace

DrawObjectCrop::DrawObjectCrop(PainterInterface* painter, CropFrame* cropFrame)
    : MoveableObject(painter), frame(cropFrame) {
    typeName = "crop";
    bounds = BoundingBox(Point(0, 0), Point(0, 0));
    // Begin comes before FollowFrame, so the handles start on the rectangle the frame has once
    // attached.
    if (frame) frame->Begin(this);
    CreateMarkers(painter);
    FollowFrame();
    UpdateBounds(state);
    changed = true;
}

DrawObjectCrop::~DrawObjectCrop() {
    // After OnFrameGone the pointer is null, so a frame that was destroyed first is not called
    // here.
    if (frame) frame->Detach(this);
}

BoundingBox DrawObjectCrop::FrameRect() const { return frame ? frame->GetRect() : BoundingBox(); }

void DrawObjectCrop::FollowFrame() {
    if (frame) SetRect(frame->GetTopLeft(), frame->GetBottomRight());
}

void DrawObjectCrop::SetCropRect(const BoundingBox& box) {
    if (frame) frame->SetRect(box.TopLeft(), box.BottomRight());
    // The frame may have clamped the box, so the handles take its answer and not the argument.
    FollowFrame();
    UpdateBounds(state);
    changed = true;
}

bool DrawObjectCrop::HitTest(const Point& point) { return frame && FrameRect().Contains(point); }

void DrawObjectCrop::DrawMarkers() {
    if (painter && frame) {
        // The shade is painted before the handles, which would otherwise be dimmed by it.
        painter->NewPath();
        painter->SetSourceRgba(ShadeColor);
        painter->FillOutside(frame->GetTopLeft(), frame->GetBottomRight(), Point(0, 0),
                             Point(frame->GetCanvasWidth(), frame->GetCanvasHeight()));
    }
    // The editor may have set the frame directly; the handles follow it.
    FollowFrame();
    UpdateBounds(state);
    RectangleResizeObject::DrawMarkers();
}

// Every event is taken. A click or a Shift press is told to the editor last:
// the editor may apply or cancel the crop then and release this object.
bool DrawObjectCrop::OnMouseEvent(const MouseEvent& event) {
    const Point& point = event.GetPosition();
    switch (event.GetType()) {
    case MouseEventType::Press: return OnPress(event);
    case MouseEventType::Move: OnDrag(point); break;
    case MouseEventType::Release: return OnRelease(point);
    default: break;
    }
    // Updated only after OnDrag has used the old value, so each move is relative to the last: x
    // going 10, 14, 20 shifts the frame by 4, then 6.
    lastPoint = point;
    return true;
}

bool DrawObjectCrop::OnPress(const MouseEvent& event) {
    const Point& point = event.GetPosition();
    pressPoint = point;
    lastPoint = point;
    // Handles are tested first, so they win over Shift and over moving the frame.
    if (HitTestMarkers(point)) return true;
    frameMode = FrameNone;
    ClearActiveHandle();
    if ((event.GetModifiers() & ModifierKey::Shift) != 0) {
        if (frame) frame->NotifyClick();
        return true;
    }
    // While the frame covers the canvas, a press starts a new rectangle instead of a move. With a
    // smaller frame, a press outside it leaves FrameNone and the drag does nothing.
    if (frame && frame->CoversCanvas()) {
        frameMode = FrameDrawing;
    } else if (HitTest(point)) {
        frameMode = FrameMoving;
    }
    return true;
}

void DrawObjectCrop::OnDrag(const Point& point) {
    // This branch also carries on a newly drawn frame: its first move sets activeHandle, and later
    // moves land here although frameMode is still FrameDrawing.
    if (HasActiveHandle()) {
        DragActiveMarker(point);
        FollowFrame();
        UpdateBounds(state);
        changed = true;
    } else if (frameMode == FrameMoving) {
        Move(point - lastPoint);
    } else if (frameMode == FrameDrawing) {
        // The corner under the pointer is dragged from here on; the press
        // point stays where it is whichever way the drag goes.
        activeHandle = BoxDrawObject::CornerTowards(lastPoint, point);
        // The corners are sorted, so the drag may go any way: from (50, 40) to (30, 60) gives (30,
        // 40) and (50, 60).
        SetRect(Smaller(lastPoint, point), Larger(lastPoint, point));
        FollowFrame();
        UpdateBounds(state);
        changed = true;
    }
}

bool DrawObjectCrop::OnRelease(const Point& point) {
    // The comparison is exact: the slightest offset makes it a drag, while a drag released on its
    // press point counts as a click.
    const bool click = point == pressPoint;
    frameMode = FrameNone;
    ClearActiveHandle();
    lastPoint = point;
    if (!click) return true;
    FollowFrame();
    UpdateBounds(state);
    if (frame) frame->NotifyClick();
    return true;
}

bool DrawObjectCrop::MoveBy(double dx, double dy) {
    if (frame) frame->MoveBy(Point(dx, dy));
    FollowFrame();
    UpdateBounds(state);
    changed = true;
    return true;
}

// Every key is taken, so that the arrow keys do not move the frame. Enter and
// Escape act on the press alone: the editor may release this object then.
bool DrawObjectCrop::OnKeyboardEvent(const KeyboardEvent& event) {
    if (event.IsReleased() || frame == nullptr) return true;
    if (event.GetKey() == KeyCode::Enter) {
        frame->Apply();
    } else if (event.GetKey() == KeyCode::Escape) {
        frame->Cancel();
    }
    return true;
}

bool DrawObjectCrop::UpdateCursor(const Point& point) {
    int cursor = CursorKind::Arrow;
    if (!GetResizeCursor(point, cursor)) {
        if (frameMode == FrameMoving) cursor = CursorKind::Moving;
        else if (HitTest(point) && !frame->CoversCanvas()) cursor = CursorKind::MoveOver;
        else cursor = CursorKind::Arrow;
    }
    if (painter) painter->SetCursor(cursor);
    return true;
}

bool DrawObjectCrop::OnStateChange(int newState) {
    UpdateBounds(newState);
    return true;
}

void DrawObjectCrop::OnDpiChanged() {
    CreateMarkers(painter);
    FollowFrame();
    UpdateBounds(state);
    changed = true;
}

bool DrawObjectCrop::GetOption(const std::string& key, Color& value) {
    if (key != "color") return false;
    value = Color(0.0, 0.0, 0.0, 0.0);
    return true;
}

bool DrawObjectCrop::OnResize(const Point& topLeft, const Point& bottomRight) {
    if (frame) frame->SetRect(topLeft, bottomRight);
    return true;
}

void DrawObjectCrop::UpdateBounds(int forState) {
    (void)forState;
    // Without a frame the last bounds stay. The state is ignored, so the handles count towards
    // dirtyBounds whether or not the object is selected.
    if (frame) bounds = frame->GetRect();
    dirtyBounds = GetMarkersBounds();
}

}  // namespace CairoEditor
