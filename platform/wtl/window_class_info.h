#pragma once

// The window class a window implementation registers on first use: its own
// class, or a superclass of an existing one with our procedure in front.

#include "platform/win/window.h"

namespace ATL {

struct CWndClassInfo {
    WNDCLASSEXW m_wc{};
    LPCWSTR m_lpszOrigName = nullptr;  // superclassed class, or null
    LPCWSTR m_lpszCursorID = nullptr;
    BOOL m_bSystemCursor = TRUE;
    ATOM m_atom = 0;
    WNDPROC m_pfnOrigWndProc = nullptr;
    WCHAR m_szAutoName[40] = {};

    // Registers once; a superclass hands out the procedure it replaced.
    // Returns 0 when the class can't be registered.
    ATOM Register(WNDPROC procedure, WNDPROC* superProcedure);
};

}  // namespace ATL

using ATL::CWndClassInfo;

// A class of our own; a null name is generated.
#define DECLARE_WND_CLASS_EX(WndClassName, style, bkgnd)                                                   \
    static ATL::CWndClassInfo& GetWndClassInfo() {                                                        \
        static ATL::CWndClassInfo wc = platform::MakeClassInfo(WndClassName, style, bkgnd, nullptr);      \
        return wc;                                                                                        \
    }

#define DECLARE_WND_CLASS(WndClassName) DECLARE_WND_CLASS_EX(WndClassName, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, COLOR_WINDOW)

#define DECLARE_WND_SUPERCLASS(WndClassName, OrigWndClassName)                                             \
    static ATL::CWndClassInfo& GetWndClassInfo() {                                                        \
        static ATL::CWndClassInfo wc = platform::MakeClassInfo(WndClassName, 0, -1, OrigWndClassName);     \
        return wc;                                                                                        \
    }

namespace platform {

// background is a system colour index (the brush is index + 1), or -1 for none.
ATL::CWndClassInfo MakeClassInfo(LPCWSTR className, UINT style, int background, LPCWSTR superclassOf);

}  // namespace platform
