/*
 * Routes the tick counts and Sleep through one process-wide clock pointer, so installing another
 * clock changes them together. A null pointer selects the built-in real clock. The virtual clock
 * guards its counters with one mutex and derives wall time from them, so both time scales move in
 * step.
 */
#include "platform/win/clock.h"

#include <atomic>
#include <thread>

namespace platform {

std::uint64_t SystemClock::NowMilliseconds() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

std::chrono::system_clock::time_point SystemClock::WallNow() { return std::chrono::system_clock::now(); }

void SystemClock::SleepFor(std::uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

VirtualClock::VirtualClock(std::uint64_t startMilliseconds, std::chrono::system_clock::time_point wallStart)
    : start_(startMilliseconds), now_(startMilliseconds), wallStart_(wallStart) {}

std::uint64_t VirtualClock::NowMilliseconds() {
    std::lock_guard lock(mutex_);
    return now_;
}

std::chrono::system_clock::time_point VirtualClock::WallNow() {
    std::lock_guard lock(mutex_);
    // With a start of 1000 and a current value of 3500, the wall time is wallStart_ plus 2500 ms.
    return wallStart_ + std::chrono::milliseconds(now_ - start_);
}

void VirtualClock::SleepFor(std::uint32_t milliseconds) {
    std::lock_guard lock(mutex_);
    now_ += milliseconds;
    slept_ += milliseconds;
}

// Moves time without touching slept_, which sums SleepFor calls alone.
void VirtualClock::Advance(std::uint64_t milliseconds) {
    std::lock_guard lock(mutex_);
    now_ += milliseconds;
}

std::uint64_t VirtualClock::SleptMilliseconds() {
    std::lock_guard lock(mutex_);
    return slept_;
}

namespace {
SystemClock systemClock;
std::atomic<Clock*> installedClock{nullptr};
}  // namespace

Clock& CurrentClock() {
    Clock* clock = installedClock.load();
    return clock ? *clock : systemClock;
}

void SetClock(Clock* clock) { installedClock.store(clock); }

}  // namespace platform

// The cast keeps the low 32 bits, so the count wraps after 2^32 ms, about 49.7 days.
DWORD GetTickCount() { return static_cast<DWORD>(platform::CurrentClock().NowMilliseconds()); }

ULONGLONG GetTickCount64() { return platform::CurrentClock().NowMilliseconds(); }

void Sleep(DWORD milliseconds) { platform::CurrentClock().SleepFor(milliseconds); }
