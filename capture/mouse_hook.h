#pragma once

// A low-level mouse hook for the time the selection overlay is on the
// screen: left and right button presses and releases anywhere on the
// desktop are posted to the target as 0x8102 to 0x8105 (no position; the
// receiver reads GetCursorPos) and swallowed when asked, so a click on
// another program's window does nothing there. Moves and wheel turns pass.

#include "platform/win/hook.h"
#include "platform/win/types.h"

namespace Screenshot {

class MouseHook {
public:
    MouseHook() = default;
    ~MouseHook();
    MouseHook(const MouseHook&) = delete;
    MouseHook& operator=(const MouseHook&) = delete;

    void SetTarget(HWND target) { target_ = target; }
    void SetSwallow(bool swallow) { swallow_ = swallow; }

    // False when another holder's hook is installed or the system refused.
    [[nodiscard]] bool Install();
    // Clears the process slot only when it holds this holder.
    void Uninstall();
    bool IsInstalled() const { return hook_ != nullptr; }

    static MouseHook* Active();
    static LRESULT HookProc(int code, WPARAM wParam, LPARAM lParam);

private:
    HHOOK hook_ = nullptr;
    HWND target_ = nullptr;
    bool swallow_ = false;
};

}  // namespace Screenshot
