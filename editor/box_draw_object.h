#pragma once

#include "editor/moveable_object.h"
#include "editor/rectangle_resize_object.h"

#include <vector>

namespace CairoEditor {

// What the box kinds (rectangle, circle, star, hide) share: a box between two
// corners with eight resize handles, moved by its body and resized by its
// handles, with the resize cursors while it is selected. The kinds add their
// outline, options and minimum size.
class BoxDrawObject : public MoveableObject, public RectangleResizeObject {
public:
    // Two corners, top-left first; anything else is ignored.
    void SetControlPoints(const std::vector<Point>& points) override;
    std::vector<Point> GetControlPoints() const override { return {corner1, corner2}; }
    void DrawMarkers() override { RectangleResizeObject::DrawMarkers(); }
    bool OnMouseEvent(const MouseEvent& event) override;
    bool MoveBy(double dx, double dy) override;
    bool OnKeyboardEvent(const KeyboardEvent& event) override;
    bool UpdateCursor(const Point& point) override;
    bool OnStateChange(int newState) override;
    void OnDpiChanged() override;
    bool OnResize(const Point& topLeft, const Point& bottomRight) override;

    // The corner handle of a normalised box dragged out from `from` that lies
    // under `to`.
    static int CornerTowards(const Point& from, const Point& to);

    const Point& GetCorner1() const { return corner1; }
    const Point& GetCorner2() const { return corner2; }

protected:
    // The box is the normalised box of the two points.
    BoxDrawObject(PainterInterface* painter, const Point& first, const Point& second);
    // Copies geometry and flags; the copy gets markers of its own.
    BoxDrawObject(const BoxDrawObject& other);

    // Applies the minimum size and hands the following creation drag the
    // corner under the second point, so that the press point stays where it
    // is whichever way the drag goes.
    void BeginCreationDrag(const Point& first, const Point& second);
    // Re-applies the box through the constraints (minimum size, square).
    void ReapplyBox() { SetRect(corner1, corner2); }
    // bounds = the box widened by GetDirtyMargin for dirtyBounds, with the
    // marker boxes while the given state is Selected.
    void UpdateBounds(int forState);
    virtual double GetDirtyMargin() const { return 0.0; }
    // The box changed shape (handle drag, control points).
    virtual void OnBoxChanged() {}
    // The box moved by the offset; by default the same as a change of shape.
    virtual void OnBoxMoved(const Point& offset) {
        (void)offset;
        OnBoxChanged();
    }
    // Kinds that keep proportions while Shift is held.
    virtual bool TracksShift() const { return true; }

    int FindDragTarget(const Point& point) override;
    void DragMarker(int dragMode, const Point& point) override;
    void OnShiftState(bool held) override;

    Point corner1;
    Point corner2;
};

}  // namespace CairoEditor
