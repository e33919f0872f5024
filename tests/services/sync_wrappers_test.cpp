/*
 * Pins down what the wrappers for events, mutexes, threads and critical sections return and
 * release. Wait is false when the object was signalled or taken and true when it was not, whereas
 * Create, Set, Release and Start give true on success. The thread test uses an event to hold a
 * thread inside Run until the test lets it go.
 */
#include "platform/win/clock.h"
#include "platform/win/error.h"
#include "platform/win/thread.h"
#include "services/sync_wrappers.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(SyncWrappersTest, WaitIsTrueWhenNotSignalled) {
    platform::ScopedVirtualClock clock;
    Event event;
    ASSERT_TRUE(event.Create(true, false));
    EXPECT_TRUE(event.Wait(0));
    EXPECT_TRUE(event.Wait(500));
    ASSERT_TRUE(event.Set());
    EXPECT_FALSE(event.Wait(0));
    // An event that was not created counts as not signalled and cannot be set.
    Event empty;
    EXPECT_TRUE(empty.Wait(0));
    EXPECT_FALSE(empty.Set());
}

TEST(SyncWrappersTest, MutexGivesBackOnlyItsOwnHolds) {
    testing_support::TempHome home;
    HANDLE other = CreateMutexW(nullptr, FALSE, L"PictrixWrapperTest");
    ASSERT_EQ(WaitForSingleObject(other, 0), WAIT_OBJECT_0);  // held through another handle
    {
        Mutex mutex(L"PictrixWrapperTest");
        EXPECT_FALSE(mutex.Wait(0));  // recursive for this thread
        EXPECT_TRUE(mutex.Release());
        // One Wait gives one hold to return. The thread still owns the mutex through `other`, so a
        // wrapper that did not keep count would release that hold here.
        EXPECT_FALSE(mutex.Release());
        EXPECT_FALSE(mutex.Wait(0));
    }
    // The wrapper released its own hold only: the first one still stands.
    bool otherThreadGotIt = true;
    // Asked from another thread because the mutex is recursive: this thread would get it whether
    // or not the first hold still stood.
    std::thread([&] {
        HANDLE probe = CreateMutexW(nullptr, FALSE, L"PictrixWrapperTest");
        otherThreadGotIt = WaitForSingleObject(probe, 0) == WAIT_OBJECT_0;
        CloseHandle(probe);
    }).join();
    EXPECT_FALSE(otherThreadGotIt);
    EXPECT_TRUE(ReleaseMutex(other));
    EXPECT_FALSE(ReleaseMutex(other));
    CloseHandle(other);
}

class CountingThread final : public Thread {
public:
    CountingThread(Event& release, std::atomic<int>& runs) : Thread("counting"), release_(release), runs_(runs) {}
    // Joins here, while Run and the references it uses still exist. In the base destructor the
    // derived part would already be gone under a running thread.
    ~CountingThread() override { Join(); }
    DWORD Run() override {
        EXPECT_FALSE(release_.Wait(INFINITE));
        ++runs_;
        return 5;
    }

private:
    Event& release_;
    std::atomic<int>& runs_;
};

TEST(SyncWrappersTest, DestroyingAThreadWaitsForIt) {
    Event release;
    ASSERT_TRUE(release.Create(true, false));
    std::atomic<int> runs{0};
    {
        CountingThread thread(release, runs);
        ASSERT_TRUE(thread.Start());
        EXPECT_FALSE(thread.Start());
        EXPECT_NE(thread.Id(), 0u);
        EXPECT_EQ(thread.Name(), "counting");
        EXPECT_TRUE(thread.Wait(0));  // still running
        // Signalled last, so the destructor may begin before Run has counted. The count is sure to
        // be 1 after the block only because the destructor waits.
        EXPECT_TRUE(release.Set());
    }
    EXPECT_EQ(runs.load(), 1);
    EXPECT_EQ(Thread::ThreadProc(nullptr), 0u);
}

// Each pass locks twice, so a lock that was not recursive would hang. Two threads adding 1000 each
// to a plain int reach 2000 only if no increment is lost.
TEST(SyncWrappersTest, CriticalSectionLockIsScopedAndRecursive) {
    CriticalSection section;
    int counter = 0;
    auto work = [&] {
        for (int i = 0; i < 1000; ++i) {
            CriticalSectionLock outer(section);
            CriticalSectionLock inner(section);
            ++counter;
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_EQ(counter, 2000);
}

}  // namespace
