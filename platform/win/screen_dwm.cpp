/*
 * Reports a window's visible frame: for another program's window from a fresh backend query,
 * otherwise from the window rectangle; the desktop and unknown windows are refused.
 */
#include "platform/win/screen_dwm.h"

#include "platform/win/window_internal.h"

#include <cstring>

using namespace platform;

HRESULT DwmGetWindowAttribute(HWND window, DWORD attribute, void* value, DWORD size) {
    if (attribute != DWMWA_EXTENDED_FRAME_BOUNDS || !value || size != sizeof(RECT)) return E_INVALIDARG;
    NodePtr node = FindWindowNode(window);
    if (!node || node.get() == DesktopNode().get()) return E_HANDLE;
    RECT frame;
    if (node->foreign) {
        ScreenWindow info;
        if (!QueryForeignWindow(*node, info)) return E_HANDLE;
        frame = info.frameBounds;
    } else if (!GetWindowRect(window, &frame)) {
        return E_HANDLE;
    }
    std::memcpy(value, &frame, sizeof frame);
    return S_OK;
}
