#pragma once

#include "editor/moveable_object.h"
#include "editor/painter_interface.h"
#include "editor/rectangle_resize_object.h"

#include <vector>

namespace CairoEditor {

class OptionsInterface;

// The free-hand marker stroke: a wide translucent polyline through every
// pointer position of its creation drag, with round joins and caps. Once
// finished it is moved by its body and resized by eight handles; a resize
// always stretches the points recorded at creation into the new box, so
// repeated resizes lose nothing.
class DrawObjectPen : public MoveableObject, public RectangleResizeObject {
public:
    static constexpr int DefaultWidth = 20;
    static constexpr int MinimumWidth = 1;
    static constexpr Color DefaultColor{0.0, 1.0, 0.0, 0.3};

    // What the mouse drags.
    enum PenDragMode : int {
        DragNothing = 0,
        // The creation drag: every move adds a point.
        DragDrawing = 1,
        DragStroke = 2,
    };

    // Two corners of a box, not necessarily normalised.
    struct Corners {
        Point topLeft;
        Point bottomRight;
    };

    // A new stroke from first to second, drawing on with the following
    // moves; the style comes from the options where they hold it (options
    // may be null).
    DrawObjectPen(OptionsInterface* options, PainterInterface* painter, const Point& first, const Point& second);
    ~DrawObjectPen() override;

    // The stroke box (two corners), the start point, then the scaled points.
    // A list shorter than three points is ignored.
    void SetControlPoints(const std::vector<Point>& points) override;
    std::vector<Point> GetControlPoints() const override;
    void OnDpiChanged() override;
    // On the stroke at its full width, round ends included; false before the
    // stroke was first drawn.
    bool HitTest(const Point& point) override;
    void Draw() override;
    void DrawMarkers() override;
    bool OnMouseEvent(const MouseEvent& event) override;
    std::shared_ptr<DrawObject> Clone() const override;
    bool UpdateCursor(const Point& point) override;
    bool OnStateChange(int newState) override;
    bool MoveBy(double dx, double dy) override;

    using DrawObject::GetOption;
    using DrawObject::SetOption;
    // "color" (colour) and "width" (int; a width below 1 is refused).
    bool SetOption(const std::string& key, const Color& value) override;
    bool SetOption(const std::string& key, int value) override;
    bool GetOption(const std::string& key, Color& value) override;
    bool GetOption(const std::string& key, int& value) override;

    // The new box becomes the stroke box.
    bool OnResize(const Point& topLeft, const Point& bottomRight) override;
    // Twice the width.
    double GetMinimumSize() override;

    // Maps the recorded points from the box they were finished in into the
    // stroke box; nothing before the stroke is finished.
    void Rescale();
    // Maps the start point and the drawn points from one box into another.
    void MapBetweenBoxes(const Corners& source, const Corners& target);
    // Freezes the drawn points and their box as the base of every rescale.
    void FreezeBase();

    int GetWidth() const { return width; }
    const Color& GetColor() const { return color; }
    const Point& GetStartPoint() const { return startPoint; }
    const std::vector<Point>& GetPoints() const { return points; }
    const std::vector<Point>& GetScaledPoints() const { return scaledPoints; }
    const std::vector<Point>& GetBasePoints() const { return basePoints; }
    const Corners& GetStrokeBox() const { return strokeBox; }
    const Corners& GetBaseBox() const { return baseBox; }
    int GetPenDragMode() const { return dragMode; }

protected:
    DrawObjectPen(const DrawObjectPen& other);

private:
    void UpdateBounds(int forState);
    void SetWidth(int value);
    bool DragHandle(const Point& point);
    void ContinueDrawing(const Point& point);
    void FinishDrag();

    std::vector<Point> points;
    int width = DefaultWidth;
    Color color = DefaultColor;
    Point startPoint;
    PainterInterface::PathPtr outlinePath;
    int dragMode = DragDrawing;
    Point lastPoint;
    Corners strokeBox;
    Corners baseBox;
    std::vector<Point> basePoints;
    std::vector<Point> scaledPoints;
};

}  // namespace CairoEditor
