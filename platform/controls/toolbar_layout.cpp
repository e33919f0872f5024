// The toolbar's layout: button sizes from the bitmap size, padding and
// text, one row left to right, hit tests and TB_AUTOSIZE.

#include "platform/controls/toolbar_model.h"

#include "platform/controls/tooltip_control.h"

#include <algorithm>

namespace platform {
namespace {

// Unscaled pixels, used when a separator brings no width. toolbar_paint.cpp has its own copy of
// this number and draws no line in a separator wider than twice that copy, so the two belong
// together.
constexpr int kDefaultSeparatorWidth = 8;

}  // namespace

// An explicit size counts when both dimensions are positive. Otherwise the size is bitmap plus
// padding: the initial 16 x 15 and 7 x 6 give 23 x 21.
SIZE ToolbarControl::ButtonSize() const {
    if (buttonSize_.cx > 0 && buttonSize_.cy > 0) return buttonSize_;
    return SIZE{bitmapSize_.cx + padding_.cx, bitmapSize_.cy + padding_.cy};
}

// Returns 0 when there is no DC, which ButtonWidth then treats like a button without text.
int ToolbarControl::MeasureText(const std::wstring& text) {
    MeasuringDc measuring(font_.Get(window_));
    if (!measuring.Dc()) return 0;
    RECT box{0, 0, 0, 0};
    DrawTextW(measuring.Dc(), text.c_str(), static_cast<int>(text.size()), &box, DT_SINGLELINE | DT_CALCRECT);
    return box.right - box.left;
}

int ToolbarControl::TextHeight() {
    MeasuringDc measuring(font_.Get(window_));
    TEXTMETRICW metrics{};
    if (measuring.Dc()) GetTextMetricsW(measuring.Dc(), &metrics);
    return metrics.tmHeight;
}

int ToolbarControl::SeparatorWidth(const ToolbarButton& button) const {
    return button.width > 0 ? button.width : kDefaultSeparatorWidth;
}

// In a list toolbar a shown text stands right of the picture; the button is
// at least as wide as the button size.
int ToolbarControl::ButtonWidth(const ToolbarButton& button, int textWidth) const {
    // A width set by the program overrides the measured one, even for a BTNS_AUTOSIZE button.
    if (button.width > 0) return button.width;
    const SIZE size = ButtonSize();
    if (textWidth <= 0) return size.cx;
    // With the initial sizes side is (23 - 16) / 2 = 3. For a text 40 wide and a gap of 4, a list
    // button needs 3 + 20 + 40 + 3 + 4 = 70, and one with text below needs 40 + 6 = 46.
    // PaintButton computes side and gap the same way, so a change here has to be made there too.
    const int side = std::max<int>(0, (size.cx - bitmapSize_.cx) / 2);
    const int gap = ScaleToDpi(4, ControlDpi(window_));
    const bool list = (Style() & TBSTYLE_LIST) != 0;
    const int image = button.image == I_IMAGENONE ? 0 : bitmapSize_.cx + gap;
    const int content = list ? side + image + textWidth + side + gap : std::max<int>(bitmapSize_.cx, textWidth) + 2 * side;
    return (button.style & BTNS_AUTOSIZE) ? content : std::max<int>(size.cx, content);
}

// Works in two passes, because one button with text below its picture makes the whole row taller.
// The height must therefore be known before the first rectangle is written.
void ToolbarControl::Layout() {
    const SIZE size = ButtonSize();
    int height = size.cy;
    const bool list = (Style() & TBSTYLE_LIST) != 0;
    std::vector<int> textWidths(buttons_.size(), 0);
    bool anyText = false;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i].IsSeparator() || !ShowsText(buttons_[i])) continue;
        textWidths[i] = MeasureText(buttons_[i].text);
        anyText = true;
    }
    // Without TBSTYLE_LIST the text goes under the picture.
    if (!list && anyText) height += TextHeight();
    int x = 0;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        ToolbarButton& button = buttons_[i];
        if (button.IsHidden()) {
            // A hidden button takes no room: it gets an empty rectangle at the current x and the
            // next button starts there.
            button.rect = RECT{x, 0, x, 0};
            continue;
        }
        const int width = button.IsSeparator() ? SeparatorWidth(button) : ButtonWidth(button, textWidths[i]);
        button.rect = RECT{x, 0, x + width, height};
        x += width;
    }
    // Comes last because the tooltip is given copies of the rectangles, not references to them.
    UpdateToolRects();
}

// Reads the rectangles that Layout stored, so Layout has to run first. With no visible buttons the
// height is still that of one button.
SIZE ToolbarControl::ContentSize() const {
    SIZE size{0, ButtonSize().cy};
    for (const auto& button : buttons_) {
        if (button.IsHidden()) continue;
        size.cx = std::max<LONG>(size.cx, button.rect.right);
        size.cy = std::max<LONG>(size.cy, button.rect.bottom);
    }
    return size;
}

void ToolbarControl::AutoSize() {
    Layout();
    const DWORD style = Style();
    // The buttons are already laid out here; CCS_NORESIZE stops just the change to the window
    // itself.
    if (style & CCS_NORESIZE) return;
    const int height = ContentSize().cy;
    RECT own{};
    GetWindowRect(window_, &own);
    HWND parent = GetParent(window_);
    POINT origin{own.left, own.top};
    // GetWindowRect answers in screen coordinates, while SetWindowPos places a child in its
    // parent's client coordinates.
    if (parent) ScreenToClient(parent, &origin);
    int width = own.right - own.left;
    int x = origin.x;
    int y = origin.y;
    if (!(style & CCS_NOPARENTALIGN) && parent) {
        RECT area{};
        GetClientRect(parent, &area);
        x = 0;
        width = area.right;
        // CCS_BOTTOM is 3, the bits of CCS_TOP and CCS_NOMOVEY together, so both bits must be
        // compared. A plain test for nonzero would also send a CCS_TOP toolbar to the bottom.
        if ((style & CCS_BOTTOM) == CCS_BOTTOM) y = area.bottom - height;
        else if (!(style & CCS_NOMOVEY)) y = 0;
    }
    SetWindowPos(window_, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(window_, nullptr, TRUE);
}

// Returns -1 for gaps, separators and disabled buttons. The right and bottom edges are exclusive,
// so the x shared by two neighbours belongs to the right one.
int ToolbarControl::HitTest(POINT point) const {
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const ToolbarButton& button = buttons_[i];
        if (button.IsHidden() || button.IsSeparator() || !button.IsEnabled()) continue;
        const RECT& r = button.rect;
        if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom)
            return static_cast<int>(i);
    }
    return -1;
}

void ToolbarControl::UpdateToolRects() {
    if (!tooltip_ || !IsWindow(tooltip_)) return;
    // The old tools are removed by the commands recorded last time, not by buttons_, which may
    // have lost some of those buttons since.
    for (int command : tools_) {
        TTTOOLINFOW tool;
        tool.hwnd = window_;
        tool.uId = static_cast<UINT_PTR>(command);
        SendMessageW(tooltip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    tools_.clear();
    for (const auto& button : buttons_) {
        if (button.IsHidden() || button.IsSeparator()) continue;
        TTTOOLINFOW tool;
        tool.hwnd = window_;
        tool.uId = static_cast<UINT_PTR>(button.command);
        tool.rect = button.rect;
        // The tooltip asks for the text when it is about to show, so a changed text needs no new
        // registration.
        tool.lpszText = LPSTR_TEXTCALLBACKW;
        SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        tools_.push_back(button.command);
    }
}

}  // namespace platform
