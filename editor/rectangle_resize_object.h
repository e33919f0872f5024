#pragma once

#include "editor/bounding_box.h"
#include "editor/editor_marker.h"
#include "editor/point.h"

#include <array>
#include <memory>

namespace CairoEditor {

class PainterInterface;

// The second base of the box-shaped objects: their box widened by a margin
// (the handle box), its eight handles, and resizing by handle with a
// minimum size, square and native-step constraints and a flip when a handle
// crosses the opposite side.
class RectangleResizeObject {
public:
    // activeHandle values; the markers are held in the order 1 to 8.
    enum Handle : int {
        NoHandle = 0,
        TopLeft = 1,
        BottomLeft = 2,
        TopRight = 3,
        BottomRight = 4,
        Top = 5,
        Left = 6,
        Right = 7,
        Bottom = 8,
    };
    static constexpr int kMarkerCount = 8;

    RectangleResizeObject() = default;
    // Copies share the markers until the kind makes its own.
    RectangleResizeObject(const RectangleResizeObject&) = default;
    RectangleResizeObject& operator=(const RectangleResizeObject&) = default;
    virtual ~RectangleResizeObject() = default;

    // The kind's reaction to a new box (the handle box less the margin).
    virtual bool OnResize(const Point& topLeft, const Point& bottomRight) = 0;
    // The smallest side length of the handle box.
    virtual double GetMinimumSize() = 0;
    // Whole pixels; 0 x 0 for kinds without a native size.
    virtual void GetNativeSize(int& width, int& height);

    // Replaces the markers by new round handles laid out on the current box
    // at once (the icon size depends on the painter's density).
    void CreateMarkers(PainterInterface* painter);
    // Places the box without constraints and without OnResize.
    void PlaceBox(const Point& corner1, const Point& corner2);
    bool SetRect(const Point& corner1, const Point& corner2);
    // The creation drag: the box is not normalised, and the corner under the
    // current point becomes the active handle.
    bool SetRectByDrag(const Point& start, const Point& current);
    bool HitTestMarkers(const Point& point);
    // Moves the active handle to the point; false without one.
    bool DragActiveMarker(const Point& point);
    void ClearActiveHandle() { activeHandle = NoHandle; }
    bool HasActiveHandle() const { return activeHandle != NoHandle; }
    int GetActiveHandle() const { return activeHandle; }
    // The resize cursor of the active handle, or else of the handle under
    // the point; false when there is neither.
    bool GetResizeCursor(const Point& point, int& cursor);
    void LayoutMarkers();
    void DrawMarkers();
    BoundingBox GetMarkersBounds() const;
    void SetMargin(double value);
    double GetMargin() const { return margin; }
    void SetShiftHeld(bool held) { shiftHeld = held; }
    void SetKeepSquare(bool keep) { keepSquare = keep; }
    bool IsKeepSquare() const { return keepSquare; }
    void SetNativeSteps(bool steps) { nativeSteps = steps; }
    void WidenByMargin(Point& corner1, Point& corner2) const;
    void ShrinkByMargin(Point& corner1, Point& corner2) const;
    bool NotifyResize(const Point& corner1, const Point& corner2);

    const Point& GetTopLeft() const { return topLeft; }
    const Point& GetBottomRight() const { return bottomRight; }
    const std::shared_ptr<EditorMarker>& GetMarker(int index) const { return markers[index]; }

protected:
    void ApplyMinimumSize(Point& corner1, Point& corner2);
    void SnapToNativeSteps(Point& corner1, Point& corner2);
    void UpdateActiveHandle(const Point& point);

    int activeHandle = NoHandle;
    bool shiftHeld = false;
    bool keepSquare = false;
    bool nativeSteps = false;
    Point topLeft;
    Point bottomRight;
    double margin = 0.0;
    std::array<std::shared_ptr<EditorMarker>, kMarkerCount> markers;

private:
    bool ResizeToBox();
};

}  // namespace CairoEditor
