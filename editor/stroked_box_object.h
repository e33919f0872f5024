#pragma once

#include "editor/box_draw_object.h"
#include "editor/color.h"
#include "editor/painter_interface.h"

namespace CairoEditor {

class OptionsInterface;

// A box kind drawn as a stroke inside its box (the rectangle and the circle):
// only the stroke is hit, and a new width re-applies the box, which may grow
// to the new minimum size, as one undoable change.
class StrokedBoxObject : public BoxDrawObject {
public:
    bool HitTest(const Point& point) override;
    void Draw() override;

    using DrawObject::GetOption;
    using DrawObject::SetOption;
    // "color" (colour) and "width" (int).
    bool SetOption(const std::string& key, const Color& value) override;
    bool SetOption(const std::string& key, int value) override;
    bool GetOption(const std::string& key, Color& value) override;
    bool GetOption(const std::string& key, int& value) override;

    static constexpr int DefaultWidth = 5;

protected:
    StrokedBoxObject(OptionsInterface* options, PainterInterface* painter, const Point& first, const Point& second);
    StrokedBoxObject(const StrokedBoxObject& other) = default;

    // Strokes the outline at the given width and answers the stroked path.
    virtual PainterInterface::PathPtr StrokeOutline(int strokeWidth) = 0;
    // Setters of the kinds' own options re-apply the box through this.
    void ReapplyBoxAndBounds();

    Color color{0.0, 0.0, 0.0, 1.0};
    int width = DefaultWidth;
    PainterInterface::PathPtr outlinePath;
};

}  // namespace CairoEditor
