/*
 * Measures and draws text with GDI's DrawTextW on behalf of a cairo context. Draw picks one of two
 * ways: directly onto the target's DC if it has one, otherwise through a temporary DIB that cairo
 * composes over the target. Both end in DrawText, which uses the size stored by Measure, so the
 * size must be known first; Draw measures by itself while both dimensions are 0.
 */
#include "app/view/text_drawer.h"

#include "platform/win/cairo_dc_surface.h"
#include "platform/win/gdi_dc.h"
#include "platform/win/gdi_objects.h"
#include "platform/win/gdi_region.h"
#include "platform/win/text_draw.h"

#include <algorithm>

namespace {

// DT_CALCRECT computes the rectangle without drawing. The other flags must match kDrawFlags, or
// the measured size would no longer fit the drawn text. DT_NOPREFIX keeps "&" as a plain
// character.
constexpr UINT kMeasureFlags = DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS | DT_NOCLIP;
constexpr UINT kDrawFlags = DT_NOPREFIX | DT_EXPANDTABS | DT_NOCLIP;

}  // namespace

void TextObjectImpl::DrawerImpl::Measure(double& width, double& height) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = text_->Font() ? SelectObject(dc, text_->Font()) : nullptr;
    RECT r{0, 0, 0, 0};
    const std::wstring& text = text_->WideText();
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, kMeasureFlags);
    // The font is taken out of the DC again before the DC is deleted; it belongs to the text
    // object.
    if (old) SelectObject(dc, old);
    DeleteDC(dc);
    // The margin counts on both sides but not in the height: text 100 wide with a margin of 3
    // gives 106.
    width_ = r.right - r.left + 2 * text_->Margin();
    height_ = r.bottom - r.top;
    width = width_;
    height = height_;
}

void TextObjectImpl::DrawerImpl::Draw(double x, double y) {
    if (!context_ || cairo_status(context_) != CAIRO_STATUS_SUCCESS) return;
    if (width_ == 0 && height_ == 0) {
        double width = 0, height = 0;
        Measure(width, height);
    }
    const int left = RoundHalfUp(x);
    const int top = RoundHalfUp(y);
    if (HDC dc = platform::GetCairoSurfaceDC(cairo_get_target(context_))) DrawDirect(dc, left, top);
    else DrawThroughDib(left, top);
}

void TextObjectImpl::DrawerImpl::DrawText(HDC dc, int left, int top) {
    // Saving and restoring the DC undoes the font, background mode and colour in one step.
    const int saved = SaveDC(dc);
    if (text_->Font()) SelectObject(dc, text_->Font());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, text_->TextColor());
    RECT r{left, top, left + width_, top + height_};
    const std::wstring& text = text_->WideText();
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, kDrawFlags);
    RestoreDC(dc, saved);
}

void TextObjectImpl::DrawerImpl::DrawDirect(HDC dc, int x, int y) {
    cairo_surface_t* target = cairo_get_target(context_);
    // cairo's pending drawing has to land before GDI writes to the same pixels; the mark_dirty
    // call afterwards tells cairo that they have changed.
    cairo_surface_flush(target);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // GDI knows nothing of the context's clip, so its extents are converted to device pixels and
    // set on the DC. The min and max calls restore the corner order if the matrix mirrors an axis.
    cairo_clip_extents(context_, &x1, &y1, &x2, &y2);
    cairo_user_to_device(context_, &x1, &y1);
    cairo_user_to_device(context_, &x2, &y2);
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, RoundHalfUp(std::min(x1, x2)), RoundHalfUp(std::min(y1, y2)), RoundHalfUp(std::max(x1, x2)),
                      RoundHalfUp(std::max(y1, y2)));
    // The text starts inside the left margin: x = 50 with a margin of 3 draws from 53.
    // DrawThroughDib applies the same margin within its DIB.
    DrawText(dc, x + text_->Margin(), y);
    RestoreDC(dc, saved);
    cairo_surface_mark_dirty(target);
}

void TextObjectImpl::DrawerImpl::DrawThroughDib(int x, int y) {
    if (width_ <= 0 || height_ <= 0) return;
    cairo_surface_t* dib = platform::CreateCairoDibSurface(CAIRO_FORMAT_ARGB32, width_, height_);
    HDC dc = platform::GetCairoSurfaceDC(dib);
    if (cairo_surface_status(dib) != CAIRO_STATUS_SUCCESS || !dc) {
        cairo_surface_destroy(dib);
        return;
    }
    // Transparent where there is no glyph: only the text is composed over the target.
    cairo_t* clear = cairo_create(dib);
    cairo_set_operator(clear, CAIRO_OPERATOR_CLEAR);
    cairo_paint(clear);
    cairo_destroy(clear);
    cairo_surface_flush(dib);
    DrawText(dc, text_->Margin(), 0);
    cairo_surface_mark_dirty(dib);

    cairo_save(context_);
    // x and y are already device pixels, so the caller's matrix must not apply; cairo_restore
    // brings it back and drops the DIB as source.
    cairo_identity_matrix(context_);
    cairo_set_source_surface(context_, dib, x, y);
    cairo_paint(context_);
    cairo_restore(context_);
    cairo_surface_destroy(dib);
}
