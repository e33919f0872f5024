/*
 * Draws and measures text on a device context with Pango and Cairo. Each entry point looks up the
 * context, checks its arguments, takes the font system's lock and only then resolves the font and
 * measures. DrawTextW lays the text out into a block of lines, while ExtTextOutW builds a single
 * line by hand; both end in the same line drawing routine, which reads colours and background mode
 * from the context's state.
 */
#include "platform/win/text_draw.h"

#include "platform/win/error.h"
#include "platform/win/font_system.h"
#include "platform/win/gdi_dc.h"
#include "platform/win/gdi_dc_object.h"
#include "platform/win/gdi_font_object.h"
#include "platform/win/gdi_paint_source.h"
#include "platform/win/gdi_stock_objects.h"
#include "platform/win/text_layout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cwchar>
#include <optional>

namespace {

using namespace platform;

// A negative count reads up to the terminator, so the text must have one. Null gives an empty
// view.
std::wstring_view TextOf(LPCWSTR text, int count) {
    if (!text) return {};
    if (count < 0) return std::wstring_view(text);
    return std::wstring_view(text, static_cast<std::size_t>(count));
}

// Falls back to the stock system font when the selection holds no font object. Callers here hold
// the font system's lock for as long as they use the returned reference.
const ResolvedFont& FontOf(const DeviceContextObject& dc) {
    const FontObject* font = dc.State().font.As<FontObject>();
    if (!font) font = StockSelection(StockObjectIndex::SystemFont).As<FontObject>();
    return *font->Resolved();
}

void FillBackground(cairo_t* cr, COLORREF color, const RECT& r) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    SetColorSource(cr, color);
    // Without antialiasing the edges stay hard, so fills that touch leave no blended seam.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_fill(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
}

// One line with its top-left corner at (x, y), device pixels; the
// background is filled when the DC's mode is opaque.
void DrawLine(cairo_t* cr, const DeviceContextObject& dc, TextMeasurer& measurer, const TextLine& line, int x, int y,
              int lineHeight) {
    const DcState& state = dc.State();
    // The background goes down first, or it would cover the glyphs.
    if (state.bkMode == OPAQUE) FillBackground(cr, state.bkColor, RECT{x, y, x + line.width, y + lineHeight});
    if (line.text.empty()) return;
    PangoLayout* layout = measurer.LayoutFor(line);
    PangoLayoutLine* first = pango_layout_get_line_readonly(layout, 0);
    if (!first) return;
    SetColorSource(cr, state.textColor);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    // Pango places a line by its baseline, so the ascent is added to the top: y 10 with ascent 12
    // draws at 22.
    cairo_move_to(cr, x, y + measurer.Font().Metrics().tmAscent);
    pango_cairo_show_layout_line(cr, first);
    cairo_new_path(cr);
}

// Centring wins over right alignment. A line wider than the rectangle overflows evenly: width 120
// in 0..100 starts at -10.
int AlignedX(const RECT& rect, int width, UINT format) {
    if (format & DT_CENTER) return rect.left + (rect.right - rect.left - width) / 2;
    if (format & DT_RIGHT) return rect.right - width;
    return rect.left;
}

// Vertical alignment counts for single lines only, and centring wins over bottom: a 20 pixel line
// in 0..50 starts at 15.
int FirstLineY(const RECT& rect, const TextBlock& block, UINT format) {
    if (!(format & DT_SINGLELINE)) return rect.top;
    if (format & DT_VCENTER) return rect.top + (rect.bottom - rect.top - block.lineHeight) / 2;
    if (format & DT_BOTTOM) return rect.bottom - block.lineHeight;
    return rect.top;
}

void DrawBlock(DeviceContextObject& dc, TextMeasurer& measurer, const TextBlock& block, const RECT& device, UINT format) {
    DcDrawing drawing(dc);
    if (!drawing.IsValid()) return;
    cairo_t* cr = drawing.Cr();
    // One clip covers all the lines, so it is set before the loop.
    if (!(format & DT_NOCLIP)) {
        cairo_rectangle(cr, device.left, device.top, device.right - device.left, device.bottom - device.top);
        cairo_clip(cr);
    }
    int y = FirstLineY(device, block, format);
    for (std::size_t i = 0; i < block.lines.size(); ++i, y += block.lineHeight) {
        // An edit control shows no partly visible line after the first.
        if ((format & DT_EDITCONTROL) && i > 0 && y + block.lineHeight > device.bottom) break;
        const TextLine& line = block.lines[i];
        DrawLine(cr, dc, measurer, line, AlignedX(device, line.width, format), y, block.lineHeight);
    }
}

}  // namespace

int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format) {
    auto context = LookupDc(dc);
    if (!context) return 0;
    if (!rect || (!text && count != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Held until return, because the font reference and the measurer are used right through the
    // drawing.
    auto lock = FontSystem::Instance().Lock();
    const ResolvedFont& font = FontOf(*context);
    TextMeasurer measurer(font);
    // Layout works in device pixels, so wrapping uses the converted width.
    const RECT device = context->LogicalToDevice(*rect);
    const TextBlock block = LayOutText(TextOf(text, count), format, device.right - device.left, measurer);
    // Returns before a drawing is opened, so measuring leaves the surface alone.
    if (format & DT_CALCRECT) {
        rect->right = rect->left + block.Width();
        rect->bottom = rect->top + block.Height();
        return block.Height();
    }
    DrawBlock(*context, measurer, block, device, format);
    // With top 10, bottom 60 and a 20 pixel line centred, the line starts at 25 and the result is
    // 25 - 10 + 20 = 35.
    if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)))
        return FirstLineY(device, block, format) - device.top + block.Height();
    return block.Height();
}

BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT* dx) {
    auto context = LookupDc(dc);
    if (!context) return FALSE;
    if (dx || (!text && count != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto lock = FontSystem::Instance().Lock();
    DcDrawing drawing(*context);
    if (!drawing.IsValid()) return FALSE;
    cairo_t* cr = drawing.Cr();
    std::optional<RECT> box;
    if (rect) box = context->LogicalToDevice(*rect);
    // Comes before the test for empty text, so a call with no characters still fills the
    // rectangle.
    if (box && (options & ETO_OPAQUE)) FillBackground(cr, context->State().bkColor, *box);
    if (count == 0) return TRUE;
    if (box && (options & ETO_CLIPPED)) {
        cairo_rectangle(cr, box->left, box->top, box->right - box->left, box->bottom - box->top);
        cairo_clip(cr);
    }
    TextMeasurer measurer(FontOf(*context));
    // Built without LayOutText, so ampersands and line breaks get no special treatment. The flags
    // need one entry per character, all false here.
    TextLine line{std::wstring(TextOf(text, static_cast<int>(count))), {}, 0};
    line.underlined.assign(line.text.size(), false);
    // Sets how wide an opaque background is filled.
    line.width = measurer.Width(line.text);
    const POINT at = context->LogicalToDevice(POINT{x, y});
    const int lineHeight = measurer.Font().Metrics().tmHeight;
    // The opaque rectangle already holds the background.
    const int mode = context->State().bkMode;
    // DrawLine reads the mode from the context, so it is switched there and restored after the
    // call. Otherwise the line's own box would be filled too, possibly beyond the rectangle, or
    // later calls would lose their background.
    if (box && (options & ETO_OPAQUE)) context->State().bkMode = TRANSPARENT;
    DrawLine(cr, *context, measurer, line, at.x, at.y, lineHeight);
    context->State().bkMode = mode;
    return TRUE;
}

BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count) {
    // A negative count is refused before the cast would make it huge; -1 does not mean "up to the
    // terminator" here, unlike in DrawTextW.
    if (count < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return ExtTextOutW(dc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size) {
    auto context = LookupDc(dc);
    if (!context) return FALSE;
    // Null text with a count of 0 is allowed and still reports the full font height.
    if (!size || count < 0 || (!text && count > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto lock = FontSystem::Instance().Lock();
    TextMeasurer measurer(FontOf(*context));
    size->cx = measurer.Width(TextOf(text, count));
    size->cy = measurer.Font().Metrics().tmHeight;
    return TRUE;
}

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics) {
    auto context = LookupDc(dc);
    if (!context) return FALSE;
    if (!metrics) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The metrics are copied out under the lock, so the caller keeps no tie to the font.
    auto lock = FontSystem::Instance().Lock();
    *metrics = FontOf(*context).Metrics();
    return TRUE;
}
