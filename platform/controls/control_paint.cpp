/*
 * Gives the controls their common painting ground: a DC, cairo on top of it, lengths scaled to the
 * window's density, rounded boxes, a font and the messages to the parent. A ControlPaint picks the
 * DC, a DcCairo wraps it, and its Cr() goes to the fill and stroke helpers, which return at once
 * on null. The objects release what they took in their destructors, so their scope sets the order
 * of release.
 */
#include "platform/controls/control_paint.h"

#include "platform/win/gdi_dc_object.h"
#include "platform/win/message.h"
#include "platform/win/mul_div.h"

#include <algorithm>
#include <cmath>

namespace platform {

ControlPaint::ControlPaint(HWND window, WPARAM givenDc) : window_(window) {
    GetClientRect(window, &client_);
    if (givenDc) {
        dc_ = reinterpret_cast<HDC>(givenDc);
        return;
    }
    dc_ = BeginPaint(window, &paint_);
    // EndPaint must match a BeginPaint that worked, so neither a null DC nor one handed in by the
    // caller is ended.
    began_ = dc_ != nullptr;
}

ControlPaint::~ControlPaint() {
    if (began_) EndPaint(window_, &paint_);
}

DcCairo::DcCairo(HDC dc) : dc_(LookupDc(dc)) {
    if (!dc_) return;
    drawing_ = std::make_unique<DcDrawing>(*dc_);
    if (!drawing_->IsValid()) return;
    // Controls draw in MM_TEXT; the logical origin is where the window and
    // viewport origins put it.
    const POINT origin = dc_->LogicalToDevice(POINT{0, 0});
    // With the viewport origin at (10, 5), logical (0, 0) is device (10, 5); the shift lets
    // callers keep passing logical coordinates.
    cairo_translate(drawing_->Cr(), origin.x, origin.y);
}

// Defined here because the header only declares DcDrawing. drawing_ is declared after dc_ and so
// goes first, while the DC object is still held.
DcCairo::~DcCairo() = default;

cairo_t* DcCairo::Cr() const { return drawing_ && drawing_->IsValid() ? drawing_->Cr() : nullptr; }

int ControlDpi(HWND window) {
    const UINT dpi = GetDpiForWindow(window);
    return dpi ? static_cast<int>(dpi) : 96;
}

int ScaleToDpi(int value, int dpi) { return ::MulDiv(value, dpi, 96); }

void SetSourceColor(cairo_t* cr, COLORREF color, double alpha) {
    if (!cr) return;
    cairo_set_source_rgba(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0, alpha);
}

void RoundedRectangle(cairo_t* cr, double x, double y, double width, double height, double radius) {
    if (!cr || width <= 0 || height <= 0) return;
    // A 20 by 10 box asked for radius 8 gets 5, so opposite arcs meet and do not overlap.
    radius = std::clamp(radius, 0.0, std::min(width, height) / 2);
    // Without a new sub-path, cairo would draw a line from the current point to the first arc.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + width - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x + width - radius, y + height - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x + radius, y + height - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void FillRounded(cairo_t* cr, const RECT& box, double radius, COLORREF fill, double fillAlpha) {
    if (!cr) return;
    cairo_new_path(cr);
    RoundedRectangle(cr, box.left, box.top, box.right - box.left, box.bottom - box.top, radius);
    SetSourceColor(cr, fill, fillAlpha);
    cairo_fill(cr);
}

void StrokeRounded(cairo_t* cr, const RECT& box, double radius, double width, COLORREF color, double alpha) {
    if (!cr || width <= 0) return;
    // Cairo centres a line on its path. For a box from 0 to 10 and width 1 the path runs from 0.5
    // to 9.5, which keeps the whole line inside the box.
    const double inset = width / 2;
    cairo_new_path(cr);
    RoundedRectangle(cr, box.left + inset, box.top + inset, box.right - box.left - width,
                     box.bottom - box.top - width, std::max(0.0, radius - inset));
    SetSourceColor(cr, color, alpha);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

ControlFont::~ControlFont() {
    if (fallback_) DeleteObject(fallback_);
}

HFONT ControlFont::Get(HWND window) {
    if (given_) return given_;
    const int dpi = ControlDpi(window);
    if (fallback_ && fallbackDpi_ == dpi) return fallback_;
    LOGFONTW font{};
    if (!GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font)) return nullptr;
    font.lfHeight = ::MulDiv(font.lfHeight, dpi, 96);
    HFONT made = CreateFontIndirectW(&font);
    if (!made) return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    // The old font goes only once the new one exists. A handle from an earlier Get is dead after a
    // density change, so callers ask again for each use.
    if (fallback_) DeleteObject(fallback_);
    fallback_ = made;
    fallbackDpi_ = dpi;
    return fallback_;
}

MeasuringDc::MeasuringDc(HFONT font) : dc_(CreateCompatibleDC(nullptr)) {
    if (dc_ && font) old_ = SelectObject(dc_, font);
}

MeasuringDc::~MeasuringDc() {
    if (!dc_) return;
    // The font belongs to the caller and must be out of the DC before the DC is deleted.
    if (old_) SelectObject(dc_, old_);
    DeleteDC(dc_);
}

HBRUSH ParentControlColors(HWND control, UINT message, HDC dc) {
    HWND parent = GetParent(control);
    if (!parent) return nullptr;
    return reinterpret_cast<HBRUSH>(
        SendMessageW(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
}

void NotifyParentCommand(HWND control, WORD code) {
    HWND parent = GetParent(control);
    if (!parent) return;
    const int id = GetDlgCtrlID(control);
    // Sent, not posted: the parent's handler has run when this returns, and it may have destroyed
    // the control.
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), code), reinterpret_cast<LPARAM>(control));
}

}  // namespace platform
