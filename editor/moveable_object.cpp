/*
 * Turns arrow keys and mouse events into moves of one object. A press picks the drag mode that
 * later moves and the release follow; a press that grabs something opens a points change and the
 * release closes it, so a whole drag is one change.
 */
#include "editor/moveable_object.h"

namespace CairoEditor {

namespace {

bool ArrowOffset(int key, double step, Point& offset) {
    switch (key) {
    case KeyCode::Left: offset = Point(-step, 0.0); return true;
    case KeyCode::Right: offset = Point(step, 0.0); return true;
    case KeyCode::Up: offset = Point(0.0, -step); return true;
    case KeyCode::Down: offset = Point(0.0, step); return true;
    default: return false;
    }
}

}  // namespace

bool MoveableObject::OnKeyboardEvent(const KeyboardEvent& event) {
    if (event.IsReleased()) return false;
    const bool shift = (event.GetModifiers() & ModifierKey::Shift) != 0;
    Point offset;
    if (!ArrowOffset(event.GetKey(), shift ? ShiftArrowStep : ArrowStep, offset)) return false;
    // Copied before MoveBy, which changes the points; a refused move returns before anything is
    // recorded.
    const std::vector<Point> before = GetControlPoints();
    if (!MoveBy(offset.x, offset.y)) return false;
    if (recorder) {
        recorder->BeginPointsChange(before);
        recorder->EndPointsChange(GetControlPoints(), ArrowKeys);
    }
    return true;
}

bool MoveableObject::HandleDragEvent(const MouseEvent& event) {
    switch (event.GetType()) {
    case MouseEventType::Press: return HandlePress(event.GetPosition());
    case MouseEventType::Move:
    case MouseEventType::Release: return HandleDrag(event);
    default: return false;
    }
}

int MoveableObject::FindDragTarget(const Point& point) { return HitTest(point) ? DragBody : DragNone; }

bool MoveableObject::HandlePress(const Point& point) {
    lastPoint = point;
    dragMode = FindDragTarget(point);
    if (dragMode == DragNone) return false;
    ReportBeginPointsChange();
    return true;
}

bool MoveableObject::HandleDrag(const MouseEvent& event) {
    // A selected object takes moves and releases even with no drag under way; neither branch below
    // then runs, but lastPoint stays current.
    if (dragMode == DragNone && state != Selected) return false;
    OnShiftState((event.GetModifiers() & ModifierKey::Shift) != 0);
    const Point& point = event.GetPosition();
    if (dragMode == DragBody) {
        Move(point - lastPoint);
    } else if (dragMode >= FirstMarker) {
        DragMarker(dragMode, point);
        changed = true;
    }
    // Each body offset counts from the previous event: a press at x 10, then moves to 13 and 15,
    // shift by 3 and 2.
    lastPoint = point;
    if (event.GetType() != MouseEventType::Release) return true;
    dragMode = DragNone;
    ReportEndPointsChange(MouseDrag);
    return true;
}

}  // namespace CairoEditor
