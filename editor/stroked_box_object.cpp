/*
 * Keeps the path of the last stroke so that a hit test can ask about the drawn line itself. Draw
 * sets the colour and has the derived kind's StrokeOutline produce that path; HitTest reads it and
 * otherwise falls back to the box. A new colour only marks the object changed, while a new width
 * also re-applies the box and bounds.
 */
#include "editor/stroked_box_object.h"

#include "editor/options_interface.h"

namespace CairoEditor {

StrokedBoxObject::StrokedBoxObject(OptionsInterface* options, PainterInterface* painter, const Point& first,
                                   const Point& second)
    : BoxDrawObject(painter, first, second) {
    if (options == nullptr) return;
    options->GetOption("width", width);
    options->GetOption("color", color);
}

bool StrokedBoxObject::HitTest(const Point& point) {
    // The stroke test must use this object's width, not the one last set on the painter.
    if (painter) painter->SetLineWidth(width);
    // Before the first drawing (or after one without a context) there is no
    // stroke to test: the box stands in for it.
    if (painter && outlinePath && outlinePath->IsUsable()) return painter->InStroke(point, *outlinePath);
    return BoundingBox(corner1, corner2).Contains(point);
}

void StrokedBoxObject::Draw() {
    if (painter == nullptr) return;
    painter->NewPath();
    painter->SetSourceRgba(GetDrawColor(color));
    outlinePath = StrokeOutline(width);
}

bool StrokedBoxObject::SetOption(const std::string& key, const Color& value) {
    if (key != "color") return false;
    color = value;
    changed = true;
    return true;
}

bool StrokedBoxObject::SetOption(const std::string& key, int value) {
    if (key != "width") return false;
    // Opened while width still holds the old value, and closed once box and bounds follow the new
    // one.
    ReportBeginPointsChange();
    width = value;
    ReapplyBoxAndBounds();
    ReportEndPointsChange(WidthChange);
    return true;
}

bool StrokedBoxObject::GetOption(const std::string& key, Color& value) {
    if (key != "color") return false;
    value = color;
    return true;
}

bool StrokedBoxObject::GetOption(const std::string& key, int& value) {
    if (key != "width") return false;
    value = width;
    return true;
}

void StrokedBoxObject::ReapplyBoxAndBounds() {
    ReapplyBox();
    UpdateBounds(state);
    changed = true;
}

}  // namespace CairoEditor
