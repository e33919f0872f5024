#include "capture/mouse_hook.h"

#include "capture/capture_messages.h"
#include "platform/win/message.h"
#include "platform/win/module.h"

namespace Screenshot {
namespace {

// Touched only by the user-interface thread that installs the hooks.
MouseHook* activeMouseHook = nullptr;

UINT MessageForButton(WPARAM message) {
    switch (message) {
    case WM_LBUTTONDOWN: return kLeftButtonDownMessage;
    case WM_LBUTTONUP: return kLeftButtonUpMessage;
    case WM_RBUTTONDOWN: return kRightButtonDownMessage;
    case WM_RBUTTONUP: return kRightButtonUpMessage;
    default: return 0;
    }
}

}  // namespace

MouseHook::~MouseHook() { Uninstall(); }

MouseHook* MouseHook::Active() { return activeMouseHook; }

bool MouseHook::Install() {
    if (activeMouseHook) return false;
    hook_ = SetWindowsHookExW(WH_MOUSE_LL, &MouseHook::HookProc, GetModuleHandleW(nullptr), 0);
    if (!hook_) return false;
    activeMouseHook = this;
    return true;
}

void MouseHook::Uninstall() {
    if (hook_) {
        UnhookWindowsHookEx(hook_);
        hook_ = nullptr;
    }
    if (activeMouseHook == this) activeMouseHook = nullptr;
}

LRESULT MouseHook::HookProc(int code, WPARAM wParam, LPARAM lParam) {
    MouseHook* holder = activeMouseHook;
    if (code == HC_ACTION && lParam && holder && holder->target_) {
        if (const UINT message = MessageForButton(wParam)) {
            PostMessageW(holder->target_, message, 0, 0);
            if (holder->swallow_) return 1;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace Screenshot
