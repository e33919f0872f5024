#pragma once

// A low-level mouse hook for the time the selection overlay is on the
// screen: left and right button presses and releases anywhere on the
// desktop are posted to the target as 0x8102 to 0x8105 (no position; the
// receiver reads GetCursorPos) and swallowed when asked, so a click on
// another program's window does nothing there. Moves and wheel turns pass.

#include "capture/low_level_hook.h"

namespace Screenshot {

class MouseHook : public LowLevelHook {
public:
    MouseHook() = default;
    ~MouseHook();

    // False when another holder's hook is installed or the system refused.
    [[nodiscard]] bool Install();
    // Clears the process slot only when it holds this holder.
    void Uninstall();

    static MouseHook* Active();
    static LRESULT HookProc(int code, WPARAM wParam, LPARAM lParam);
};

}  // namespace Screenshot
