/*
 * Each constructor remembers whether its call changed anything, and the destructor undoes only
 * that.
 */
#include "capture/window_guards.h"

#include "platform/win/window.h"

namespace Screenshot {

HiddenWindowGuard::HiddenWindowGuard(HWND window) : window_(window) {
    // ShowWindow returns the earlier visibility, not success, so one call both hides and records.
    if (window_) wasVisible_ = ShowWindow(window_, SW_HIDE) != FALSE;
}

HiddenWindowGuard::~HiddenWindowGuard() {
    if (window_ && wasVisible_) ShowWindow(window_, SW_SHOW);
}

ForegroundLockGuard::ForegroundLockGuard() : locked_(LockSetForegroundWindow(LSFW_LOCK) != FALSE) {}

ForegroundLockGuard::~ForegroundLockGuard() {
    if (locked_) LockSetForegroundWindow(LSFW_UNLOCK);
}

}  // namespace Screenshot
