#pragma once

// Scope guards of window isolation: whatever it hides or locks is put back
// on every way out, exceptions included.

#include "platform/win/types.h"

namespace Screenshot {

// Hides a window of ours for the guard's lifetime and shows it again only
// when it was visible before. A null window is left alone.
class HiddenWindowGuard {
public:
    explicit HiddenWindowGuard(HWND window);
    ~HiddenWindowGuard();
    HiddenWindowGuard(const HiddenWindowGuard&) = delete;
    HiddenWindowGuard& operator=(const HiddenWindowGuard&) = delete;

private:
    HWND window_;
    bool wasVisible_ = true;
};

// Keeps other programs from taking the foreground for the guard's lifetime.
class ForegroundLockGuard {
public:
    ForegroundLockGuard();
    ~ForegroundLockGuard();
    ForegroundLockGuard(const ForegroundLockGuard&) = delete;
    ForegroundLockGuard& operator=(const ForegroundLockGuard&) = delete;
    bool IsLocked() const { return locked_; }

private:
    bool locked_ = false;
};

}  // namespace Screenshot
