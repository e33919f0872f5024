// A box kind built the way the shape kinds are, on the object base and the
// resize handles together, to pin that the drag protocol drives the handles.

#include "editor/moveable_object.h"
#include "editor/painter.h"
#include "editor/rectangle_resize_object.h"
#include "support/recording_changes_recorder.h"

#include <gtest/gtest.h>

namespace CairoEditor {
namespace {

using Testing::RecordingChangesRecorder;

// The overrides here join the two bases: mouse events enter through HandleDragEvent, which asks
// FindDragTarget what was hit, and a drag that began on a handle comes back through DragMarker to
// the resize base.
class ResizableBox : public MoveableObject, public RectangleResizeObject {
public:
    explicit ResizableBox(PainterInterface* painter) : MoveableObject(painter) {
        CreateMarkers(painter);
        // This runs in the constructor body, so the call already reaches this class's OnResize,
        // the one place where box is assigned.
        SetRect({10, 10}, {50, 30});
        // Assigning the field directly leaves Creating, in which a drag would run without a press,
        // and does not call OnStateChange.
        state = Normal;
    }

    void SetControlPoints(const std::vector<Point>& points) override {
        if (points.size() == 2) SetRect(points[0], points[1]);
    }
    std::vector<Point> GetControlPoints() const override { return {box.TopLeft(), box.BottomRight()}; }
    bool HitTest(const Point& point) override { return box.Contains(point); }
    void Draw() override {}
    void DrawMarkers() override { RectangleResizeObject::DrawMarkers(); }
    bool OnMouseEvent(const MouseEvent& event) override { return HandleDragEvent(event); }
    bool MoveBy(double dx, double dy) override {
        // Shifting both corners by one offset keeps the size, and going through SetRect keeps the
        // handles and bounds in step with the box.
        return SetRect(box.TopLeft() + Point(dx, dy), box.BottomRight() + Point(dx, dy));
    }
    std::shared_ptr<DrawObject> Clone() const override { return {}; }
    bool OnStateChange(int) override { return true; }
    bool OnResize(const Point& a, const Point& b) override {
        box = BoundingBox(a, b);
        bounds = dirtyBounds = box;
        return true;
    }
    double GetMinimumSize() override { return 4.0; }

    BoundingBox box;

protected:
    int FindDragTarget(const Point& point) override {
        // Handles are tried before the body because a handle on a corner overlaps the box.
        // FirstMarker stands for whichever handle was hit; the resize base remembers which, so
        // DragMarker can ignore its index.
        if (state == Selected && HitTestMarkers(point)) return FirstMarker;
        return MoveableObject::FindDragTarget(point);
    }
    void DragMarker(int, const Point& point) override { DragActiveMarker(point); }
    void OnShiftState(bool held) override { SetShiftHeld(held); }
};

MouseEvent Mouse(int type, Point p) { return MouseEvent(MouseButton::Left, type, p, 0); }

TEST(DrawObjectWithResizeHandles, AHandleDragResizesAndIsReportedAsOneChange) {
    Painter painter;
    ResizableBox box(&painter);
    RecordingChangesRecorder recorder;
    box.SetChangesRecorder(&recorder);
    box.SetState(DrawObject::Selected);

    // The bottom-right handle sits on the corner (50, 30).
    ASSERT_TRUE(box.OnMouseEvent(Mouse(MouseEventType::Press, {50, 30})));
    EXPECT_EQ(box.GetActiveHandle(), RectangleResizeObject::BottomRight);
    box.OnMouseEvent(Mouse(MouseEventType::Move, {70, 60}));
    box.OnMouseEvent(Mouse(MouseEventType::Release, {70, 60}));
    EXPECT_EQ(box.box, BoundingBox(10, 10, 70, 60));
    // Press and release give one report apiece, with the corners before and after; the move in
    // between adds none.
    ASSERT_EQ(recorder.reports.size(), 2u);
    EXPECT_EQ(recorder.reports[0].points, (std::vector<Point>{{10, 10}, {50, 30}}));
    EXPECT_EQ(recorder.reports[1].points, (std::vector<Point>{{10, 10}, {70, 60}}));
}

TEST(DrawObjectWithResizeHandles, APressInsideTheBodyMovesTheBox) {
    Painter painter;
    ResizableBox box(&painter);
    box.SetState(DrawObject::Selected);
    ASSERT_TRUE(box.OnMouseEvent(Mouse(MouseEventType::Press, {30, 20})));
    // No move event is sent, so the release itself must apply the offset: (35, 25) - (30, 20) =
    // (5, 5), which takes (10, 10)-(50, 30) to (15, 15)-(55, 35).
    box.OnMouseEvent(Mouse(MouseEventType::Release, {35, 25}));
    EXPECT_EQ(box.box, BoundingBox(15, 15, 55, 35));
}

}  // namespace
}  // namespace CairoEditor
