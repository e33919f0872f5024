#pragma once

#include "editor/draw_object.h"

namespace CairoEditor {

// The base of every kind: adds moving by an offset, the arrow-key move and
// the shared mouse-drag protocol. A kind says what lies under a press
// (FindDragTarget) and how a marker drag changes it (DragMarker).
class MoveableObject : public DrawObject {
public:
    // Drag modes; values from FirstMarker up name the kind's own markers.
    static constexpr int DragNone = 0;
    static constexpr int DragBody = 1;
    static constexpr int FirstMarker = 2;

    explicit MoveableObject(PainterInterface* painter) : DrawObject(painter) {}

    // Moves the geometry, both boxes where valid and the markers.
    virtual bool MoveBy(double dx, double dy) = 0;
    bool Move(const Point& offset) override { return MoveBy(offset.x, offset.y); }
    // Arrow keys move by 1, with Shift by 4; the move is reported as one change.
    bool OnKeyboardEvent(const KeyboardEvent& event) override;

    static constexpr double ArrowStep = 1.0;
    static constexpr double ShiftArrowStep = 4.0;

protected:
    MoveableObject(const MoveableObject& other) = default;

    // The drag protocol of the shape kinds; their OnMouseEvent may simply
    // answer this.
    bool HandleDragEvent(const MouseEvent& event);
    // What a press at the point grabs: a marker (FirstMarker and up), the
    // body, or nothing. The default grabs the body where HitTest answers true.
    virtual int FindDragTarget(const Point& point);
    // Moves the grabbed marker to the point; recomputes the bounds.
    virtual void DragMarker(int dragMode, const Point& point) {
        (void)dragMode;
        (void)point;
    }
    // Kinds that snap or keep proportions remember the Shift state.
    virtual void OnShiftState(bool held) { (void)held; }

    // Kinds put a new object into the mode that drags its far end.
    void SetDragMode(int mode) { dragMode = mode; }
    int GetDragMode() const { return dragMode; }
    const Point& GetLastPoint() const { return lastPoint; }

private:
    bool HandlePress(const Point& point);
    bool HandleDrag(const MouseEvent& event);

    int dragMode = DragNone;
    Point lastPoint;
};

}  // namespace CairoEditor
