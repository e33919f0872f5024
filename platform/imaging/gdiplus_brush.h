#pragma once

// The brushes and image attributes that Gdiplus::Graphics fills and draws with.

#include "platform/imaging/gdiplus_types.h"

#include <optional>

namespace Gdiplus {

class Brush {
public:
    virtual ~Brush() = default;
    Status GetLastStatus() const { return Ok; }

protected:
    Brush() = default;
};

class SolidBrush : public Brush {
public:
    explicit SolidBrush(const Color& color) : color_(color) {}
    Status GetColor(Color* color) const {
        if (!color) return InvalidParameter;
        *color = color_;
        return Ok;
    }
    Status SetColor(const Color& color) {
        color_ = color;
        return Ok;
    }

private:
    Color color_;
};

// Adjustments applied to an image's colours as it is drawn.
class ImageAttributes {
public:
    Status SetColorMatrix(const ColorMatrix* matrix, ColorMatrixFlags flags = ColorMatrixFlagsDefault,
                          ColorAdjustType type = ColorAdjustTypeDefault);
    Status ClearColorMatrix(ColorAdjustType type = ColorAdjustTypeDefault);
    Status GetLastStatus() const { return Ok; }

    const std::optional<ColorMatrix>& Matrix() const { return matrix_; }

private:
    std::optional<ColorMatrix> matrix_;
};

}  // namespace Gdiplus
