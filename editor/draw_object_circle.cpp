/*
 * Supplies the ellipse outline and the "circle" switch that keeps the box square, leaving the box
 * and its drag to the base class.
 */
#include "editor/draw_object_circle.h"

#include "editor/options_interface.h"

namespace CairoEditor {

DrawObjectCircle::DrawObjectCircle(OptionsInterface* options, PainterInterface* painter, const Point& first,
                                   const Point& second)
    : StrokedBoxObject(options, painter, first, second) {
    typeName = "circle";
    bool circle = false;
    if (options) options->GetOption("circle", circle);
    SetKeepSquare(circle);
    BeginCreationDrag(first, second);
    UpdateBounds(state);
}

std::shared_ptr<DrawObject> DrawObjectCircle::Clone() const {
    // The copy constructor is private, so std::make_shared could not reach it.
    return std::shared_ptr<DrawObjectCircle>(new DrawObjectCircle(*this));
}

bool DrawObjectCircle::SetOption(const std::string& key, bool value) {
    if (key != "circle") return false;
    SetKeepSquare(value);
    // The ellipse already drawn takes the new rule at once, without waiting for another drag.
    ReapplyBoxAndBounds();
    return true;
}

bool DrawObjectCircle::GetOption(const std::string& key, bool& value) {
    if (key != "circle") return false;
    value = IsKeepSquare();
    return true;
}

PainterInterface::PathPtr DrawObjectCircle::StrokeOutline(int strokeWidth) {
    return painter->StrokeEllipse(corner1, corner2, strokeWidth);
}

}  // namespace CairoEditor
