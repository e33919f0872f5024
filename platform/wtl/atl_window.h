/*
 * Wraps a window handle in a thin object whose methods forward to the plain window calls, with the
 * handle in m_hWnd as the only state. Create and Attach fill the handle, Detach and a successful
 * DestroyWindow clear it, and the implicit conversions let the object stand wherever an HWND is
 * expected. Centring, reading the text and changing style bits do more than forward: they combine
 * several calls and have results of their own to check.
 */
#pragma once

// CWindow: a handle with the calls the program makes on windows. It owns
// nothing; every call on a stale handle fails as the plain call does.

#include "platform/win/message.h"
#include "platform/win/monitor.h"
#include "platform/win/paint.h"
#include "platform/win/timer.h"
#include "platform/win/window.h"

#include <algorithm>
#include <string>

namespace ATL {

class CWindow {
public:
    // Public because derived wrappers and window classes set and test it directly; null means no
    // window is held.
    HWND m_hWnd = nullptr;

    // Not explicit, so a bare HWND converts to a CWindow. There is no destructor, so a CWindow
    // going out of scope leaves its window alive.
    CWindow(HWND window = nullptr) : m_hWnd(window) {}
    CWindow& operator=(HWND window) {
        m_hWnd = window;
        return *this;
    }
    operator HWND() const { return m_hWnd; }

    // Replaces the handle without destroying the window held before.
    void Attach(HWND window) { m_hWnd = window; }
    HWND Detach() {
        HWND window = m_hWnd;
        m_hWnd = nullptr;
        return window;
    }

    // Takes edges and passes a size: a rect of 10, 20, 110, 50 becomes position 10, 20 with width
    // 100 and height 30. m_hWnd is overwritten even on failure, when it becomes null.
    HWND Create(LPCWSTR className, HWND parent, const RECT& rect, LPCWSTR name = nullptr, DWORD style = 0,
                DWORD exStyle = 0, HMENU menu = nullptr, LPVOID param = nullptr) {
        m_hWnd = ::CreateWindowExW(exStyle, className, name, style, rect.left, rect.top, rect.right - rect.left,
                                   rect.bottom - rect.top, parent, menu, nullptr, param);
        return m_hWnd;
    }
    BOOL DestroyWindow() {
        // The handle is cleared only after the window is really gone, so a failed call leaves the
        // object still pointing at it.
        if (!::DestroyWindow(m_hWnd)) return FALSE;
        m_hWnd = nullptr;
        return TRUE;
    }

    BOOL IsWindow() const { return ::IsWindow(m_hWnd); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
    BOOL ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
    HWND SetFocus() { return ::SetFocus(m_hWnd); }
    HWND GetParent() const { return ::GetParent(m_hWnd); }
    HWND GetDlgItem(int id) const { return ::GetDlgItem(m_hWnd, id); }
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return ::SendMessageW(m_hWnd, message, wParam, lParam);
    }
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return ::PostMessageW(m_hWnd, message, wParam, lParam);
    }

    BOOL GetClientRect(LPRECT rect) const { return ::GetClientRect(m_hWnd, rect); }
    BOOL GetWindowRect(LPRECT rect) const { return ::GetWindowRect(m_hWnd, rect); }
    BOOL ClientToScreen(LPPOINT point) const { return ::ClientToScreen(m_hWnd, point); }
    BOOL ScreenToClient(LPPOINT point) const { return ::ScreenToClient(m_hWnd, point); }
    BOOL SetWindowPos(HWND insertAfter, int x, int y, int width, int height, UINT flags) {
        return ::SetWindowPos(m_hWnd, insertAfter, x, y, width, height, flags);
    }
    // The rect holds edges, as in Create, and is dereferenced without a check, so it must not be
    // null even when the flags ignore position and size.
    BOOL SetWindowPos(HWND insertAfter, const RECT* rect, UINT flags) {
        return ::SetWindowPos(m_hWnd, insertAfter, rect->left, rect->top, rect->right - rect->left,
                              rect->bottom - rect->top, flags);
    }
    BOOL MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE) {
        return ::MoveWindow(m_hWnd, x, y, width, height, repaint);
    }
    BOOL MoveWindow(const RECT* rect, BOOL repaint = TRUE) {
        return ::MoveWindow(m_hWnd, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top,
                            repaint);
    }

    // Centres the window over `center` (by default its owner or parent),
    // or over the work area of its monitor without one, kept inside that
    // work area.
    BOOL CenterWindow(HWND center = nullptr) {
        // The owner is tried before the parent, so a popup is centred over the window it belongs
        // to; with neither, center stays null and the work area is used.
        if (!center) center = ::GetWindow(m_hWnd, GW_OWNER);
        if (!center) center = ::GetParent(m_hWnd);
        RECT window{}, area{};
        if (!::GetWindowRect(m_hWnd, &window)) return FALSE;
        MONITORINFO monitor{};
        monitor.cbSize = sizeof(monitor);
        // The monitor is the one nearest the centring window, so a dialog follows its owner to a
        // second screen.
        if (!::GetMonitorInfoW(::MonitorFromWindow(center ? center : m_hWnd, MONITOR_DEFAULTTONEAREST), &monitor)) {
            return FALSE;
        }
        // A hidden centring window would put the dialog over something the user can't see, so the
        // work area replaces it. The centring window still chose the monitor.
        if (!center || !::IsWindowVisible(center) || !::GetWindowRect(center, &area)) area = monitor.rcWork;
        const LONG width = window.right - window.left;
        const LONG height = window.bottom - window.top;
        // Half the sum of the edges less the width gives the left edge: an area from 100 to 900
        // and a width of 400 give (100 + 900 - 400) / 2 = 300.
        LONG x = (area.left + area.right - width) / 2;
        LONG y = (area.top + area.bottom - height) / 2;
        // The right limit is applied first and the left one last, so a window wider than the work
        // area keeps its left edge visible. With a work area of 0 to 1000 and a width of 1200, min
        // gives -200 and max brings it back to 0. The next line does the same for the top.
        x = std::max(monitor.rcWork.left, std::min(x, monitor.rcWork.right - width));
        y = std::max(monitor.rcWork.top, std::min(y, monitor.rcWork.bottom - height));
        // Zero width and height are ignored because of SWP_NOSIZE; only the position changes.
        return ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    BOOL Invalidate(BOOL erase = TRUE) { return ::InvalidateRect(m_hWnd, nullptr, erase); }
    BOOL InvalidateRect(const RECT* rect, BOOL erase = TRUE) { return ::InvalidateRect(m_hWnd, rect, erase); }
    BOOL UpdateWindow() { return ::UpdateWindow(m_hWnd); }
    BOOL RedrawWindow(const RECT* rect = nullptr, HRGN region = nullptr, UINT flags = RDW_INVALIDATE | RDW_UPDATENOW) {
        return ::RedrawWindow(m_hWnd, rect, region, flags);
    }

    BOOL SetWindowText(LPCWSTR text) { return ::SetWindowTextW(m_hWnd, text); }
    int GetWindowTextLength() const { return ::GetWindowTextLengthW(m_hWnd); }
    std::wstring GetWindowText() const {
        // One extra character leaves room for the terminator that GetWindowTextW writes: a
        // five-letter title needs a buffer of six.
        std::wstring text(static_cast<std::size_t>(GetWindowTextLength()) + 1, L'\0');
        int copied = ::GetWindowTextW(m_hWnd, text.data(), static_cast<int>(text.size()));
        // Trims to the count really copied, which drops the terminator and gives an empty string
        // on failure or for an empty title.
        text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
        return text;
    }

    DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_STYLE)); }
    DWORD GetExStyle() const { return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_EXSTYLE)); }
    // Changes the style bits; SWP_FRAMECHANGED and friends go along when flags ask.
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0) { return ModifyLong(GWL_STYLE, remove, add, flags); }
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0) {
        return ModifyLong(GWL_EXSTYLE, remove, add, flags);
    }

    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC procedure = nullptr) {
        return ::SetTimer(m_hWnd, id, elapse, procedure);
    }
    BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }

private:
    // Shared by ModifyStyle and ModifyStyleEx; index picks which of the two style words is
    // changed.
    BOOL ModifyLong(int index, DWORD remove, DWORD add, UINT flags) {
        if (!::IsWindow(m_hWnd)) return FALSE;
        DWORD old = static_cast<DWORD>(::GetWindowLongW(m_hWnd, index));
        // Bits are removed before others are added, so a bit in both masks ends up set. With old
        // 0x13, remove 0x0F and add 0x0B the result is 0x1B.
        DWORD updated = (old & ~remove) | add;
        // FALSE also means that nothing had to change, so callers can't read it as a failure
        // alone.
        if (updated == old) return FALSE;
        ::SetWindowLongW(m_hWnd, index, static_cast<LONG>(updated));
        // Position, size, z-order and activation are held still, so the call just delivers the
        // caller's flags, such as SWP_FRAMECHANGED to recompute the frame.
        if (flags != 0)
            ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
        return TRUE;
    }
};

}  // namespace ATL

using ATL::CWindow;
