/*
 * Turns a pointer position or selection size into a monochrome cursor. Update rebuilds font and
 * bitmaps when the density changed, finds the monitor, and then runs DrawGlyph, DrawMasks and
 * CreateIconIndirect in that order. DrawGlyph comes first because it fills both the glyph bitmap
 * that DrawMasks reads and layout_, which supplies the hot spot. The object owns its font, bitmaps
 * and cursor and frees them itself.
 */
#include "capture/selection_cursor.h"

#include "platform/win/cursor.h"
#include "platform/win/font.h"
#include "platform/win/gdi.h"
#include "platform/win/text_draw.h"

#include <cwchar>

namespace Screenshot {
namespace {

// A memory DC with one bitmap selected, put back on the way out.
class BitmapDC {
public:
    explicit BitmapDC(HBITMAP bitmap) : dc_(CreateCompatibleDC(nullptr)) {
        if (dc_) previous_ = SelectObject(dc_, bitmap);
    }
    // GDI lets a bitmap be selected into only one DC at a time, so it must leave this one before
    // DrawMasks can select the glyph bitmap that DrawGlyph drew into.
    ~BitmapDC() {
        if (!dc_) return;
        if (previous_) SelectObject(dc_, previous_);
        DeleteDC(dc_);
    }
    BitmapDC(const BitmapDC&) = delete;
    BitmapDC& operator=(const BitmapDC&) = delete;
    // Null if either the DC or the selection failed, so callers need one test.
    HDC Get() const { return previous_ ? dc_ : nullptr; }

private:
    HDC dc_;
    HGDIOBJ previous_ = nullptr;
};

bool SameRect(const std::optional<RECT>& a, const std::optional<RECT>& b) {
    // Two missing monitors are equal; a missing one differs from a present one.
    if (!a || !b) return !a && !b;
    return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

float ScreenScale() {
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return 1.0f;
    const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
    DeleteDC(dc);
    // 96 dpi is scale 1, so 144 dpi gives 1.5.
    return dpi > 0 ? static_cast<float>(dpi) / 96.0f : 1.0f;
}

void DrawCross(HDC dc, POINT centre, int half) {
    MoveToEx(dc, centre.x - half, centre.y, nullptr);
    LineTo(dc, centre.x + half, centre.y);
    MoveToEx(dc, centre.x, centre.y - half, nullptr);
    LineTo(dc, centre.x, centre.y + half);
}

}  // namespace

SelectionCursor::~SelectionCursor() {
    if (cursor_) DestroyCursor(cursor_);
    FreeObjects();
}

void SelectionCursor::FreeObjects() {
    if (font_) DeleteObject(font_);
    if (maskBitmap_) DeleteObject(maskBitmap_);
    if (glyphBitmap_) DeleteObject(glyphBitmap_);
    font_ = nullptr;
    maskBitmap_ = nullptr;
    glyphBitmap_ = nullptr;
}

bool SelectionCursor::SameRequest(const Request& a, const Request& b) {
    return a.position.x == b.position.x && a.position.y == b.position.y && a.size.cx == b.size.cx &&
           a.size.cy == b.size.cy && a.dragging == b.dragging && SameRect(a.monitor, b.monitor);
}

bool SelectionCursor::MakeObjects(float scale) {
    FreeObjects();
    // The next request has to be drawn afresh even if it equals the last, since the cursor shown
    // has the old density's size.
    built_.reset();
    scale_ = scale;
    measures_ = SelectionCursorMeasures::ForScale(scale);
    LOGFONTW logFont{};
    logFont.lfHeight = measures_.fontHeight;
    logFont.lfQuality = NONANTIALIASED_QUALITY;
    std::wcsncpy(logFont.lfFaceName, L"Courier New", LF_FACESIZE - 1);
    font_ = CreateFontIndirectW(&logFont);
    glyphBitmap_ = CreateBitmap(measures_.size, measures_.size, 1, 1, nullptr);
    // A monochrome cursor takes its two masks stacked in one bitmap, AND above XOR, hence twice
    // the height.
    maskBitmap_ = CreateBitmap(measures_.size, 2 * measures_.size, 1, 1, nullptr);
    return font_ && glyphBitmap_ && maskBitmap_;
}

bool SelectionCursor::DrawGlyph(const std::wstring& text, POINT position, const std::optional<RECT>& monitor) {
    BitmapDC dc(glyphBitmap_);
    if (!dc.Get()) return false;
    const int saved = SaveDC(dc.Get());
    const RECT whole{0, 0, measures_.size, measures_.size};
    FillRect(dc.Get(), &whole, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SelectObject(dc.Get(), font_);
    RECT measured{0, 0, 0, 0};
    // Only measures: the layout must know the text's size before it can choose a side for it.
    DrawTextW(dc.Get(), text.c_str(), -1, &measured, DT_CALCRECT | DT_NOPREFIX);
    layout_ = LayOutSelectionCursor(position, SIZE{measured.right - measured.left, measured.bottom - measured.top},
                                    monitor, measures_);
    LOGBRUSH black{BS_SOLID, RGB(0, 0, 0), 0};
    HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT, static_cast<DWORD>(measures_.penWidth), &black, 0, nullptr);
    if (pen) SelectObject(dc.Get(), pen);
    SetTextColor(dc.Get(), RGB(0, 0, 0));
    SetBkColor(dc.Get(), RGB(255, 255, 255));
    RECT textRect = layout_.textRect;
    DrawTextW(dc.Get(), text.c_str(), -1, &textRect, (layout_.textLeft ? DT_RIGHT : DT_LEFT) | DT_NOPREFIX);
    DrawCross(dc.Get(), layout_.hotSpot, measures_.half);
    // Takes the font and the pen out of the DC, so that the pen can be deleted and the font used
    // again.
    RestoreDC(dc.Get(), saved);
    if (pen) DeleteObject(pen);
    return true;
}

// The AND mask (top half) is all ones, so the screen shows through; the
// XOR mask (bottom half) is one where the glyph is black, which inverts
// the screen there. The white fill already is the AND mask: the glyph
// ORed onto white would leave every pixel white.
bool SelectionCursor::DrawMasks() {
    BitmapDC glyph(glyphBitmap_);
    BitmapDC mask(maskBitmap_);
    if (!glyph.Get() || !mask.Get()) return false;
    const int size = measures_.size;
    const RECT whole{0, 0, size, 2 * size};
    FillRect(mask.Get(), &whole, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // XOR with white flips each glyph bit: black 0 becomes 1 and inverts the screen, white 1
    // becomes 0 and leaves it alone.
    return BitBlt(mask.Get(), 0, size, size, size, glyph.Get(), 0, 0, SRCINVERT) != FALSE;
}

void SelectionCursor::Update(int x, int y, int width, int height, bool dragging) {
    const float scale = ScreenScale();
    // scale_ starts at 0, which ScreenScale never returns, so the first call makes the objects.
    if (scale != scale_ && !MakeObjects(scale)) {
        scale_ = 0;  // try again on the next move
        return;
    }
    const POINT position{x, y};
    RECT found;
    std::optional<RECT> monitor;
    if (FindMonitorContaining(monitors_, position, found)) monitor = found;
    // A move asks twice (WM_SETCURSOR, then WM_MOUSEMOVE): the same
    // request makes the same cursor, so it is made once.
    const Request request{position, SIZE{width, height}, dragging, monitor};
    if (cursor_ && built_ && SameRequest(*built_, request)) return;
    // Cleared before drawing, so after a failure below the old cursor stays but the same request
    // is tried again.
    built_.reset();
    const std::wstring text = SelectionCursorText(position, SIZE{width, height}, dragging, monitor);
    if (!DrawGlyph(text, position, monitor) || !DrawMasks()) return;
    ICONINFO info;
    info.fIcon = FALSE;
    info.xHotspot = static_cast<DWORD>(layout_.hotSpot.x);
    info.yHotspot = static_cast<DWORD>(layout_.hotSpot.y);
    info.hbmMask = maskBitmap_;
    HCURSOR cursor = CreateIconIndirect(&info);
    if (!cursor) return;
    // The old cursor goes only once its replacement exists.
    if (cursor_) DestroyCursor(cursor_);
    cursor_ = cursor;
    built_ = request;
}

}  // namespace Screenshot
