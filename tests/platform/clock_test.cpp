/*
 * Checks that the scoped virtual clock drives tick count, sleep and wall time together, and that
 * the last-error value belongs to the thread that set it.
 */
#include "platform/win/clock.h"
#include "platform/win/error.h"

#include <gtest/gtest.h>

#include <thread>

TEST(ClockTest, VirtualClockSleepsWithoutWaiting) {
    platform::ScopedVirtualClock scoped;
    const ULONGLONG before = GetTickCount64();
    Sleep(60 * 60 * 1000);
    EXPECT_EQ(GetTickCount64() - before, 60u * 60 * 1000);
    EXPECT_EQ(scoped.clock.SleptMilliseconds(), 60u * 60 * 1000);
    const auto wall = scoped.clock.WallNow();
    scoped.clock.Advance(1500);
    EXPECT_EQ(scoped.clock.WallNow() - wall, std::chrono::milliseconds(1500));
}

TEST(ErrorTest, LastErrorIsPerThread) {
    SetLastError(ERROR_ACCESS_DENIED);
    // Joined before the last check, so the other thread's write has happened by then and still
    // must not show here.
    std::thread([] {
        EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
        SetLastError(ERROR_FILE_NOT_FOUND);
    }).join();
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}
