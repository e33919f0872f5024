/*
 * Turns the live desktop into data that can be searched by point. One EnumWindows pass gathers the
 * visible windows and the candidates for the start button; the list is then filtered, cut to the
 * virtual screen and handed to the piece computation, whose result fills the map. The top-first
 * order of the enumeration must survive each step, since it decides which window covers which.
 * Nothing is kept between calls, so a result is a snapshot.
 */
#include "capture/window_enumeration.h"

#include "capture/monitors.h"
#include "capture/window_rects.h"
#include "platform/win/window.h"

#include <algorithm>
#include <cwctype>

namespace Screenshot {
namespace {

// One pass over the top-level windows: the visible ones, and what finding
// the start button needs, so that the window list is read once, not once
// for every search.
struct TopLevelScan {
    std::vector<HWND> visible;
    HWND tray = nullptr;         // the first of class "Shell_TrayWnd"
    HWND looseButton = nullptr;  // the first of class "Button"
};

// Compares without regard to case. The loop ends at the first terminator, so the last test is true
// only when both names end together: "Button" does not match "ButtonBar".
bool IsClass(const wchar_t* name, const wchar_t* wanted) {
    for (; *name && *wanted; ++name, ++wanted) {
        if (std::towlower(*name) != std::towlower(*wanted)) return false;
    }
    return *name == *wanted;
}

BOOL CALLBACK ScanWindowProc(HWND window, LPARAM data) {
    auto& scan = *reinterpret_cast<TopLevelScan*>(data);
    if (IsWindowVisible(window)) scan.visible.push_back(window);
    // Both candidates are found, so the class lookup can be skipped, but the enumeration must go
    // on to collect the remaining visible windows.
    if (scan.tray && scan.looseButton) return TRUE;
    wchar_t name[64] = {};
    if (GetClassNameW(window, name, 64) <= 0) return TRUE;
    if (!scan.tray && IsClass(name, L"Shell_TrayWnd")) scan.tray = window;
    if (!scan.looseButton && IsClass(name, L"Button")) scan.looseButton = window;
    return TRUE;
}

// The taskbar's button, else a top-level button window.
HWND StartButtonOf(const TopLevelScan& scan) {
    HWND button = scan.tray ? FindWindowExW(scan.tray, nullptr, L"Button", nullptr) : nullptr;
    return button ? button : scan.looseButton;
}

// A rectangle wholly outside comes back inverted rather than empty: left 2000 on a screen ending
// at 1920 gives right 1920, below left. Callers must therefore test with <=, not for equality.
RECT ClipTo(RECT rect, const RECT& screen) {
    rect.left = std::max(rect.left, screen.left);
    rect.top = std::max(rect.top, screen.top);
    rect.right = std::min(rect.right, screen.right);
    rect.bottom = std::min(rect.bottom, screen.bottom);
    return rect;
}

}  // namespace

std::vector<HWND> CollectTopLevelWindows(HWND excluded) {
    TopLevelScan scan;
    EnumWindows(&ScanWindowProc, reinterpret_cast<LPARAM>(&scan));
    std::vector<HWND> windows = std::move(scan.visible);
    const HWND startButton = StartButtonOf(scan);
    // erase_if keeps the order of the windows that stay, so the list is still top first.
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

// Enumerates the desktop and builds a whole map for a single lookup; for repeated lookups, build
// one map and query that.
HWND WindowFromScreenPoint(std::int32_t x, std::int32_t y, HWND excluded) {
    WindowRectMap map;
    BuildWindowRectMap(map, excluded);
    return FindWindowAtPoint(map, x, y);
}

}  // namespace Screenshot
