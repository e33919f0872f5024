#pragma once

// CWindowImpl: a C++ object behind a window. The object's message map
// (ProcessWindowMessage) sees every message first; what it leaves goes to
// the procedure the object replaced (DefWindowProcW for a class of its own,
// the original procedure of a superclassed or subclassed window).
//
// The object is found through a window property, so one class procedure
// serves every object. Destroying the window from inside one of its own
// handlers is safe: the object lets go of the window, and OnFinalMessage
// runs, only when the outermost message of the window has returned.

#include "platform/win/message.h"
#include "platform/win/system_colors.h"
#include "platform/wtl/atl_window.h"
#include "platform/wtl/message_map.h"
#include "platform/wtl/window_binding.h"
#include "platform/wtl/window_class_info.h"

namespace ATL {

template <DWORD t_dwStyle = 0, DWORD t_dwExStyle = 0>
class CWinTraits {
public:
    static DWORD GetWndStyle(DWORD style) { return style == 0 ? t_dwStyle : style; }
    static DWORD GetWndExStyle(DWORD exStyle) { return exStyle == 0 ? t_dwExStyle : exStyle; }
};

using CNullTraits = CWinTraits<0, 0>;
using CControlWinTraits = CWinTraits<WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0>;
using CFrameWinTraits =
    CWinTraits<WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, WS_EX_APPWINDOW | WS_EX_WINDOWEDGE>;

// CW_USEDEFAULT for position and size.
inline constexpr RECT rcDefault{CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};

// A menu handle for a top-level window, a control id for a child.
struct _U_MENUorID {
    HMENU m_hMenu = nullptr;
    _U_MENUorID(HMENU menu = nullptr) : m_hMenu(menu) {}
    _U_MENUorID(UINT id) : m_hMenu(reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id))) {}
    _U_MENUorID(int id) : m_hMenu(reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id))) {}
};

template <class TBase = CWindow>
class CWindowImplRoot : public TBase, public CMessageMap {
public:
    const MSG* m_pCurrentMsg = nullptr;

    const MSG* GetCurrentMessage() const { return m_pCurrentMsg; }

    LRESULT ReflectNotifications(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
        return platform::ReflectNotification(this->m_hWnd, uMsg, wParam, lParam, bHandled);
    }
    static BOOL DefaultReflectionHandler(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) {
        return platform::DefaultReflectionHandler(hWnd, uMsg, wParam, lParam, lResult);
    }
};

}  // namespace ATL

namespace platform {

// The object whose Create is running on this thread, taken by the first
// message of its window.
void*& CreatingWindowObject();
// The module windows are created and their classes registered under.
HINSTANCE WindowModule();

}  // namespace platform

namespace ATL {

template <class TBase = CWindow, class TWinTraits = CControlWinTraits>
class CWindowImplBaseT : public CWindowImplRoot<TBase> {
public:
    WNDPROC m_pfnSuperWindowProc = ::DefWindowProcW;

    CWindowImplBaseT() = default;
    CWindowImplBaseT(const CWindowImplBaseT&) = delete;
    CWindowImplBaseT& operator=(const CWindowImplBaseT&) = delete;
    // An object that dies before its window hands the window back to the
    // procedure it replaced, so no message reaches a freed object.
    virtual ~CWindowImplBaseT() { Unbind(); }

    virtual WNDPROC GetWindowProc() { return WindowProc; }
    virtual void OnFinalMessage(HWND) {}

    static DWORD GetWndStyle(DWORD style) { return TWinTraits::GetWndStyle(style); }
    static DWORD GetWndExStyle(DWORD exStyle) { return TWinTraits::GetWndExStyle(exStyle); }

    LRESULT DefWindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) {
        return ::CallWindowProcW(m_pfnSuperWindowProc, this->m_hWnd, uMsg, wParam, lParam);
    }
    LRESULT DefWindowProc() {
        const MSG* msg = this->m_pCurrentMsg;
        return msg ? DefWindowProc(msg->message, msg->wParam, msg->lParam) : 0;
    }

    // Puts this object in front of an existing window's procedure. A window
    // that another object already stands behind is refused: the objects are
    // found through one property, so a second one would be taken for the first.
    BOOL SubclassWindow(HWND window) {
        if (this->m_hWnd || !::IsWindow(window)) return FALSE;
        if (::GetPropW(window, platform::kWindowObjectProperty)) return FALSE;
        auto previous = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(GetWindowProc())));
        if (!previous) return FALSE;
        m_pfnSuperWindowProc = previous;
        Bind(window);
        return TRUE;
    }
    // Gives the window its old procedure back; fails while someone else has
    // subclassed it after us (unless forced), since their chain would break.
    HWND UnsubclassWindow(BOOL force = FALSE) {
        HWND window = this->m_hWnd;
        if (!::IsWindow(window)) return nullptr;
        auto current = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(window, GWLP_WNDPROC));
        if (current != GetWindowProc() && !force) return nullptr;
        Unbind();
        return window;
    }

    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
        auto* self = Lookup(hWnd);
        if (!self) return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
        return self->Dispatch(hWnd, uMsg, wParam, lParam);
    }

protected:
    HWND CreateImpl(ATOM atom, HWND parent, RECT rect, LPCWSTR name, DWORD style, DWORD exStyle, HMENU menu,
                    LPVOID param) {
        if (atom == 0 || this->m_hWnd) return nullptr;
        platform::CreatingWindowObject() = this;
        HWND window = ::CreateWindowExW(exStyle, MAKEINTATOM(atom), name, style, rect.left, rect.top,
                                        rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.right - rect.left,
                                        rect.top == CW_USEDEFAULT ? CW_USEDEFAULT : rect.bottom - rect.top, parent,
                                        menu, platform::WindowModule(), param);
        if (platform::CreatingWindowObject() == this) platform::CreatingWindowObject() = nullptr;
        return window;
    }

private:
    int depth_ = 0;
    bool destroyed_ = false;

    static CWindowImplBaseT* Lookup(HWND hWnd) {
        const platform::FoundObject found = platform::FindBoundObject(hWnd, platform::CreatingWindowObject());
        auto* self = static_cast<CWindowImplBaseT*>(found.object);
        if (found.fresh) self->Bind(hWnd);
        return self;
    }

    void Bind(HWND window) {
        this->m_hWnd = window;
        destroyed_ = false;
        platform::BindObject(window, this);
    }

    void Unbind() {
        HWND window = this->m_hWnd;
        this->m_hWnd = nullptr;
        if (!::IsWindow(window)) return;
        platform::UnbindObject(window, this);
        auto current = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(window, GWLP_WNDPROC));
        if (current == GetWindowProc())
            ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuperWindowProc));
    }

    LRESULT Dispatch(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
        MSG msg{};
        msg.hwnd = hWnd;
        msg.message = uMsg;
        msg.wParam = wParam;
        msg.lParam = lParam;
        const MSG* outer = this->m_pCurrentMsg;
        this->m_pCurrentMsg = &msg;
        ++depth_;
        LRESULT result = 0;
        if (!this->ProcessWindowMessage(hWnd, uMsg, wParam, lParam, result, 0))
            result = ::CallWindowProcW(m_pfnSuperWindowProc, hWnd, uMsg, wParam, lParam);
        --depth_;
        this->m_pCurrentMsg = outer;
        if (uMsg == WM_NCDESTROY) destroyed_ = true;
        if (destroyed_ && depth_ == 0) Finish(hWnd);
        return result;
    }

    // The object may delete itself in OnFinalMessage: nothing touches it after.
    void Finish(HWND hWnd) {
        destroyed_ = false;
        this->m_hWnd = nullptr;
        m_pfnSuperWindowProc = ::DefWindowProcW;
        OnFinalMessage(hWnd);
    }
};

using CWindowImplBase = CWindowImplBaseT<CWindow, CControlWinTraits>;

template <class T, class TBase = CWindow, class TWinTraits = CControlWinTraits>
class CWindowImpl : public CWindowImplBaseT<TBase, TWinTraits> {
public:
    DECLARE_WND_CLASS(nullptr)

    HWND Create(HWND hWndParent, RECT rect = rcDefault, LPCWSTR szWindowName = nullptr, DWORD dwStyle = 0,
                DWORD dwExStyle = 0, _U_MENUorID MenuOrID = _U_MENUorID(), LPVOID lpCreateParam = nullptr) {
        ATOM atom = T::GetWndClassInfo().Register(this->GetWindowProc(), &this->m_pfnSuperWindowProc);
        dwStyle = T::GetWndStyle(dwStyle);
        dwExStyle = T::GetWndExStyle(dwExStyle);
        return this->CreateImpl(atom, hWndParent, rect, szWindowName, dwStyle, dwExStyle, MenuOrID.m_hMenu,
                                lpCreateParam);
    }
};

}  // namespace ATL

using ATL::CControlWinTraits;
using ATL::CFrameWinTraits;
using ATL::CNullTraits;
using ATL::CWindowImpl;
using ATL::CWindowImplBaseT;
using ATL::CWinTraits;
using ATL::rcDefault;
