/*
 * Reads window geometry from the system through two shared helpers, one for the show state and one
 * for the frame. The visible rectangle is chosen by show state, while the desktop comparison and
 * the ScreenRectangle conversions take the frame whatever the state.
 */
#include "capture/window_rects.h"

#include "platform/win/screen_dwm.h"
#include "platform/win/monitor.h"
#include "platform/win/window.h"

namespace Screenshot {
namespace {

UINT ShowCommandOf(HWND window) {
    WINDOWPLACEMENT placement{};
    // GetWindowPlacement needs length to hold the structure size before the call.
    placement.length = sizeof(placement);
    if (!GetWindowPlacement(window, &placement)) return SW_HIDE;
    return placement.showCmd;
}

}  // namespace

HRESULT GetWindowFrameRect(HWND window, RECT& rect) {
    rect = RECT{};
    GetWindowRect(window, &rect);
    // The frame goes into a local first, so a failed query leaves the window rectangle in place.
    RECT frame{};
    const HRESULT result = DwmGetWindowAttribute(window, DWMWA_EXTENDED_FRAME_BOUNDS, &frame, sizeof(frame));
    if (SUCCEEDED(result)) rect = frame;
    return result;
}

bool GetVisibleWindowRect(HWND window, RECT& rect) {
    switch (ShowCommandOf(window)) {
    case SW_SHOWNORMAL:
        GetWindowFrameRect(window, rect);
        return true;
    case SW_SHOWMAXIMIZED: {
        // A maximised window's own rectangle can reach past the monitor edges, so the work area is
        // used.
        MONITORINFO info{};
        info.cbSize = sizeof(info);
        if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info)) return false;
        rect = info.rcWork;
        return true;
    }
    default:
        return false;
    }
}

bool IsDesktopSized(HWND window) {
    RECT frame, desktop;
    GetWindowFrameRect(window, frame);
    GetWindowFrameRect(GetDesktopWindow(), desktop);
    return EqualRect(&frame, &desktop) != FALSE;
}

// Also true for a maximised window, and for a handle whose placement cannot be read.
bool IsNotShownNormal(HWND window) { return ShowCommandOf(window) != SW_SHOWNORMAL; }

ScreenRectangle ScreenRectangleFromWindow(HWND window) {
    RECT rect;
    GetWindowFrameRect(window, rect);
    return ScreenRectangle::FromRect(rect);
}

bool GetWindowFrameRectChecked(HWND window, ScreenRectangle& rect) {
    rect = ScreenRectangleFromWindow(window);
    return rect.GetWidth() > 0 && rect.GetHeight() > 0;
}

}  // namespace Screenshot
