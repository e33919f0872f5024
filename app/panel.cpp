/*
 * Paints a panel's background and supplies the text colour and brush for its static controls. The
 * setters only store colours, a copied pattern and a brush; the message handlers read them when
 * the system asks. The panel owns the pattern and the static brush and deletes each when it is
 * replaced or the panel ends.
 */
#include "app/panel.h"

#include "app/bitmap_copy.h"
#include "platform/win/gdi_brush_pen.h"
#include "platform/win/gdi_dc.h"
#include "platform/win/gdi_draw.h"
#include "platform/win/gdi_objects.h"
#include "platform/win/paint.h"

namespace {

constexpr COLORREF kDarkBackground = 0x535353;
constexpr COLORREF kWhite = 0xFFFFFF;

// A brush made for one paint and deleted after it.
class TemporaryBrush {
public:
    explicit TemporaryBrush(HBRUSH brush) : brush_(brush) {}
    ~TemporaryBrush() {
        if (brush_) DeleteObject(brush_);
    }
    TemporaryBrush(const TemporaryBrush&) = delete;
    TemporaryBrush& operator=(const TemporaryBrush&) = delete;
    HBRUSH Get() const { return brush_; }

private:
    HBRUSH brush_;
};

}  // namespace

Panel::Panel() : backgroundColour_(GetSysColor(COLOR_WINDOW)) {}

Panel::~Panel() {
    if (staticBrush_) DeleteObject(staticBrush_);
    if (pattern_) DeleteObject(pattern_);
}

void Panel::SetDarkBackground() {
    backgroundColour_ = kDarkBackground;
    HBRUSH brush = CreateSolidBrush(kDarkBackground);
    if (staticBrush_ && staticBrush_ != brush) DeleteObject(staticBrush_);
    staticBrush_ = brush;
}

void Panel::SetPatternBitmap(HBITMAP bitmap) {
    HBITMAP copy = CopyBitmap(bitmap);
    if (pattern_ && pattern_ != copy) DeleteObject(pattern_);
    pattern_ = copy;
}

void Panel::SetWhiteText() { textColour_ = kWhite; }

LRESULT Panel::EraseBackground(HDC dc) {
    if (!erase_) return 0;
    RECT client{};
    GetClientRect(&client);
    // A pattern wins over the solid colour.
    TemporaryBrush brush(pattern_ ? CreatePatternBrush(pattern_) : CreateSolidBrush(backgroundColour_));
    if (brush.Get()) FillRect(dc, &client, brush.Get());
    return 1;
}

LRESULT Panel::OnEraseBkgnd(UINT, WPARAM wParam, LPARAM, BOOL&) { return EraseBackground(reinterpret_cast<HDC>(wParam)); }

LRESULT Panel::OnPaint(UINT, WPARAM, LPARAM, BOOL&) {
    // BeginPaint sends WM_ERASEBKGND when an erase is pending, which is where the drawing happens,
    // and marks the window as painted. Without this pair WM_PAINT would keep coming.
    PAINTSTRUCT paint{};
    ::BeginPaint(m_hWnd, &paint);
    ::EndPaint(m_hWnd, &paint);
    return 0;
}

LRESULT Panel::OnCtlColorStatic(UINT, WPARAM wParam, LPARAM, BOOL&) {
    HDC dc = reinterpret_cast<HDC>(wParam);
    SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, textColour_);
    // The control's background is filled with this brush. The panel keeps ownership, so the brush
    // must live as long as the controls may paint. It is null until SetDarkBackground is called.
    return reinterpret_cast<LRESULT>(staticBrush_);
}
