/*
 * Draws up to three text runs in a row, with an optional picture ahead of them, into an off-screen
 * bitmap that is then copied to the window. SetMarkupText splits the text, and DrawTextRuns lays
 * it out both for painting and for MeasureText, so the two share fonts, order and offsets. The
 * fonts come from SetFont or, failing that, from the parent on first use, and the control owns
 * both. Painting and erasing both get their background from DrawParentBackground, which a subclass
 * can override.
 */
#include "app/dialogs/position_static.h"

#include "app/dc_objects.h"
#include "app/dialogs/parent_background.h"
#include "app/images/gdi_holders.h"
#include "platform/win/gdi.h"
#include "platform/win/paint.h"
#include "platform/win/window_rect.h"

#include <algorithm>

namespace {

constexpr std::wstring_view kBoldOpen = L"<bold>";
constexpr std::wstring_view kBoldClose = L"</bold>";
constexpr LONG kBoldWeight = 0x2BC;

HFONT MakeFont(LOGFONTW description, bool bold) {
    if (bold) description.lfWeight |= kBoldWeight;
    return CreateFontIndirectW(&description);
}

RECT Union(const RECT& a, const RECT& b) {
    // UnionRect would give all zeros for two empty rectangles. Returning b as it is keeps its
    // right edge, from which the next run starts.
    if (a.right <= a.left || a.bottom <= a.top) return b;
    RECT result;
    UnionRect(&result, &a, &b);
    return result;
}

}  // namespace

CPositionStatic::~CPositionStatic() { DeleteFonts(); }

void CPositionStatic::DeleteFonts() {
    if (normalFont_) DeleteObject(normalFont_);
    if (boldFont_) DeleteObject(boldFont_);
    normalFont_ = boldFont_ = nullptr;
}

void CPositionStatic::SetMarkupText(const std::wstring& text) {
    // The whole text first goes into one wrapping run, and the early returns below leave it so
    // when a mark is missing.
    before_ = text;
    bold_.clear();
    after_.clear();
    lineMode_ = DT_WORDBREAK;
    const std::size_t open = text.find(kBoldOpen);
    if (open == std::wstring::npos) return;
    // The search starts behind the opening mark, so a closing mark that stands earlier is ignored.
    const std::size_t close = text.find(kBoldClose, open + kBoldOpen.size());
    if (close == std::wstring::npos) return;
    before_ = text.substr(0, open);
    // With one letter before the opening mark and one inside, open is 1 and close is 8: the run
    // starts at 7 and has 8 - 1 - 6 = 1 character.
    bold_ = text.substr(open + kBoldOpen.size(), close - open - kBoldOpen.size());
    after_ = text.substr(close + kBoldClose.size());
    lineMode_ = DT_SINGLELINE;
}

void CPositionStatic::SetFont(HFONT font) {
    LOGFONTW description{};
    // The description is read before DeleteFonts, so a null or invalid handle leaves the present
    // fonts in place.
    if (!font || GetObjectW(font, sizeof(description), &description) == 0) return;
    DeleteFonts();
    normalFont_ = MakeFont(description, false);
    boldFont_ = MakeFont(description, true);
}

void CPositionStatic::SetImage(std::shared_ptr<Gdiplus::Image> image, ImagePlacement placement) {
    image_ = std::move(image);
    placement_ = placement;
}

void CPositionStatic::CreateFontsOnFirstUse() {
    // Fonts that exist are kept, so the size settings have to be made before the first layout or
    // measurement.
    if (normalFont_ && boldFont_) return;
    HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    auto parentFont = parent ? reinterpret_cast<HFONT>(::SendMessageW(parent, WM_GETFONT, 0, 0)) : nullptr;
    if (!parentFont) parentFont = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    LOGFONTW description{};
    if (GetObjectW(parentFont, sizeof(description), &description) == 0) return;
    if (scaleFontForScreen_) {
        // Up to 120 dpi the parent's height is used unchanged.
        if (dpi_.GetX() > 120) description.lfHeight = dpi_.RescaleCapped(description.lfHeight);
    } else {
        // Subtracting enlarges a negative height: -12 with a scaled increase of 3 becomes -15.
        description.lfHeight -= dpi_.ScaleCapped(fontSizeIncrease_);
    }
    DeleteFonts();
    normalFont_ = MakeFont(description, false);
    boldFont_ = MakeFont(description, true);
}

void CPositionStatic::DrawImage(HDC dc, const RECT& layout) {
    if (!image_) return;
    // Centres the picture vertically and then shifts it. For a layout from 0 to 40, a height of 16
    // and an offset of 2, y is (40 - 16) / 2 + 2 = 14.
    const int y = (layout.bottom - placement_.height - layout.top) / 2 + placement_.yOffset;
    Gdiplus::Graphics graphics(dc);
    graphics.DrawImage(image_.get(), placement_.x, y, placement_.width, placement_.height);
}

void CPositionStatic::DrawTextRuns(HDC dc, bool draw, RECT& rect) {
    RECT layout = rect;
    // Measuring stays with the caller's rectangle, which also works before the window exists.
    if (draw && m_hWnd) GetClientRect(&layout);
    // rect is both input and result, so the input is saved before rect becomes the empty start of
    // the union.
    const RECT measureBase = rect;
    rect = RECT{0, 0, 0, 0};
    if (showImage_ && !before_.empty()) {
        if (draw) DrawImage(dc, layout);
        // The text starts one and a half picture widths further right, 24 pixels for a width of
        // 16. This applies to measuring too, so that it matches the drawing.
        layout.left += static_cast<int>(placement_.width * 1.5);
    }
    // Has to come before the table below, which copies the font handles.
    CreateFontsOnFirstUse();
    const struct {
        const std::wstring* text;
        HFONT font;
    } runs[] = {{&before_, normalFont_}, {&bold_, boldFont_}, {&after_, normalFont_}};
    for (const auto& run : runs) {
        if (run.text->empty()) continue;
        const int previousMode = SetBkMode(dc, TRANSPARENT);
        HGDIOBJ previousFont = run.font ? SelectObject(dc, run.font) : nullptr;
        const COLORREF previousColor = ::SetTextColor(dc, textColor_);
        // Each run is measured from the original rectangle and then moved right to its place, so
        // earlier runs don't narrow the measurement.
        RECT measured = measureBase;
        DrawTextW(dc, run.text->c_str(), static_cast<int>(run.text->size()), &measured,
                  lineMode_ | textFormat_ | DT_CALCRECT);
        OffsetRect(&measured, layout.left, 0);
        rect = Union(rect, measured);
        if (draw) DrawTextW(dc, run.text->c_str(), static_cast<int>(run.text->size()), &layout, lineMode_ | textFormat_);
        ::SetTextColor(dc, previousColor);
        if (previousFont) SelectObject(dc, previousFont);
        SetBkMode(dc, previousMode);
        // The next run starts at the right edge of the union: after runs 40 and 25 wide from 0,
        // the third starts at 65.
        layout.left = rect.right;
    }
}

void CPositionStatic::MeasureText(RECT& rect) {
    ScreenDC screen;
    // Without a screen DC the caller's rectangle stays unchanged.
    if (!screen.Get()) return;
    DrawTextRuns(screen.Get(), false, rect);
}

LRESULT CPositionStatic::DrawParentBackground(HDC dc) { return EraseThroughParent(m_hWnd, dc); }

void CPositionStatic::Paint(HDC target) {
    RECT client{};
    GetClientRect(&client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    if (width <= 0 || height <= 0) return;
    GdiObjectHolder bitmap(CreateCompatibleBitmap(target, width, height));
    MemoryDC buffer(target, bitmap.Get());
    if (!buffer.Ready()) return;
    CopySelectedObjects(buffer.Get(), target);
    // The background has to be in the buffer before the text, as the runs are drawn transparently
    // and the blit replaces the whole client area.
    DrawParentBackground(buffer.Get());
    RECT rect = client;
    DrawTextRuns(buffer.Get(), true, rect);
    ::BitBlt(target, 0, 0, width, height, buffer.Get(), 0, 0, SRCCOPY);
}

LRESULT CPositionStatic::OnPaint(UINT message, WPARAM wParam, LPARAM, BOOL&) {
    if (message == WM_PRINTCLIENT) {
        Paint(reinterpret_cast<HDC>(wParam));
        return 0;
    }
    PAINTSTRUCT paint{};
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    if (dc) Paint(dc);
    ::EndPaint(m_hWnd, &paint);
    return 0;
}

LRESULT CPositionStatic::OnEraseBackground(UINT, WPARAM wParam, LPARAM, BOOL&) {
    // Passes on the parent's answer; 0 tells Windows that the background is still to be erased.
    return DrawParentBackground(reinterpret_cast<HDC>(wParam));
}
