#pragma once

// A self-drawn picture over its parent's background, placed by alignment
// flags inside the control.

#include "platform/imaging/gdiplus.h"
#include "platform/wtl/window_impl.h"

#include <memory>

class PositionImage
    : public CWindowImpl<PositionImage, CWindow,
                         CWinTraits<WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0>> {
public:
    DECLARE_WND_CLASS_EX(L"PictrixPositionImage", CS_HREDRAW | CS_VREDRAW, -1)

    static constexpr UINT kCentreHorizontally = 1;
    static constexpr UINT kAlignRight = 2;
    static constexpr UINT kCentreVertically = 4;
    static constexpr UINT kAlignBottom = 8;

    void SetImage(std::shared_ptr<Gdiplus::Image> image) { image_ = std::move(image); }
    // Flags above; none is the top-left corner.
    void SetAlignment(UINT alignment) { alignment_ = alignment; }
    // Where the picture's top-left corner goes in a client area of that size.
    POINT ImagePosition(const RECT& client) const;

    BEGIN_MSG_MAP(PositionImage)
        MESSAGE_HANDLER(WM_PAINT, OnPaint)
        MESSAGE_HANDLER(WM_PRINTCLIENT, OnPaint)
        MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBackground)
        MESSAGE_HANDLER(WM_THEMECHANGED, OnThemeChanged)
    END_MSG_MAP()

private:
    LRESULT OnPaint(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnEraseBackground(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnThemeChanged(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    void Paint(HDC target);

    std::shared_ptr<Gdiplus::Image> image_;
    UINT alignment_ = 0;
};

// Before Windows Vista this variant printed its parent; here it is the same.
class PositionImageWithoutErase : public PositionImage {};
