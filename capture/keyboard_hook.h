#pragma once

// A low-level keyboard hook for the time a capture window is on the screen:
// the capture's windows never take the activation, yet they must see a few
// keys, and those keys must not reach the program underneath. A watched
// key going down or up is posted to the target window as 0x8100 / 0x8101
// with the virtual-key code, and swallowed when asked. System keys
// (Alt+Esc, Alt+Space) always pass.
//
// One keyboard hook of the capture is installed at a time in the process;
// a holder that finds the slot taken runs without one.

#include "capture/low_level_hook.h"

#include <set>

namespace Screenshot {

class KeyboardHook : public LowLevelHook {
public:
    KeyboardHook() = default;
    ~KeyboardHook();

    void AddKey(UINT virtualKey) { watchedKeys_.insert(virtualKey); }
    bool IsWatched(UINT virtualKey) const { return watchedKeys_.count(virtualKey) != 0; }

    // False when another holder's hook is installed or the system refused.
    [[nodiscard]] bool Install();
    // Clears the process slot only when it holds this holder.
    void Uninstall();

    static KeyboardHook* Active();
    static LRESULT HookProc(int code, WPARAM wParam, LPARAM lParam);

private:
    std::set<UINT> watchedKeys_;
};

}  // namespace Screenshot
