/*
 * Finds the installed holder through the process-wide slot, since a hook procedure gets no object,
 * and gives Dispatch a message only for keys that holder watches.
 */
#include "capture/keyboard_hook.h"

#include "capture/capture_messages.h"
#include "platform/win/message.h"

namespace Screenshot {
namespace {

// Touched only by the user-interface thread that installs the hooks.
LowLevelHook* activeKeyboardHook = nullptr;

UINT MessageForKey(WPARAM message) {
    if (message == WM_KEYDOWN) return kWatchedKeyDownMessage;
    if (message == WM_KEYUP) return kWatchedKeyUpMessage;
    return 0;  // WM_SYSKEYDOWN, WM_SYSKEYUP: Alt combinations belong to the desktop
}

}  // namespace

KeyboardHook::~KeyboardHook() { Uninstall(); }

// The downcast holds because only Install fills this slot, with a KeyboardHook.
KeyboardHook* KeyboardHook::Active() { return static_cast<KeyboardHook*>(activeKeyboardHook); }

bool KeyboardHook::Install() { return InstallInto(activeKeyboardHook, WH_KEYBOARD_LL, &KeyboardHook::HookProc); }

void KeyboardHook::Uninstall() { UninstallFrom(activeKeyboardHook); }

LRESULT KeyboardHook::HookProc(int code, WPARAM wParam, LPARAM lParam) {
    const KeyboardHook* holder = Active();
    const auto* event = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    // An unwatched key becomes message 0, which Dispatch passes down the chain without posting or
    // swallowing.
    const bool watched = event && holder && holder->IsWatched(event->vkCode);
    return Dispatch(holder, watched ? MessageForKey(wParam) : 0, watched ? event->vkCode : 0, code, wParam, lParam);
}

}  // namespace Screenshot
