/*
 * Creates brushes and pens and registers them as GDI handles. The public functions validate their
 * arguments and set the last error on the failures they detect, then pass the values to the object
 * factories, which normalise colour and width without reporting errors. Every factory returns a
 * shared pointer that RegisterGdiObject turns into the handle given to the caller.
 */
#include "platform/win/gdi_brush_pen.h"

#include "platform/win/error.h"
#include "platform/win/gdi_bitmap_object.h"
#include "platform/win/gdi_brush_pen_object.h"

namespace platform {

std::shared_ptr<BrushObject> BrushObject::Solid(COLORREF color) {
    std::shared_ptr<BrushObject> brush(new BrushObject);
    brush->kind_ = Kind::Solid;
    // Keeps the low 24 bits, so 0xFF123456 is stored as 0x123456.
    brush->color_ = color & 0xFFFFFF;
    return brush;
}

std::shared_ptr<BrushObject> BrushObject::Null() {
    std::shared_ptr<BrushObject> brush(new BrushObject);
    brush->kind_ = Kind::Null;
    return brush;
}

std::shared_ptr<BrushObject> BrushObject::Pattern(CairoSurfaceHolder pattern) {
    std::shared_ptr<BrushObject> brush(new BrushObject);
    brush->kind_ = Kind::Pattern;
    brush->pattern_ = std::move(pattern);
    return brush;
}

std::shared_ptr<PenObject> PenObject::Create(int style, int width, COLORREF color, bool extended) {
    std::shared_ptr<PenObject> pen(new PenObject(extended));
    pen->style_ = style;
    // A negative width becomes 0, so Width() never returns less than 0.
    pen->width_ = width < 0 ? 0 : width;
    pen->color_ = color & 0xFFFFFF;
    return pen;
}

bool PenObject::IsNull() const { return (style_ & PS_STYLE_MASK) == PS_NULL; }

}  // namespace platform

HBRUSH CreateSolidBrush(COLORREF color) {
    return static_cast<HBRUSH>(platform::RegisterGdiObject(platform::BrushObject::Solid(color)));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    auto object = platform::LookupGdiObjectAs<platform::BitmapObject>(bitmap, OBJ_BITMAP);
    if (!object) return nullptr;
    platform::CairoSurfaceHolder copy = platform::CopyOfBitmap(*object);
    if (!copy.IsValid()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return static_cast<HBRUSH>(platform::RegisterGdiObject(platform::BrushObject::Pattern(std::move(copy))));
}

HPEN CreatePen(int style, int width, COLORREF color) {
    // Only the style bits are range-checked; cap, join and type bits pass through to the pen
    // unchanged.
    const int kind = style & PS_STYLE_MASK;
    if (kind > PS_INSIDEFRAME) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return static_cast<HPEN>(platform::RegisterGdiObject(platform::PenObject::Create(style, width, color, false)));
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles) {
    (void)styles;
    if (!brush || styleCount != 0 || (brush->lbStyle != BS_SOLID && brush->lbStyle != BS_NULL)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A null brush makes a null pen: the style bits are replaced and the rest kept, so 0x00010201
    // becomes 0x00010205 and IsNull() holds.
    const int penStyle = brush->lbStyle == BS_NULL ? static_cast<int>((style & ~PS_STYLE_MASK) | PS_NULL)
                                                   : static_cast<int>(style);
    return static_cast<HPEN>(platform::RegisterGdiObject(
        platform::PenObject::Create(penStyle, static_cast<int>(width), brush->lbColor, true)));
}
