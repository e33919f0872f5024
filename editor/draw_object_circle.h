#pragma once

#include "editor/stroked_box_object.h"

namespace CairoEditor {

// An outlined ellipse inscribed in its box; with the option "circle" the box
// is kept square.
class DrawObjectCircle : public StrokedBoxObject {
public:
    // A new ellipse being dragged out from first to second, styled by the
    // options ("width", "circle", "color") when given.
    DrawObjectCircle(OptionsInterface* options, PainterInterface* painter, const Point& first, const Point& second);

    std::shared_ptr<DrawObject> Clone() const override;
    double GetMinimumSize() override { return 2.0 * width + 1.0; }

    using StrokedBoxObject::GetOption;
    using StrokedBoxObject::SetOption;
    bool SetOption(const std::string& key, bool value) override;
    bool GetOption(const std::string& key, bool& value) override;

private:
    DrawObjectCircle(const DrawObjectCircle& other) = default;
    PainterInterface::PathPtr StrokeOutline(int strokeWidth) override;
};

}  // namespace CairoEditor
