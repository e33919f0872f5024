/*
 * Adds corner rounding to the stroked box of its base class. The key "round" names two settings,
 * an int factor and a bool switch, told apart by overload; together with the width they decide the
 * corner radius, the least size and which outline is stroked.
 */
#include "editor/draw_object_rectangle.h"

#include "editor/options_interface.h"

#include <algorithm>
#include <climits>

namespace CairoEditor {

DrawObjectRectangle::DrawObjectRectangle(OptionsInterface* options, PainterInterface* painter, const Point& first,
                                         const Point& second)
    : StrokedBoxObject(options, painter, first, second) {
    typeName = "rectangle";
    if (options) {
        options->GetOption("round", roundFactor);
        options->GetOption("round", rounded);
    }
    // Started once the rounding is known and the base class is complete, so virtual calls made
    // from here reach this class's GetMinimumSize.
    BeginCreationDrag(first, second);
    UpdateBounds(state);
}

std::shared_ptr<DrawObject> DrawObjectRectangle::Clone() const {
    return std::shared_ptr<DrawObjectRectangle>(new DrawObjectRectangle(*this));
}

// Leaves room for two corner radii plus the stroke. Width 5 and factor 1 give 6 + 10 = 16, or 6
// without rounding.
double DrawObjectRectangle::GetMinimumSize() {
    // In doubles: width x factor may not fit an int.
    double minimum = width + 1.0;
    if (rounded) minimum += 2.0 * width * static_cast<double>(roundFactor);
    return minimum;
}

int DrawObjectRectangle::GetCornerRadius() const {
    if (!rounded) return 0;
    // Multiplied in long long and then clamped, so a huge factor cannot overflow int.
    const long long radius = static_cast<long long>(width) * roundFactor;
    return static_cast<int>(std::clamp<long long>(radius, INT_MIN, INT_MAX));
}

bool DrawObjectRectangle::SetOption(const std::string& key, int value) {
    if (key != "round") return StrokedBoxObject::SetOption(key, value);
    roundFactor = value;
    // The factor changes the least size, so the box is applied again.
    ReapplyBoxAndBounds();
    return true;
}

bool DrawObjectRectangle::SetOption(const std::string& key, bool value) {
    if (key != "round") return false;
    rounded = value;
    ReapplyBoxAndBounds();
    return true;
}

bool DrawObjectRectangle::GetOption(const std::string& key, int& value) {
    if (key != "round") return StrokedBoxObject::GetOption(key, value);
    value = roundFactor;
    return true;
}

bool DrawObjectRectangle::GetOption(const std::string& key, bool& value) {
    if (key != "round") return false;
    value = rounded;
    return true;
}

PainterInterface::PathPtr DrawObjectRectangle::StrokeOutline(int strokeWidth) {
    // The radius follows the object's own width, not strokeWidth, so it stays the same whichever
    // stroke width is asked for.
    if (rounded) return painter->StrokeRoundedRect(corner1, corner2, strokeWidth, GetCornerRadius());
    return painter->StrokeRect(corner1, corner2, strokeWidth);
}

}  // namespace CairoEditor
