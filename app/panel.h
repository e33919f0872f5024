#pragma once

// A child window that paints a solid or patterned background and colours the
// static controls on it: the common ground of the tool strip, the context
// panel and the footer. All drawing happens in WM_ERASEBKGND.

#include "platform/win/system_colors.h"
#include "platform/wtl/message_map.h"
#include "platform/wtl/window_impl.h"

class Panel : public CWindowImpl<Panel, CWindow, CWinTraits<WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0>> {
public:
    DECLARE_WND_CLASS_EX(nullptr, CS_DBLCLKS, -1)

    Panel();
    ~Panel();
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;

    void SetDarkBackground();
    // Keeps a copy of bitmap; null drops the pattern.
    void SetPatternBitmap(HBITMAP bitmap);
    void SetWhiteText();
    // Set before the window is created.
    void SetTextColor(COLORREF colour) { textColour_ = colour; }
    void SetEraseBackground(bool erase) { erase_ = erase; }

    // 1 when the background was painted, 0 when the erase flag is cleared.
    LRESULT EraseBackground(HDC dc);

    COLORREF BackgroundColour() const { return backgroundColour_; }
    COLORREF TextColour() const { return textColour_; }
    HBITMAP PatternBitmap() const { return pattern_; }
    HBRUSH StaticBrush() const { return staticBrush_; }

    BEGIN_MSG_MAP(Panel)
        MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBkgnd)
        MESSAGE_HANDLER(WM_PAINT, OnPaint)
        MESSAGE_HANDLER(WM_CTLCOLORSTATIC, OnCtlColorStatic)
    END_MSG_MAP()

private:
    LRESULT OnEraseBkgnd(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnPaint(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnCtlColorStatic(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);

    bool erase_ = true;
    COLORREF backgroundColour_;
    COLORREF textColour_ = 0;
    HBITMAP pattern_ = nullptr;
    HBRUSH staticBrush_ = nullptr;
};
