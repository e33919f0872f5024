#pragma once

// What the capture's low-level keyboard and mouse hooks share: one holder
// of each kind installed in the process at a time (a holder that finds its
// kind's slot taken runs without one), a target window that is posted the
// watched events, and those events swallowed when asked.

#include "platform/win/hook.h"
#include "platform/win/types.h"

namespace Screenshot {

class LowLevelHook {
public:
    LowLevelHook(const LowLevelHook&) = delete;
    LowLevelHook& operator=(const LowLevelHook&) = delete;

    void SetTarget(HWND target) { target_ = target; }
    void SetSwallow(bool swallow) { swallow_ = swallow; }
    bool IsInstalled() const { return hook_ != nullptr; }

protected:
    LowLevelHook() = default;
    ~LowLevelHook() = default;

    // False when slot holds another holder or the system refused the hook.
    [[nodiscard]] bool InstallInto(LowLevelHook*& slot, int hookId, HOOKPROC procedure);
    // Clears slot only when it holds this holder.
    void UninstallFrom(LowLevelHook*& slot);

    // The end of both hook procedures: an event that message (0: none) stands
    // for goes to the holder's target with wParam, and is swallowed when the
    // holder asks; every other event goes on down the chain.
    static LRESULT Dispatch(const LowLevelHook* holder, UINT message, WPARAM messageParam, int code, WPARAM wParam,
                            LPARAM lParam);

private:
    HHOOK hook_ = nullptr;
    HWND target_ = nullptr;
    bool swallow_ = false;
};

}  // namespace Screenshot
