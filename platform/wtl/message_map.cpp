#include "platform/wtl/message_map.h"

#include "platform/win/window.h"
#include "platform/win/message.h"

namespace platform {
namespace {

bool IsControlColorMessage(UINT message) { return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC; }

HWND ParentNotifySource(WPARAM wParam, LPARAM lParam, HWND parent) {
    WORD event = LOWORD(wParam);
    if (event == WM_CREATE || event == WM_DESTROY) return reinterpret_cast<HWND>(lParam);
    // Mouse events carry the child's id in the high word.
    return GetDlgItem(parent, HIWORD(wParam));
}

}  // namespace

HWND NotificationSource(UINT message, WPARAM wParam, LPARAM lParam, HWND parent) {
    if (message == WM_COMMAND) return reinterpret_cast<HWND>(lParam);
    if (message == WM_NOTIFY) return lParam ? reinterpret_cast<const NMHDR*>(lParam)->hwndFrom : nullptr;
    if (message == WM_PARENTNOTIFY) return ParentNotifySource(wParam, lParam, parent);
    if (message == WM_HSCROLL || message == WM_VSCROLL || IsControlColorMessage(message))
        return reinterpret_cast<HWND>(lParam);
    return nullptr;
}

LRESULT ReflectNotification(HWND parent, UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) {
    HWND child = NotificationSource(message, wParam, lParam, parent);
    // A menu or accelerator command, or a notification of a window that
    // is gone, has no one to reflect to.
    if (!child || child == parent || !IsWindow(child)) {
        handled = FALSE;
        return 1;
    }
    return SendMessageW(child, OCM_BASE + message, wParam, lParam);
}

BOOL DefaultReflectionHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message < OCM_BASE || message >= OCM_BASE + WM_USER) return FALSE;
    result = DefWindowProcW(window, message - OCM_BASE, wParam, lParam);
    return TRUE;
}

}  // namespace platform
