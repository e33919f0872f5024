#pragma once

#include "editor/box_draw_object.h"
#include "editor/color.h"

#include <vector>

namespace CairoEditor {

class OptionsInterface;

// A starburst badge: a band of the stroke width that zigzags along a rounded
// rectangle, teeth three widths apart and two widths high. A small box gets
// the full-size burst scaled down, so that the teeth keep their shape.
class DrawObjectStar : public BoxDrawObject {
public:
    // One piece of the border the teeth are spaced along: a straight line or
    // a quarter circle, covering a range of the perimeter.
    struct BorderSegment {
        bool arc = false;
        Point start;       // line
        Point direction;   // line, unit length
        Point centre;      // arc
        double radius = 0.0;
        double startAngle = 0.0;
        double endAngle = 0.0;
        double length = 0.0;
        double from = 0.0;  // distance along the border where the piece begins

        Point At(double distance) const;
    };

    // A new star being dragged out from first to second, styled by the
    // options ("width", "color") when given.
    DrawObjectStar(OptionsInterface* options, PainterInterface* painter, const Point& first, const Point& second);

    bool HitTest(const Point& point) override;
    void Draw() override;
    std::shared_ptr<DrawObject> Clone() const override;
    double GetMinimumSize() override { return 4.0; }

    using DrawObject::GetOption;
    using DrawObject::SetOption;
    // "color" (colour) and "width" (int); a new width keeps the box.
    bool SetOption(const std::string& key, const Color& value) override;
    bool SetOption(const std::string& key, int value) override;
    bool GetOption(const std::string& key, Color& value) override;
    bool GetOption(const std::string& key, int& value) override;

    // Rebuilds the zigzag from the box and the width.
    void BuildOutline();
    const std::vector<Point>& GetOuterPoints() const { return outerPoints; }
    const std::vector<Point>& GetInnerPoints() const { return innerPoints; }

    // Shrinks the box by the badge's tooth room, scaled for small boxes.
    static void InsetBox(Point& first, Point& second, int width);
    // The intersection of the edges a -> b and b -> c, each shifted by the
    // distance to its left (towards the inside of a clockwise outline).
    static Point InsetCorner(const Point& a, const Point& b, const Point& c, double distance);

    static constexpr int DefaultWidth = 5;

private:
    DrawObjectStar(const DrawObjectStar& other) = default;
    double GetDirtyMargin() const override { return 2.0; }
    void OnBoxChanged() override { BuildOutline(); }
    void OnBoxMoved(const Point& offset) override;

    Color color{0.0, 0.0, 0.0, 1.0};
    int width = DefaultWidth;
    std::vector<Point> outerPoints;
    std::vector<Point> innerPoints;
};

}  // namespace CairoEditor
