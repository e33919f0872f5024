#pragma once

// A static control whose text takes one colour on a transparent background.

#include "platform/wtl/message_map.h"
#include "platform/wtl/window_impl.h"

class CColoredStatic : public CWindowImpl<CColoredStatic, CWindow, CControlWinTraits> {
public:
    DECLARE_WND_SUPERCLASS(L"PictrixColoredStatic", L"STATIC")

    void SetColor(COLORREF color) { color_ = color; }

    BEGIN_MSG_MAP(CColoredStatic)
        MESSAGE_HANDLER(OCM_CTLCOLORSTATIC, OnColorStatic)
    END_MSG_MAP()

private:
    LRESULT OnColorStatic(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);

    COLORREF color_ = 0;
};
