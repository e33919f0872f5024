/*
 * Draws two texts on one line, the second starting where the first ends. OnPaint calls DrawTexts,
 * which creates the font on first use, has DrawOne draw and measure each text, and keeps the union
 * of both rectangles. Erasing is passed on to the parent, so its background shows behind the
 * letters.
 */
#include "app/dialogs/korvel_style_static.h"

#include "app/dialogs/parent_background.h"
#include "platform/win/gdi.h"
#include "platform/win/paint.h"
#include "platform/win/window_rect.h"

namespace {

// A COLORREF holds red in its lowest byte, so this is red and not blue.
constexpr COLORREF kFirstColor = 0x0000FF;
constexpr COLORREF kSecondColor = 0x000000;

}  // namespace

CKorvelStyleStatic::~CKorvelStyleStatic() {
    if (font_) DeleteObject(font_);
}

void CKorvelStyleStatic::SetTexts(std::wstring first, std::wstring second) {
    first_ = std::move(first);
    second_ = std::move(second);
}

RECT CKorvelStyleStatic::DrawOne(HDC dc, const std::wstring& text, int left, COLORREF color) {
    RECT client{};
    GetClientRect(&client);
    RECT measured{left, client.top, client.right, client.bottom};
    // DT_CALCRECT draws nothing and changes the rectangle to the text's extent, which the caller
    // needs for placing the next text. The drawing below therefore uses a rectangle of its own.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured, DT_CALCRECT | DT_SINGLELINE);
    const COLORREF previous = ::SetTextColor(dc, color);
    RECT target{left, client.top, client.right, client.bottom};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &target, DT_SINGLELINE);
    ::SetTextColor(dc, previous);
    return measured;
}

void CKorvelStyleStatic::DrawTexts(HDC dc) {
    // The font is made once and kept, so the size increase has to be set before the first paint.
    if (!font_) {
        HWND parent = ::GetParent(m_hWnd);
        auto parentFont = parent ? reinterpret_cast<HFONT>(::SendMessageW(parent, WM_GETFONT, 0, 0)) : nullptr;
        if (!parentFont) parentFont = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
        LOGFONTW description{};
        if (GetObjectW(parentFont, sizeof(description), &description) == 0) return;
        // A negative height is a character height, so subtracting enlarges it: -12 with an
        // increase of 4 becomes -16.
        description.lfHeight -= fontSizeIncrease_;
        font_ = CreateFontIndirectW(&description);
    }
    // With either text empty nothing is drawn, and the last rectangle stays as it was.
    if (first_.empty() || second_.empty()) return;
    const int previousMode = SetBkMode(dc, TRANSPARENT);
    HGDIOBJ previousFont = SelectObject(dc, font_);
    RECT client{};
    GetClientRect(&client);
    const RECT first = DrawOne(dc, first_, client.left, kFirstColor);
    const RECT second = DrawOne(dc, second_, first.right, kSecondColor);
    UnionRect(&lastTextRect_, &first, &second);
    if (previousFont) SelectObject(dc, previousFont);
    SetBkMode(dc, previousMode);
}

LRESULT CKorvelStyleStatic::OnPaint(UINT, WPARAM, LPARAM, BOOL&) {
    PAINTSTRUCT paint{};
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    if (dc) DrawTexts(dc);
    ::EndPaint(m_hWnd, &paint);
    return 0;
}

LRESULT CKorvelStyleStatic::OnEraseBackground(UINT, WPARAM wParam, LPARAM, BOOL&) {
    EraseThroughParent(m_hWnd, reinterpret_cast<HDC>(wParam));
    // Nonzero tells Windows that the background is done, whatever the parent answered.
    return 1;
}
