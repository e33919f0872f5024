#pragma once

// The objects behind HBRUSH and HPEN.

#include "platform/imaging/cairo_holders.h"
#include "platform/win/gdi_object.h"

#include <memory>

namespace platform {

class BrushObject final : public GdiObject {
public:
    enum class Kind { Solid, Null, Pattern };

    static std::shared_ptr<BrushObject> Solid(COLORREF color);
    static std::shared_ptr<BrushObject> Null();
    // The pattern is a copy of the bitmap's pixels taken at creation, as on
    // Windows, so the bitmap may be deleted afterwards.
    static std::shared_ptr<BrushObject> Pattern(CairoSurfaceHolder pattern);

    Kind GetKind() const { return kind_; }
    COLORREF Color() const { return color_; }
    cairo_surface_t* PatternSurface() const { return pattern_.Get(); }

private:
    BrushObject() : GdiObject(OBJ_BRUSH) {}
    Kind kind_ = Kind::Solid;
    COLORREF color_ = 0;
    CairoSurfaceHolder pattern_;
};

class PenObject final : public GdiObject {
public:
    static std::shared_ptr<PenObject> Create(int style, int width, COLORREF color, bool extended);

    int Style() const { return style_; }
    int Width() const { return width_; }
    COLORREF Color() const { return color_; }
    bool IsNull() const;

private:
    explicit PenObject(bool extended) : GdiObject(extended ? OBJ_EXTPEN : OBJ_PEN) {}
    int style_ = 0;
    int width_ = 1;
    COLORREF color_ = 0;
};

}  // namespace platform
