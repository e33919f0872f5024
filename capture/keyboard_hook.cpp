#include "capture/keyboard_hook.h"

#include "capture/capture_messages.h"
#include "platform/win/message.h"
#include "platform/win/module.h"

namespace Screenshot {
namespace {

// Touched only by the user-interface thread that installs the hooks.
KeyboardHook* activeKeyboardHook = nullptr;

UINT MessageForKey(WPARAM message) {
    if (message == WM_KEYDOWN) return kWatchedKeyDownMessage;
    if (message == WM_KEYUP) return kWatchedKeyUpMessage;
    return 0;  // WM_SYSKEYDOWN, WM_SYSKEYUP: Alt combinations belong to the desktop
}

}  // namespace

KeyboardHook::~KeyboardHook() { Uninstall(); }

KeyboardHook* KeyboardHook::Active() { return activeKeyboardHook; }

bool KeyboardHook::Install() {
    if (activeKeyboardHook) return false;
    hook_ = SetWindowsHookExW(WH_KEYBOARD_LL, &KeyboardHook::HookProc, GetModuleHandleW(nullptr), 0);
    if (!hook_) return false;
    activeKeyboardHook = this;
    return true;
}

void KeyboardHook::Uninstall() {
    if (hook_) {
        UnhookWindowsHookEx(hook_);
        hook_ = nullptr;
    }
    if (activeKeyboardHook == this) activeKeyboardHook = nullptr;
}

LRESULT KeyboardHook::HookProc(int code, WPARAM wParam, LPARAM lParam) {
    KeyboardHook* holder = activeKeyboardHook;
    const auto* event = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    if (code == HC_ACTION && event && holder && holder->target_ && holder->IsWatched(event->vkCode)) {
        if (const UINT message = MessageForKey(wParam)) {
            // A target that is gone makes the post fail; nothing else to do.
            PostMessageW(holder->target_, message, event->vkCode, 0);
            if (holder->swallow_) return 1;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace Screenshot
