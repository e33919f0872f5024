#include "capture/screenshot_background.h"

#include "platform/win/clock.h"
#include "platform/win/gdi.h"
#include "platform/win/module.h"
#include "platform/win/paint.h"
#include "platform/win/window.h"

#include <vector>

namespace Screenshot {
namespace {

constexpr wchar_t kClassName[] = L"PictrixScreenshotBackground";
constexpr int kStackingRounds = 3;
constexpr DWORD kStackingWaitMilliseconds = 100;

bool RegisterBackgroundClass(WNDPROC procedure) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kClassName;
    if (RegisterClassExW(&windowClass)) return true;
    return GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

BOOL CALLBACK AppendVisibleWindow(HWND window, LPARAM data) {
    if (IsWindowVisible(window)) reinterpret_cast<std::vector<HWND>*>(data)->push_back(window);
    return TRUE;
}

// The backdrop is right where it must be: the next visible window below
// the target in the stacking order.
bool IsDirectlyBelow(HWND backdrop, HWND window) {
    std::vector<HWND> order;
    EnumWindows(&AppendVisibleWindow, reinterpret_cast<LPARAM>(&order));
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
        if (order[i] == window) return order[i + 1] == backdrop;
    }
    return false;
}

}  // namespace

ScreenshotBackground::~ScreenshotBackground() {
    if (window_ && IsWindow(window_)) DestroyWindow(window_);
}

bool ScreenshotBackground::Create(const RECT& rect, bool topmost) {
    if (window_ || !RegisterBackgroundClass(&ScreenshotBackground::WindowProc)) return false;
    const DWORD exStyle = WS_EX_LAYERED | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | (topmost ? WS_EX_TOPMOST : 0);
    window_ = CreateWindowExW(exStyle, kClassName, L"", WS_POPUP, rect.left, rect.top, rect.right - rect.left,
                              rect.bottom - rect.top, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    return window_ != nullptr;
}

bool ScreenshotBackground::ShowBelow(HWND window) {
    if (!window_) return false;
    ShowWindow(window_, SW_SHOWNOACTIVATE);
    constexpr UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    for (int round = 0; round < kStackingRounds; ++round) {
        // Only our own window moves in the stacking; the target stays put.
        SetWindowPos(window_, window, 0, 0, 0, 0, flags);
        if (IsDirectlyBelow(window_, window)) return true;
        Sleep(kStackingWaitMilliseconds);
    }
    return IsDirectlyBelow(window_, window);
}

void ScreenshotBackground::SetColour(COLORREF colour) {
    colour_ = colour;
    if (!window_) return;
    RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ERASENOW);
}

void ScreenshotBackground::Fill(HDC dc) const {
    RECT client;
    GetClientRect(window_, &client);
    HBRUSH brush = CreateSolidBrush(colour_);
    if (!brush) return;
    FillRect(dc, &client, brush);
    DeleteObject(brush);
}

LRESULT ScreenshotBackground::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<ScreenshotBackground*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_ERASEBKGND:
        self->window_ = window;
        self->Fill(reinterpret_cast<HDC>(wParam));
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        if (HDC dc = BeginPaint(window, &paint)) {
            self->window_ = window;
            self->Fill(dc);
            EndPaint(window, &paint);
        }
        return 0;
    }
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_NCDESTROY:
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->window_ = nullptr;
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace Screenshot
