#pragma once

// The machinery behind WaitForSingleObject and WaitForMultipleObjects:
// every waitable kernel object keeps its state under one process-wide lock
// and announces changes on one condition variable.
//
// Time: a finite wait reads the injectable clock. Under a virtual clock a
// wait that cannot be satisfied at once does not block: it advances the
// clock by its time-out, as Sleep does, and then reports WAIT_TIMEOUT
// unless the objects became ready meanwhile. INFINITE waits block for real
// until the objects are signalled.

#include "platform/win/handle.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <span>

namespace platform {

class WaitableKernelObject : public KernelObject {
public:
    // Both are called with the wait lock held. IsReady may take a resource
    // (a lock file) that Acquire then keeps; an object that was ready and
    // not acquired must stay ready.
    virtual bool IsReady(DWORD threadId) = 0;
    virtual void Acquire(DWORD) {}
    // True for objects whose state can change outside this process, which
    // waits then look at again every few milliseconds.
    virtual bool NeedsPolling() const { return false; }
};

std::mutex& WaitLock();
// Wakes every waiter; call after changing an object's state under WaitLock.
void NotifyWaiters();

// The Windows result: WAIT_OBJECT_0 + index, WAIT_TIMEOUT or WAIT_FAILED.
DWORD WaitForObjects(std::span<const std::shared_ptr<WaitableKernelObject>> objects, bool waitAll, DWORD milliseconds);

// Blocks, without a time-out, until `ready` holds; `ready` runs under WaitLock.
template <typename Ready>
void WaitUntil(Ready ready);

std::condition_variable& WaitCondition();

template <typename Ready>
void WaitUntil(Ready ready) {
    std::unique_lock lock(WaitLock());
    WaitCondition().wait(lock, ready);
}

}  // namespace platform
