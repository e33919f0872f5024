#pragma once

namespace CairoEditor {

// A counted re-entrancy guard: while it is held, work that must not run in
// the middle of another (a repaint inside a mouse event) is skipped.
class CLockInterface {
public:
    virtual ~CLockInterface() = default;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
};

// Holds the lock for one scope, also when the scope is left by an exception.
class ScopedLock {
public:
    explicit ScopedLock(CLockInterface& lock) : lock_(lock) { lock_.Lock(); }
    ~ScopedLock() { lock_.Unlock(); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    CLockInterface& lock_;
};

}  // namespace CairoEditor
