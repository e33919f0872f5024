/*
 * Keeps a box as two ordered corners and handles its creation, movement, resizing and cursor.
 * MoveBy and SetControlPoints write the corners and pass them to the resize part with PlaceBox;
 * OnResize takes corners the other way. bounds and dirtyBounds are derived from the corners and
 * stay stale until UpdateBounds runs.
 */
#include "editor/box_draw_object.h"

#include "editor/callback_interface.h"
#include "editor/painter_interface.h"

#include <algorithm>

namespace CairoEditor {

namespace {

Point Smaller(const Point& a, const Point& b) { return {std::min(a.x, b.x), std::min(a.y, b.y)}; }
Point Larger(const Point& a, const Point& b) { return {std::max(a.x, b.x), std::max(a.y, b.y)}; }

}  // namespace

// Equal coordinates count as right and down: from (10, 10), a drag to (4, 20) gives BottomLeft and
// one to (10, 10) gives BottomRight.
int BoxDrawObject::CornerTowards(const Point& from, const Point& to) {
    const bool left = to.x < from.x;
    const bool up = to.y < from.y;
    if (left) return up ? TopLeft : BottomLeft;
    return up ? TopRight : BottomRight;
}

// The points (8, 2) and (3, 9) are stored as the corners (3, 2) and (8, 9).
BoxDrawObject::BoxDrawObject(PainterInterface* painter, const Point& first, const Point& second)
    : MoveableObject(painter), corner1(Smaller(first, second)), corner2(Larger(first, second)) {
    PlaceBox(corner1, corner2);
    CreateMarkers(painter);
    changed = true;
}

BoxDrawObject::BoxDrawObject(const BoxDrawObject& other)
    : MoveableObject(other), RectangleResizeObject(other), corner1(other.corner1), corner2(other.corner2) {
    CreateMarkers(painter);
}

void BoxDrawObject::BeginCreationDrag(const Point& first, const Point& second) {
    // Set before SetRect, so that the resize code can already tell which corner is being dragged.
    activeHandle = CornerTowards(first, second);
    SetRect(corner1, corner2);
    SetDragMode(FirstMarker);
}

void BoxDrawObject::SetControlPoints(const std::vector<Point>& points) {
    if (points.size() != 2) return;
    corner1 = Smaller(points[0], points[1]);
    corner2 = Larger(points[0], points[1]);
    PlaceBox(corner1, corner2);
    // The hook runs before UpdateBounds, so a dirty margin that depends on the new shape is
    // current when it is read.
    OnBoxChanged();
    UpdateBounds(state);
    changed = true;
}

bool BoxDrawObject::OnMouseEvent(const MouseEvent& event) {
    const bool taken = HandleDragEvent(event);
    // Cleared only after the drag code has seen the release, which may still need the handle.
    if (event.GetType() == MouseEventType::Release) ClearActiveHandle();
    return taken;
}

bool BoxDrawObject::MoveBy(double dx, double dy) {
    const Point offset(dx, dy);
    corner1 += offset;
    corner2 += offset;
    PlaceBox(corner1, corner2);
    OnBoxMoved(offset);
    UpdateBounds(state);
    changed = true;
    return true;
}

bool BoxDrawObject::OnKeyboardEvent(const KeyboardEvent& event) {
    if (!TracksShift() || event.GetKey() != KeyCode::Shift) return MoveableObject::OnKeyboardEvent(event);
    // The press changes nothing: the next mouse event brings the modifiers.
    if (event.IsReleased()) SetShiftHeld(false);
    return true;
}

bool BoxDrawObject::UpdateCursor(const Point& point) {
    if (state != Selected || painter == nullptr) return false;
    int cursor = CursorKind::Arrow;
    if (GetResizeCursor(point, cursor)) {
        painter->SetCursor(cursor);
        return true;
    }
    // Tested before HitTest, so the moving cursor stays even when the pointer slips off the shape
    // during a drag.
    if (GetDragMode() == DragBody) {
        painter->SetCursor(CursorKind::Moving);
        return true;
    }
    if (!HitTest(point)) return false;
    painter->SetCursor(CursorKind::MoveOver);
    return true;
}

bool BoxDrawObject::OnStateChange(int newState) {
    SetDragMode(DragNone);
    ClearActiveHandle();
    // Takes the new state as an argument because the state member may not hold it yet.
    UpdateBounds(newState);
    changed = true;
    return true;
}

void BoxDrawObject::OnDpiChanged() {
    // The markers are replaced first, since UpdateBounds lays them out and measures them when the
    // object is selected.
    CreateMarkers(painter);
    UpdateBounds(state);
    changed = true;
}

bool BoxDrawObject::OnResize(const Point& topLeft, const Point& bottomRight) {
    corner1 = topLeft;
    corner2 = bottomRight;
    return true;
}

void BoxDrawObject::UpdateBounds(int forState) {
    bounds = BoundingBox(corner1, corner2);
    dirtyBounds = bounds;
    dirtyBounds.Inflate(GetDirtyMargin());
    if (forState != Selected) return;
    // The layout must come before the union, or the dirty area would use the handles' earlier
    // positions.
    LayoutMarkers();
    dirtyBounds.Unite(GetMarkersBounds());
}

int BoxDrawObject::FindDragTarget(const Point& point) {
    // Handles go before the body, which they overlap. FirstMarker stands for whichever handle was
    // hit; activeHandle tells which one, and a miss clears it.
    if (HitTestMarkers(point)) return FirstMarker;
    ClearActiveHandle();
    return HitTest(point) ? DragBody : DragNone;
}

void BoxDrawObject::DragMarker(int dragMode, const Point& point) {
    (void)dragMode;
    // The drag comes first because the hook and the bounds work from the corners it leaves behind.
    DragActiveMarker(point);
    OnBoxChanged();
    UpdateBounds(state);
}

void BoxDrawObject::OnShiftState(bool held) {
    if (TracksShift()) SetShiftHeld(held);
}

}  // namespace CairoEditor
