/*
 * Loads a cairo context with what a GDI colour, brush or pen paints with, ready for the caller's
 * next fill or stroke. Solid brushes and pens both get their colour through SetColorSource. A
 * false result means there is nothing to paint; the context then still holds its earlier source,
 * so the caller must skip the drawing.
 */
#include "platform/win/gdi_paint_source.h"

#include "platform/win/gdi_brush_pen.h"

namespace platform {

void SetColorSource(cairo_t* cr, COLORREF color) {
    cairo_set_source_rgb(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0);
}

bool SetBrushSource(cairo_t* cr, const BrushObject& brush) {
    switch (brush.GetKind()) {
    case BrushObject::Kind::Null: return false;
    case BrushObject::Kind::Solid: SetColorSource(cr, brush.Color()); return true;
    case BrushObject::Kind::Pattern: {
        // Patterns repeat from device (0, 0), as with the default brush origin.
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(brush.PatternSurface());
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
        cairo_set_source(cr, pattern);
        // cairo_set_source took its own reference, so this gives up only the one from creation.
        cairo_pattern_destroy(pattern);
        return true;
    }
    }
    return false;
}

bool SetPenSource(cairo_t* cr, const PenObject& pen) {
    if (pen.IsNull()) return false;
    SetColorSource(cr, pen.Color());
    // Width 0 also draws one unit wide, because a cairo line of width 0 would leave no mark.
    cairo_set_line_width(cr, pen.Width() <= 1 ? 1.0 : pen.Width());
    const int cap = pen.Style() & PS_ENDCAP_MASK;
    cairo_set_line_cap(cr, cap == PS_ENDCAP_FLAT ? CAIRO_LINE_CAP_BUTT
                           : cap == PS_ENDCAP_SQUARE ? CAIRO_LINE_CAP_SQUARE
                                                     : CAIRO_LINE_CAP_ROUND);
    if (pen.Width() <= 1) cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    const int join = pen.Style() & PS_JOIN_MASK;
    cairo_set_line_join(cr, join == PS_JOIN_BEVEL ? CAIRO_LINE_JOIN_BEVEL
                            : join == PS_JOIN_MITER ? CAIRO_LINE_JOIN_MITER
                                                    : CAIRO_LINE_JOIN_ROUND);
    const int style = pen.Style() & PS_STYLE_MASK;
    if (style == PS_DASH || style == PS_DOT) {
        const double unit = pen.Width() <= 1 ? 1.0 : pen.Width();
        // Lengths grow with the pen: at width 3, PS_DASH gives 18 on and 6 off, PS_DOT 3 on and 3
        // off.
        const double dash[] = {style == PS_DASH ? 6 * unit : unit, style == PS_DASH ? 2 * unit : unit};
        cairo_set_dash(cr, dash, 2, 0);
    }
    return true;
}

}  // namespace platform
