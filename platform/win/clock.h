#pragma once

// The one clock that timers, Sleep, tick counts and message waits read.
// Tests install a VirtualClock so that nothing waits for real seconds.

#include "platform/win/types.h"

#include <chrono>
#include <cstdint>
#include <mutex>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds on a monotonic scale.
    virtual std::uint64_t NowMilliseconds() = 0;
    // The wall-clock time, for time stamps and file names.
    virtual std::chrono::system_clock::time_point WallNow() = 0;
    virtual void SleepFor(std::uint32_t milliseconds) = 0;
    // A virtual clock moves only when told; message waits then move it to
    // the next timer deadline instead of blocking.
    virtual bool IsVirtual() const { return false; }
};

// The real monotonic and wall clocks.
class SystemClock final : public Clock {
public:
    std::uint64_t NowMilliseconds() override;
    std::chrono::system_clock::time_point WallNow() override;
    void SleepFor(std::uint32_t milliseconds) override;
};

// A clock that moves only when told to; a sleep advances it at once.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(std::uint64_t startMilliseconds = 1000,
                          std::chrono::system_clock::time_point wallStart = std::chrono::system_clock::time_point(
                              std::chrono::seconds(1767225600)));  // 2026-01-01 00:00:00 UTC
    std::uint64_t NowMilliseconds() override;
    std::chrono::system_clock::time_point WallNow() override;
    void SleepFor(std::uint32_t milliseconds) override;
    bool IsVirtual() const override { return true; }
    void Advance(std::uint64_t milliseconds);
    // How long all sleeps have lasted in total.
    std::uint64_t SleptMilliseconds();

private:
    std::mutex mutex_;
    std::uint64_t start_;
    std::uint64_t now_;
    std::uint64_t slept_ = 0;
    std::chrono::system_clock::time_point wallStart_;
};

// The clock in use; the system clock unless a test installed another.
Clock& CurrentClock();
// Installs a clock (not owned) for the process; nullptr restores the system clock.
void SetClock(Clock* clock);

// Installs a virtual clock for the lifetime of a test.
class ScopedVirtualClock {
public:
    ScopedVirtualClock() { SetClock(&clock); }
    ~ScopedVirtualClock() { SetClock(nullptr); }
    ScopedVirtualClock(const ScopedVirtualClock&) = delete;
    ScopedVirtualClock& operator=(const ScopedVirtualClock&) = delete;
    VirtualClock clock;
};

}  // namespace platform

DWORD GetTickCount();
ULONGLONG GetTickCount64();
void Sleep(DWORD milliseconds);
