/*
 * Keeps two markers on the ends of a segment, tells which one a point hits, and computes where a
 * dragged end goes. Dragging changes only the caller's points, so Layout must run afterwards for
 * the markers to follow. The Shift state set by the key handler is passed to the placement rule on
 * each drag.
 */
#include "editor/endpoint_handles.h"

#include "editor/editor_marker.h"
#include "editor/endpoint_rule.h"
#include "editor/keyboard_event.h"

namespace CairoEditor {

EndpointHandles::EndpointHandles(PainterInterface* painter) { Recreate(painter); }

EndpointHandles::EndpointHandles(const EndpointHandles& other, PainterInterface* painter) : snap_(other.snap_) {
    Recreate(painter);
}

EndpointHandles::~EndpointHandles() = default;

void EndpointHandles::Recreate(PainterInterface* painter) {
    start_ = std::make_shared<EditorMarker>(EditorMarker::RoundHandle, painter);
    end_ = std::make_shared<EditorMarker>(EditorMarker::RoundHandle, painter);
}

void EndpointHandles::Layout(const Point& start, const Point& end) {
    start_->SetCenter(start);
    end_->SetCenter(end);
}

void EndpointHandles::UniteBoxes(BoundingBox& box) const {
    box.Unite(start_->GetBox());
    box.Unite(end_->GetBox());
}

void EndpointHandles::Draw() {
    start_->Draw();
    end_->Draw();
}

int EndpointHandles::HandleAt(const Point& point) const {
    // The start is tested first, so it wins where the two handles overlap.
    if (start_->HitTest(point)) return StartHandle;
    if (end_->HitTest(point)) return EndHandle;
    return MoveableObject::DragNone;
}

void EndpointHandles::DragEnd(int dragMode, const Point& pointer, const EndRule& rule, Point& start,
                              Point& end) const {
    if (dragMode == StartHandle) start = PlaceEnd(end, pointer, rule);
    if (dragMode == EndHandle) end = PlaceEnd(start, pointer, rule);
}

Point EndpointHandles::PlaceEnd(const Point& fixed, const Point& pointer, const EndRule& rule) const {
    Point moved = pointer;
    // Done before the length rule: with fixed at (10, 10), a pointer at (10, 30) becomes (11, 30),
    // and one exactly on fixed becomes (11, 11), which gives the rule a direction to extend.
    if (rule.offAxes) {
        if (moved.x == fixed.x) moved.x += 1.0;
        if (moved.y == fixed.y) moved.y += 1.0;
    }
    return PlaceEndpoint(fixed, moved, rule.minimumLength, snap_);
}

bool EndpointHandles::OnShiftKey(const KeyboardEvent& event, bool handleDragged) {
    if (event.GetKey() != KeyCode::Shift) return false;
    if (event.IsReleased()) {
        snap_ = false;
    } else if (handleDragged) {
        snap_ = true;
    }
    // Shift counts as handled even when a press changed nothing.
    return true;
}

}  // namespace CairoEditor
