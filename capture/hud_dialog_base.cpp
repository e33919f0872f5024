/*
 * Creates the capture's popup windows, binds each one to its object and pumps its messages.
 * CreateHud registers the class once and passes the object as the creation parameter; WindowProc
 * stores it at WM_NCCREATE and from then on hands messages to ProcessWindowMessage. WM_NCDESTROY
 * or the destructor breaks that link. RunHudModalLoop blocks its caller while the window exists,
 * so the window must be created first, on the same thread.
 */
#include "capture/hud_dialog_base.h"

#include "platform/win/cursor.h"
#include "platform/win/message.h"
#include "platform/win/system_colors.h"

#include <mutex>
#include <set>
#include <string>

namespace Screenshot {

namespace {

// The name is recorded only after registration succeeds, so a failed attempt is tried again on the
// next call.
bool RegisterHudClass(const wchar_t* className, WNDPROC procedure) {
    static std::mutex mutex;
    static std::set<std::wstring> registered;
    std::lock_guard lock(mutex);
    if (registered.count(className)) return true;
    WNDCLASSEXW windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    windowClass.lpfnWndProc = procedure;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    windowClass.lpszClassName = className;
    if (!RegisterClassExW(&windowClass)) return false;
    registered.insert(className);
    return true;
}

// Moves and paints that come all the time don't count as the thread having
// gone idle.
bool KeepsBusy(UINT message) {
    return message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE || message == WM_PAINT || message == 0x118;
}

HudWindow::CreatedObserver createdObserver = nullptr;

}  // namespace

void HudWindow::SetCreatedObserver(CreatedObserver observer) { createdObserver = observer; }

void RunHudModalLoop(HWND window) {
    bool idle = false;
    while (IsWindow(window)) {
        MSG message;
        // GW_HWNDPREV gives null when nothing lies above, so a window already in front is not
        // moved; PM_NOREMOVE leaves a pending message for GetMessageW.
        if (idle && !PeekMessageW(&message, window, 0, 0, PM_NOREMOVE) && GetWindow(window, GW_HWNDPREV)) {
            SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
        }
        const BOOL got = GetMessageW(&message, window, 0, 0);
        if (got == 0 || got == -1) {
            // A quit belongs to the thread's own loop, which runs after us.
            if (got == 0) PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
        idle = !KeepsBusy(message.message);
    }
}

HudWindow::~HudWindow() {
    if (!window_) return;
    // The window must not reach an object that is gone.
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    // DestroyWindow sends its messages at once; with the user data cleared, WindowProc gives them
    // to DefWindowProcW instead of the pure virtual ProcessWindowMessage.
    if (IsWindow(window_)) DestroyWindow(window_);
}

HWND HudWindow::CreateHud(const wchar_t* className, const RECT& rect, DWORD extraExStyle) {
    if (Exists()) return window_;
    if (!RegisterHudClass(className, WindowProc)) return nullptr;
    HWND window = CreateWindowExW(kHudExStyle | extraExStyle, className, L"", kHudStyle, rect.left, rect.top,
                                  rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, nullptr, this);
    return window;
}

LRESULT HudWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* self = static_cast<HudWindow*>(create->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        // Set before CreateWindowExW returns, so the object's WM_CREATE handling can already use
        // Window().
        if (self) self->window_ = window;
    }
    auto* self = reinterpret_cast<HudWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    LRESULT result = 0;
    if (self && self->ProcessWindowMessage(window, message, wParam, lParam, result)) {
        // The handler may have destroyed the window during creation, hence the IsWindow test; a
        // WM_CREATE it left unhandled does not reach the observer.
        if (message == WM_CREATE && createdObserver && IsWindow(window)) createdObserver(window);
        return result;
    }
    // Reached only when the object returned false for this message; afterwards Exists() is false
    // and CreateHud can make a new window.
    if (message == WM_NCDESTROY && self) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        if (self->window_ == window) self->window_ = nullptr;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace Screenshot
