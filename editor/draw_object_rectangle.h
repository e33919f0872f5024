#pragma once

#include "editor/stroked_box_object.h"

namespace CairoEditor {

// An outlined rectangle, with corners rounded by the stroke width times a
// factor unless rounding is off.
class DrawObjectRectangle : public StrokedBoxObject {
public:
    // A new rectangle being dragged out from first to second, styled by the
    // options ("width", "round" as int and bool, "color") when given.
    DrawObjectRectangle(OptionsInterface* options, PainterInterface* painter, const Point& first,
                        const Point& second);

    std::shared_ptr<DrawObject> Clone() const override;
    double GetMinimumSize() override;

    using StrokedBoxObject::GetOption;
    using StrokedBoxObject::SetOption;
    bool SetOption(const std::string& key, int value) override;
    bool SetOption(const std::string& key, bool value) override;
    bool GetOption(const std::string& key, int& value) override;
    bool GetOption(const std::string& key, bool& value) override;

    // The corner radius the outline is drawn with: width x round factor,
    // 0 without rounding.
    int GetCornerRadius() const;

private:
    DrawObjectRectangle(const DrawObjectRectangle& other) = default;
    PainterInterface::PathPtr StrokeOutline(int strokeWidth) override;

    int roundFactor = 1;
    bool rounded = true;
};

}  // namespace CairoEditor
