#pragma once

// The bar along the bottom of the editor window: the zoom control on the
// left, Copy, Save and Upload on the right. Its buttons ask the frame for
// their pictures, which the frame hands back here to answer.

#include "app/panels/scale_control.h"
#include "app/panels/toolbar_icons.h"
#include "platform/controls/toolbar_control.h"
#include "platform/wtl/message_map.h"
#include "platform/wtl/window_impl.h"

#include <map>
#include <string>

class CFooterPanel : public CWindowImpl<CFooterPanel, CWindow, CControlWinTraits> {
public:
    DECLARE_WND_SUPERCLASS(L"PictrixFooterPanel", L"ToolbarWindow32")

    struct ButtonImages {
        int image = -1;
        int darkImage = -1;
    };

    CFooterPanel() = default;
    ~CFooterPanel() override;
    CFooterPanel(const CFooterPanel&) = delete;
    CFooterPanel& operator=(const CFooterPanel&) = delete;

    // Null when the bar could not be made.
    HWND Create(HWND parent);
    // Button and bar heights for the font and the icons; a maximized window
    // gets a taller bar. The width is left to the frame.
    void UpdateMetrics(bool maximized);
    // The widths of every button but the spacer.
    int GetItemsWidth();
    // The frame's answer to TBN_GETDISPINFOW from the bar: true when the
    // request named one of the three buttons and an image was given.
    bool AnswerImageRequest(NMTBDISPINFOW* request, bool darkHighContrast);
    CScaleControl& ScaleControl() { return scale_; }

    BEGIN_MSG_MAP(CFooterPanel)
        MESSAGE_HANDLER(WM_SIZE, OnSize)
        MESSAGE_HANDLER(WM_GETMINMAXINFO, OnGetMinMaxInfo)
        MESSAGE_HANDLER(WM_NOTIFY, OnNotify)
        MESSAGE_HANDLER(WM_COMMAND, OnCommand)
    END_MSG_MAP()

private:
    LRESULT OnSize(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnGetMinMaxInfo(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnNotify(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnCommand(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    void PlaceScaleControl();
    int ButtonWidth(int command);

    CScaleControl scale_;
    ToolbarIconList icons_;
    std::map<int, ButtonImages> images_;
    std::wstring copyTip_;
};
