#pragma once

#include "editor/moveable_object.h"
#include "editor/rectangle_resize_object.h"
#include "editor/surface.h"

#include <vector>

namespace CairoEditor {

// A picture placed on the canvas as an annotation (pasted or dropped in):
// its pixels scaled into a box that is moved by its body and resized by
// eight handles; with Shift held the size snaps to quarters of the
// picture's own size. It has no style options.
class DrawObjectImage : public MoveableObject, public RectangleResizeObject {
public:
    // Decodes the PNG bytes through the painter. Bytes that do not decode
    // give an image of 0 x 0 pixels: its box is the single point and it
    // draws nothing.
    DrawObjectImage(const std::vector<unsigned char>& png, PainterInterface* painter, const Point& point);
    // Holds a new reference to the surface (pixels are shared, not copied).
    DrawObjectImage(const Surface& image, PainterInterface* painter, const Point& point);
    ~DrawObjectImage() override;

    // The two corners; a shorter list is ignored.
    void SetControlPoints(const std::vector<Point>& points) override;
    std::vector<Point> GetControlPoints() const override { return {topLeftPoint, bottomRightPoint}; }
    void OnDpiChanged() override;
    bool HitTest(const Point& point) override;
    void Draw() override;
    void DrawMarkers() override;
    bool OnMouseEvent(const MouseEvent& event) override;
    std::shared_ptr<DrawObject> Clone() const override;
    bool OnKeyboardEvent(const KeyboardEvent& event) override;
    bool UpdateCursor(const Point& point) override;
    bool OnStateChange(int newState) override;
    bool MoveBy(double dx, double dy) override;

    bool OnResize(const Point& topLeft, const Point& bottomRight) override;
    double GetMinimumSize() override { return MinimumSize; }
    // The picture's pixel size; 0 x 0 for a surface that is not an image or
    // failed.
    void GetNativeSize(int& width, int& height) override;

    // True when there are pixels to draw.
    bool HasPixels() const;
    const Surface& GetImage() const { return image; }
    const Point& GetTopLeftPoint() const { return topLeftPoint; }
    const Point& GetBottomRightPoint() const { return bottomRightPoint; }
    bool IsMoving() const { return moving != 0; }
    bool IsJustSelected() const { return justSelected; }

    static constexpr double MinimumSize = 2.0;

protected:
    DrawObjectImage(const DrawObjectImage& other);

private:
    void Initialize(const Point& point);
    void UpdateBounds(int forState);
    bool HandlePress(const Point& point);
    void EndDrag();

    Point topLeftPoint;
    Point bottomRightPoint;
    int moving = 0;
    Point lastPoint;
    Surface image;
    bool justSelected = false;
};

}  // namespace CairoEditor
