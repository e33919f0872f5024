#include "capture/window_enumeration.h"

#include "capture/monitors.h"
#include "capture/window_rects.h"
#include "platform/win/window.h"

#include <algorithm>

namespace Screenshot {
namespace {

BOOL CALLBACK CollectVisibleWindowProc(HWND window, LPARAM data) {
    if (IsWindowVisible(window)) reinterpret_cast<std::vector<HWND>*>(data)->push_back(window);
    return TRUE;
}

HWND FindStartButton() {
    HWND button = FindWindowExW(FindWindowW(L"Shell_TrayWnd", nullptr), nullptr, L"Button", nullptr);
    if (button) return button;
    return FindWindowExW(GetDesktopWindow(), nullptr, L"Button", nullptr);
}

RECT ClipTo(RECT rect, const RECT& screen) {
    rect.left = std::max(rect.left, screen.left);
    rect.top = std::max(rect.top, screen.top);
    rect.right = std::min(rect.right, screen.right);
    rect.bottom = std::min(rect.bottom, screen.bottom);
    return rect;
}

}  // namespace

std::vector<HWND> CollectTopLevelWindows(HWND excluded) {
    std::vector<HWND> windows;
    EnumWindows(&CollectVisibleWindowProc, reinterpret_cast<LPARAM>(&windows));
    const HWND startButton = FindStartButton();
    std::erase_if(windows, [&](HWND window) {
        return window == excluded || (startButton && window == startButton);
    });
    return windows;
}

std::vector<WindowRect> EnumTopLevelWindowRects(HWND excluded) {
    const RECT screen = GetVirtualScreenRect();
    std::vector<WindowRect> result;
    for (HWND window : CollectTopLevelWindows(excluded)) {
        RECT rect;
        if (!GetVisibleWindowRect(window, rect)) continue;
        const RECT clipped = ClipTo(rect, screen);
        if (clipped.right <= clipped.left || clipped.bottom <= clipped.top) continue;
        result.push_back({window, ScreenRectangle::FromRect(clipped)});
    }
    return result;
}

WindowPiecesList ComputeVisibleWindowPieces(HWND excluded) {
    return ComputeVisibleWindowPieces(EnumTopLevelWindowRects(excluded), ScreenRectangle::FromRect(GetVirtualScreenRect()));
}

void BuildWindowRectMap(WindowRectMap& map, HWND excluded) { BuildWindowRectMap(map, ComputeVisibleWindowPieces(excluded)); }

HWND WindowFromScreenPoint(std::int32_t x, std::int32_t y, HWND excluded) {
    WindowRectMap map;
    BuildWindowRectMap(map, excluded);
    return FindWindowAtPoint(map, x, y);
}

}  // namespace Screenshot
