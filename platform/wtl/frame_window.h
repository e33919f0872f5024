#pragma once

// CFrameWindowImpl: a top-level frame with one client window that fills
// it (T::UpdateLayout may lay out more), the focus handed on to the client,
// the accelerator table of the frame's resource id, and the end of the
// thread's message loop when the frame (neither child nor popup) is
// destroyed: WM_QUIT with code 1.

#include "platform/win/resource.h"
#include "platform/wtl/window_impl.h"

namespace WTL {

struct CFrameWndClassInfo : ATL::CWndClassInfo {
    UINT m_uCommonResourceID = 0;  // caption string and accelerator table
};

}  // namespace WTL

namespace platform {
WTL::CFrameWndClassInfo MakeFrameClassInfo(LPCWSTR className, UINT resourceId, UINT style, int background);
}  // namespace platform

#define DECLARE_FRAME_WND_CLASS_EX(WndClassName, uCommonResourceID, style, bkgnd)                           \
    static WTL::CFrameWndClassInfo& GetWndClassInfo() {                                                    \
        static WTL::CFrameWndClassInfo wc =                                                                \
            platform::MakeFrameClassInfo(WndClassName, uCommonResourceID, style, bkgnd);                   \
        return wc;                                                                                         \
    }

#define DECLARE_FRAME_WND_CLASS(WndClassName, uCommonResourceID) \
    DECLARE_FRAME_WND_CLASS_EX(WndClassName, uCommonResourceID, CS_DBLCLKS, COLOR_WINDOW)

namespace WTL {

template <class T, class TBase = ATL::CWindow, class TWinTraits = ATL::CFrameWinTraits>
class CFrameWindowImpl : public ATL::CWindowImplBaseT<TBase, TWinTraits> {
public:
    DECLARE_FRAME_WND_CLASS(nullptr, 0)

    HWND m_hWndClient = nullptr;
    HWND m_hWndToolBar = nullptr;
    HWND m_hWndStatusBar = nullptr;
    HACCEL m_hAccel = nullptr;

    HWND Create(HWND hWndParent = nullptr, RECT rect = ATL::rcDefault, LPCWSTR szWindowName = nullptr,
                DWORD dwStyle = 0, DWORD dwExStyle = 0, HMENU hMenu = nullptr, LPVOID lpCreateParam = nullptr) {
        ATOM atom = T::GetWndClassInfo().Register(this->GetWindowProc(), &this->m_pfnSuperWindowProc);
        return this->CreateImpl(atom, hWndParent, rect, szWindowName, T::GetWndStyle(dwStyle),
                                T::GetWndExStyle(dwExStyle), hMenu, lpCreateParam);
    }

    // The caption is the string of the class's resource id (up to 256
    // characters); after creation the accelerator table of that id is kept.
    HWND CreateEx(HWND hWndParent = nullptr, RECT rect = ATL::rcDefault, DWORD dwStyle = 0, DWORD dwExStyle = 0,
                  LPVOID lpCreateParam = nullptr) {
        UINT id = T::GetWndClassInfo().m_uCommonResourceID;
        WCHAR title[256] = {};
        if (id) ::LoadStringW(platform::WindowModule(), id, title, 256);
        HWND window = Create(hWndParent, rect, title, dwStyle, dwExStyle, nullptr, lpCreateParam);
        if (window && id) m_hAccel = ::LoadAcceleratorsW(platform::WindowModule(), MAKEINTRESOURCEW(static_cast<WORD>(id)));
        return window;
    }

    void UpdateLayout(BOOL = TRUE) {
        if (!m_hWndClient) return;
        RECT client{};
        this->GetClientRect(&client);
        ::SetWindowPos(m_hWndClient, nullptr, client.left, client.top, client.right - client.left,
                       client.bottom - client.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }

    BEGIN_MSG_MAP(CFrameWindowImpl)
        MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBackground)
        MESSAGE_HANDLER(WM_SIZE, OnSize)
        MESSAGE_HANDLER(WM_SETFOCUS, OnSetFocus)
        MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    END_MSG_MAP()

    LRESULT OnEraseBackground(UINT, WPARAM, LPARAM, BOOL& handled) {
        // The client covers the frame: erasing would only flicker.
        if (m_hWndClient) return 1;
        handled = FALSE;
        return 0;
    }
    LRESULT OnSize(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
        if (wParam != SIZE_MINIMIZED) static_cast<T*>(this)->UpdateLayout();
        handled = FALSE;
        return 1;
    }
    LRESULT OnSetFocus(UINT, WPARAM, LPARAM, BOOL& handled) {
        if (m_hWndClient && ::IsWindow(m_hWndClient)) {
            ::SetFocus(m_hWndClient);
            return 0;
        }
        handled = FALSE;
        return 1;
    }
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled) {
        if ((this->GetStyle() & (WS_CHILD | WS_POPUP)) == 0) ::PostQuitMessage(1);
        handled = FALSE;
        return 1;
    }
};

}  // namespace WTL

using WTL::CFrameWindowImpl;
