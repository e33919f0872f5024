/*
 * Turns fills, frames, outlines, lines and pixel reads into cairo work on a DC's target. A call
 * resolves its handles, converts logical coordinates to device pixels and draws through a
 * DcDrawing that lives until the call returns. MoveToEx and LineTo share the current position in
 * the DC state, which is kept in logical units, so changing an origin between them moves the
 * line's start too. A brush source that can't be set counts as nothing to fill, not as a failure.
 */
#include "platform/win/gdi_draw.h"

#include "platform/win/paint_session.h"

#include "platform/win/error.h"
#include "platform/win/gdi_brush_pen_object.h"
#include "platform/win/gdi_dc.h"
#include "platform/win/gdi_dc_object.h"
#include "platform/win/gdi_paint_source.h"
#include "platform/win/system_colors.h"

#include <cstdint>

namespace {

using namespace platform;

// A system colour index plus 1 may stand in for a handle: the value 6 becomes GetSysColorBrush(5).
// This has to come before the lookup, since such a number isn't in the handle table. Real handles
// go through unchanged.
std::shared_ptr<BrushObject> ResolveBrush(HBRUSH brush) {
    if (IsSysColorBrushValue(brush))
        brush = GetSysColorBrush(static_cast<int>(reinterpret_cast<std::uintptr_t>(brush)) - 1);
    return LookupGdiObjectAs<BrushObject>(brush, OBJ_BRUSH);
}

// Pixel-exact rectangles: no antialiasing of integer edges.
void FillDeviceRect(cairo_t* cr, const RECT& r) {
    // Empty and inverted rectangles paint nothing; cairo would otherwise accept a negative width
    // and fill to the left of the start. FrameRect relies on this for very flat frames.
    if (r.right <= r.left || r.bottom <= r.top) return;
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_fill(cr);
}

bool FillWithBrush(DeviceContextObject& dc, const RECT& logical, const BrushObject& brush) {
    DcDrawing drawing(dc);
    if (!drawing.IsValid()) return false;
    if (!SetBrushSource(drawing.Cr(), brush)) return true;
    FillDeviceRect(drawing.Cr(), dc.LogicalToDevice(logical));
    return true;
}

}  // namespace

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    auto context = LookupDc(dc);
    if (!context) return 0;
    auto fill = ResolveBrush(brush);
    if (!fill || !rect) return 0;
    return FillWithBrush(*context, *rect, *fill) ? 1 : 0;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
    auto context = LookupDc(dc);
    if (!context) return 0;
    auto fill = ResolveBrush(brush);
    if (!fill || !rect) return 0;
    DcDrawing drawing(*context);
    if (!drawing.IsValid()) return 0;
    if (!SetBrushSource(drawing.Cr(), *fill)) return 1;
    const RECT r = context->LogicalToDevice(*rect);
    if (r.right <= r.left || r.bottom <= r.top) return 1;
    // The four strips are one device pixel thick, and the side strips leave out the corner rows.
    // For (0, 0, 10, 5) the top is row 0, the bottom row 4 and the sides rows 1 to 3. With a
    // height of 1 the top and bottom fall on the same row and the sides are empty.
    FillDeviceRect(drawing.Cr(), RECT{r.left, r.top, r.right, r.top + 1});
    FillDeviceRect(drawing.Cr(), RECT{r.left, r.bottom - 1, r.right, r.bottom});
    FillDeviceRect(drawing.Cr(), RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1});
    FillDeviceRect(drawing.Cr(), RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1});
    return 1;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    auto context = LookupDc(dc);
    if (!context) return FALSE;
    DcDrawing drawing(*context);
    if (!drawing.IsValid()) return FALSE;
    cairo_t* cr = drawing.Cr();
    const RECT r = context->LogicalToDevice(RECT{left, top, right, bottom});
    auto* pen = context->State().pen.As<PenObject>();
    const bool outlined = pen && !pen->IsNull();
    // Widths of 0 and 1 both give a one-pixel outline. The width is applied as device pixels,
    // without the map mode's scale.
    const int width = outlined ? (pen->Width() <= 1 ? 1 : pen->Width()) : 0;
    if (auto* brush = context->State().brush.As<BrushObject>(); brush && SetBrushSource(cr, *brush))
        // Without a pen GDI leaves out the right and bottom rows the pen would have drawn.
        FillDeviceRect(cr, outlined ? RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}
                                    : RECT{r.left, r.top, r.right - 1, r.bottom - 1});
    // A rectangle no larger than the pen in either direction gets no outline, as the inset path
    // would have no extent. Stroking comes after the fill so that a wide pen covers the fill
    // beneath it.
    if (outlined && SetPenSource(cr, *pen) && r.right - r.left > width && r.bottom - r.top > width) {
        cairo_set_antialias(cr, width == 1 ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_DEFAULT);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
        // Cairo centres a stroke on its path, so the path is inset by half the pen to keep the
        // outline inside the rectangle. From 0 to 10, a pen of 1 runs from 0.5 to 9.5 and a pen of
        // 3 from 1.5 to 8.5; both cover exactly 0 to 10.
        cairo_rectangle(cr, r.left + width / 2.0, r.top + width / 2.0, r.right - r.left - width, r.bottom - r.top - width);
        cairo_stroke(cr);
    }
    return TRUE;
}

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous) {
    auto context = LookupDc(dc);
    if (!context) return FALSE;
    if (previous) *previous = context->State().position;
    context->State().position = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
    auto context = LookupDc(dc);
    if (!context) return FALSE;
    // The start must be converted before the position is overwritten below. The position then
    // advances even when there is no pen to draw with or the drawing can't be set up.
    const POINT from = context->LogicalToDevice(context->State().position);
    const POINT to = context->LogicalToDevice(POINT{x, y});
    context->State().position = POINT{x, y};
    auto* pen = context->State().pen.As<PenObject>();
    if (!pen || pen->IsNull()) return TRUE;
    DcDrawing drawing(*context);
    if (!drawing.IsValid()) return FALSE;
    cairo_t* cr = drawing.Cr();
    SetPenSource(cr, *pen);
    const bool thin = pen->Width() <= 1;
    if (thin) cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    // Thin lines run through pixel centres and stop before the last pixel.
    const double offset = thin ? 0.5 : 0.0;
    cairo_move_to(cr, from.x + offset, from.y + offset);
    cairo_line_to(cr, to.x + offset, to.y + offset);
    cairo_stroke(cr);
    return TRUE;
}

COLORREF GetPixel(HDC dc, int x, int y) {
    auto context = LookupDc(dc);
    if (!context) return CLR_INVALID;
    const POINT device = context->LogicalToDevice(POINT{x, y});
    CairoRegionHolder clip = context->EffectiveClip();
    // This test also bounds the direct memory read below, which has no range check of its own.
    if (!cairo_region_contains_point(clip.Get(), device.x, device.y)) return CLR_INVALID;
    EnsureScreenPixels(*context);
    // Opened with writes off, because the call only reads.
    DcDrawing drawing(*context, false);
    cairo_surface_t* target = drawing.Target();
    if (!target || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return CLR_INVALID;
    cairo_surface_flush(target);
    const POINT origin = context->Origin();
    const std::uint8_t* row = cairo_image_surface_get_data(target) +
                              static_cast<std::ptrdiff_t>(device.y + origin.y) * cairo_image_surface_get_stride(target);
    // The origin turns device pixels into surface pixels: device (5, 7) with origin (10, 20) reads
    // column 15 of row 27. The stride counts bytes, so the row is found through a byte pointer
    // before indexing whole pixels.
    const std::uint32_t pixel = reinterpret_cast<const std::uint32_t*>(row)[device.x + origin.x];
    // Cairo keeps red in the higher bits and COLORREF in the lowest: 0xFF112233 yields red 0x11,
    // green 0x22 and blue 0x33, which is 0x00332211. The top byte is dropped.
    return RGB(static_cast<BYTE>(pixel >> 16), static_cast<BYTE>(pixel >> 8), static_cast<BYTE>(pixel));
}
