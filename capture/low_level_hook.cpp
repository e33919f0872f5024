/*
 * Installs one hook per slot, removes it again and routes the events its procedure receives, with
 * the slot linking the object-less procedure to its holder.
 */
#include "capture/low_level_hook.h"

#include "platform/win/message.h"
#include "platform/win/module.h"

namespace Screenshot {

bool LowLevelHook::InstallInto(LowLevelHook*& slot, int hookId, HOOKPROC procedure) {
    if (slot) return false;
    hook_ = SetWindowsHookExW(hookId, procedure, GetModuleHandleW(nullptr), 0);
    if (!hook_) return false;
    // Taken only after the hook exists, so a refused installation leaves the slot free.
    slot = this;
    return true;
}

void LowLevelHook::UninstallFrom(LowLevelHook*& slot) {
    if (hook_) {
        UnhookWindowsHookEx(hook_);
        hook_ = nullptr;
    }
    if (slot == this) slot = nullptr;
}

LRESULT LowLevelHook::Dispatch(const LowLevelHook* holder, UINT message, WPARAM messageParam, int code,
                               WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && lParam && holder && holder->target_ && message != 0) {
        // A target that is gone makes the post fail; nothing else to do.
        PostMessageW(holder->target_, message, messageParam, 0);
        // Returning nonzero without CallNextHookEx is what keeps the event from the program
        // underneath.
        if (holder->swallow_) return 1;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace Screenshot
