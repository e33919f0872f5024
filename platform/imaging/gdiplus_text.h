#pragma once

// Laying out, measuring and drawing GDI+ strings with Pango.

#include "platform/imaging/gdiplus_font.h"

#include <cairo.h>

#include <string_view>

namespace Gdiplus {

// The text's box with the origin at its top-left: its advance width (with
// the format's padding) and its line height times its lines.
RectF MeasureText(std::wstring_view text, const Font& font, const StringFormat& format, const PointF& origin,
                  bool antialiased);

// Draws in the cairo context's current source.
void DrawText(cairo_t* cr, std::wstring_view text, const Font& font, const StringFormat& format, const PointF& origin,
              bool antialiased);

}  // namespace Gdiplus
