#include "capture/desktop_switch.h"

#include "capture/fullscreen_app_watcher.h"
#include "platform/win/message.h"
#include "platform/win/window.h"

namespace Screenshot {

namespace {

constexpr wchar_t kSwitcherClass[] = L"PictrixDesktopSwitcher";

// Lives as long as its window: closing destroys the window, and the last
// message deletes the object.
class MetroShitcherDialog {
public:
    static bool Show();

private:
    static LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static bool RegisterOnce();
};

bool MetroShitcherDialog::RegisterOnce() {
    static const bool registered = [] {
        WNDCLASSEXW windowClass;
        windowClass.lpfnWndProc = WindowProc;
        windowClass.lpszClassName = kSwitcherClass;
        return RegisterClassExW(&windowClass) != 0;
    }();
    return registered;
}

LRESULT MetroShitcherDialog::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_NCDESTROY:
        delete reinterpret_cast<MetroShitcherDialog*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool MetroShitcherDialog::Show() {
    if (!RegisterOnce()) return false;
    auto* dialog = new MetroShitcherDialog;
    // Visible at once: showing a desktop window is what makes the system switch.
    HWND window = CreateWindowExW(0, kSwitcherClass, L"", WS_POPUP | WS_VISIBLE, 0, 0, 1, 1, nullptr, nullptr,
                                  nullptr, nullptr);
    if (!window) {
        delete dialog;
        return false;
    }
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(dialog));
    if (!PostMessageW(window, WM_CLOSE, 0, 0)) DestroyWindow(window);
    return true;
}

}  // namespace

void SwitchFromMetroToDesktop() {
    if (!IsWindows8OrLater()) return;
    // Only a full-screen app or the launcher can hide the editor.
    if (!MetroModeChangeNotifier::Create()->IsImmersiveUiVisible()) return;
    MetroShitcherDialog::Show();
}

}  // namespace Screenshot
