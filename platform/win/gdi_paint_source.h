#pragma once

// Turning brushes, pens and colours into cairo sources.

#include "platform/win/gdi_brush_pen_object.h"
#include "platform/win/types.h"

#include <cairo.h>

namespace platform {

void SetColorSource(cairo_t* cr, COLORREF color);
// False for a null brush (nothing to paint).
bool SetBrushSource(cairo_t* cr, const BrushObject& brush);
// Sets colour, width and caps; false for a null pen.
bool SetPenSource(cairo_t* cr, const PenObject& pen);

}  // namespace platform
