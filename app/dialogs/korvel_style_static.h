#pragma once

// A one-line label of two texts side by side, the first in red and the
// second in black, over its parent's background, in the parent's font
// enlarged by a number of pixels.

#include "platform/wtl/window_impl.h"

#include <string>

class CKorvelStyleStatic
    : public CWindowImpl<CKorvelStyleStatic, CWindow,
                         CWinTraits<WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, WS_EX_TRANSPARENT>> {
public:
    // A class of its own: a class's procedure finds one kind of object.
    DECLARE_WND_CLASS_EX(L"PictrixKorvelStyleStatic", CS_HREDRAW | CS_VREDRAW, -1)

    ~CKorvelStyleStatic() override;

    void SetTexts(std::wstring first, std::wstring second);
    void SetFontSizeIncrease(int increase) { fontSizeIncrease_ = increase; }
    // The union of the two texts' rectangles of the last paint.
    const RECT& LastTextRect() const { return lastTextRect_; }

    BEGIN_MSG_MAP(CKorvelStyleStatic)
        MESSAGE_HANDLER(WM_PAINT, OnPaint)
        MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBackground)
    END_MSG_MAP()

private:
    LRESULT OnPaint(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnEraseBackground(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    void DrawTexts(HDC dc);
    RECT DrawOne(HDC dc, const std::wstring& text, int left, COLORREF color);

    HFONT font_ = nullptr;
    int fontSizeIncrease_ = 0;
    std::wstring first_;
    std::wstring second_;
    RECT lastTextRect_{};
};
