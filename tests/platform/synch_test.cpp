/*
 * Checks the Win32 events, mutexes, critical sections, threads, work items and child processes of
 * the platform layer. Waits with a zero timeout sample a state without blocking, and extra threads
 * act as competing owners; they are joined before their results are read. The test across
 * processes starts this same program again with a filter and passes the expected state in an
 * environment variable. The child replies through its exit code.
 */
#include "platform/win/clock.h"
#include "platform/win/environment.h"
#include "platform/win/error.h"
#include "platform/win/file.h"
#include "platform/win/text.h"
#include "platform/win/process.h"
#include "platform/win/synch.h"
#include "platform/win/thread.h"
#include "platform/win/thread_pool.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

namespace {

using testing_support::TempHome;

// The automatic event starts set and the manual one clear. A successful wait takes the signal from
// the automatic event, so the next wait times out, while the manual event keeps answering until
// ResetEvent.
TEST(EventTest, AutoResetEventWakesOneWaitManualResetStaysSet) {
    platform::ScopedVirtualClock clock;
    HANDLE automatic = CreateEventW(nullptr, FALSE, TRUE, nullptr);
    HANDLE manual = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
    ASSERT_TRUE(SetEvent(manual));
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    ASSERT_TRUE(ResetEvent(manual));
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
    CloseHandle(automatic);
    CloseHandle(manual);
}

TEST(EventTest, TimedWaitsRunOnTheVirtualClock) {
    platform::ScopedVirtualClock clock;
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const ULONGLONG before = GetTickCount64();
    // Nobody sets the event, so the wait moves the virtual clock forward by its full timeout. That
    // makes the exact comparison with 2000 possible; on a real clock the difference could be
    // larger.
    EXPECT_EQ(WaitForSingleObject(event, 2000), WAIT_TIMEOUT);
    EXPECT_EQ(GetTickCount64() - before, 2000u);
    CloseHandle(event);
}

TEST(EventTest, WaitForMultipleReportsTheFirstReadyAndAll) {
    HANDLE events[3] = {CreateEventW(nullptr, TRUE, FALSE, nullptr), CreateEventW(nullptr, TRUE, FALSE, nullptr),
                        CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    SetEvent(events[2]);
    SetEvent(events[1]);
    // Events 1 and 2 are set. The lowest ready index is reported, not the one set first, so the
    // answer is WAIT_OBJECT_0 + 1.
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(WaitForMultipleObjects(3, events, TRUE, 0), WAIT_TIMEOUT);
    SetEvent(events[0]);
    // Event 0 was the missing one. The events are manual-reset, so the earlier wait did not use up
    // event 1.
    EXPECT_EQ(WaitForMultipleObjects(3, events, TRUE, 0), WAIT_OBJECT_0);
    for (HANDLE event : events) CloseHandle(event);
}

TEST(HandleTest, StaleAndForeignHandlesFailCleanly) {
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(CloseHandle(event));
    // The handle was valid once, so this checks that closing it really retires the value.
    EXPECT_FALSE(SetEvent(event));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    HANDLE mutex = CreateMutexW(nullptr, FALSE, nullptr);
    EXPECT_FALSE(SetEvent(mutex));  // a mutex is no event
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // A value that no call handed out and a null handle both give WAIT_FAILED.
    EXPECT_EQ(WaitForSingleObject(reinterpret_cast<HANDLE>(0x4242), 0), WAIT_FAILED);
    EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
    // This is a pseudo handle: closing it succeeds and closes nothing.
    EXPECT_TRUE(CloseHandle(GetCurrentProcess()));
    CloseHandle(mutex);
}

TEST(MutexTest, RecursiveForItsOwnerAndReleasedOnlyByIt) {
    // Creating the mutex as owned counts as one acquisition and the wait below adds a second. Two
    // releases therefore succeed, and the third fails because this thread no longer owns it.
    HANDLE mutex = CreateMutexW(nullptr, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
    DWORD otherWait = 0;
    BOOL otherRelease = TRUE;
    // A thread that is not the owner can neither take the mutex nor release it, and its attempt
    // must leave the owner's count at two.
    std::thread([&] {
        otherWait = WaitForSingleObject(mutex, 0);
        otherRelease = ReleaseMutex(mutex);
    }).join();
    EXPECT_EQ(otherWait, WAIT_TIMEOUT);
    EXPECT_FALSE(otherRelease);
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_FALSE(ReleaseMutex(mutex));
    EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
    std::thread([&] { otherWait = WaitForSingleObject(mutex, 0); }).join();
    EXPECT_EQ(otherWait, WAIT_OBJECT_0);
    CloseHandle(mutex);
}

TEST(MutexTest, NamedMutexIsOneObjectWithinTheProcess) {
    TempHome home;
    // The backslash in the name turns into %5C in the lock file's name checked below, since its
    // character code is 0x5C.
    HANDLE first = CreateMutexW(nullptr, FALSE, L"Local\\PictrixTest");
    ASSERT_NE(first, nullptr);
    // Both creations return a handle, so the last error is what tells a new mutex from an opened
    // one. It has to be read before another call changes it.
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    HANDLE second = CreateMutexW(nullptr, FALSE, L"Local\\PictrixTest");
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(WaitForSingleObject(first, 0), WAIT_OBJECT_0);
    DWORD otherWait = 0;
    // The main thread took the mutex through first, so another thread has to time out when it
    // waits through second.
    std::thread([&] { otherWait = WaitForSingleObject(second, 0); }).join();
    EXPECT_EQ(otherWait, WAIT_TIMEOUT);
    EXPECT_TRUE(ReleaseMutex(second));  // the same mutex, owned by this thread
    CloseHandle(first);
    CloseHandle(second);
    // The lock files stay, so that every process locks the same file.
    EXPECT_TRUE(std::filesystem::exists(home.RuntimeDir() / "pictrix-mutex-Local%5CPictrixTest.lock"));
    // With both handles closed the name counts as new again, although its lock file is still on
    // disk. The file alone does not make the mutex exist.
    HANDLE again = CreateMutexW(nullptr, FALSE, L"Local\\PictrixTest");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    CloseHandle(again);
}

// The other side of the next test, run in a child process.
TEST(MutexChildProcess, SeesTheParentsMutex) {
    // Without the variable the test is skipped, so an ordinary run of the program passes it by.
    const char* expect = std::getenv("PICTRIX_MUTEX_CHILD");
    if (!expect) GTEST_SKIP() << "runs only as a child of NamedMutexIsSharedBetweenProcesses";
    HANDLE mutex = CreateMutexW(nullptr, FALSE, L"PictrixSharedTest");
    // Read before the wait, which could change the last error.
    const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    const DWORD wait = WaitForSingleObject(mutex, 0);
    const bool held = std::string(expect) == "held";
    // For held, the mutex must exist already and the wait must time out; otherwise it must be new
    // and free to take. _Exit leaves at once with 0 or 1, so the parent gets this result and not
    // the test runner's own.
    std::_Exit(existed == held && wait == (held ? WAIT_TIMEOUT : WAIT_OBJECT_0) ? 0 : 1);
}

// Returns the child's exit code, 0 if it saw the expected state. If the process cannot start, the
// result is 1000 plus the error, such as 1002 for a missing file, which cannot be mistaken for the
// child's 0 or 1.
DWORD RunChild(const char* expectation) {
    // Set in this process because the null environment block below makes the child inherit its
    // variables.
    SetEnvironmentVariableW(L"PICTRIX_MUTEX_CHILD", platform::Utf8ToWide(expectation).c_str());
    // The program path is quoted because it may contain spaces. The string is not const, since
    // CreateProcessW takes a writable command line.
    std::wstring line = L"\"" + platform::ModuleFileName() + L"\" --gtest_filter=MutexChildProcess.*";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION information{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &information)) {
        return 1000 + GetLastError();
    }
    WaitForSingleObject(information.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(information.hProcess, &code);
    CloseHandle(information.hProcess);
    CloseHandle(information.hThread);
    return code;
}

TEST(MutexTest, NamedMutexIsSharedBetweenProcesses) {
    TempHome home;
    home.SetVariable("PICTRIX_MUTEX_CHILD", std::nullopt);  // restored unset afterwards
    HANDLE mutex = CreateMutexW(nullptr, TRUE, L"PictrixSharedTest");
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(RunChild("held"), 0u);
    ReleaseMutex(mutex);
    CloseHandle(mutex);
    // Releasing alone would not be enough: the child also expects the name to be new, so the
    // parent's handle has to be closed first.
    EXPECT_EQ(RunChild("free"), 0u);
}

// The owner enters twice and has to leave twice. If the other thread's leave lowered the count,
// the section would come free too early.
TEST(CriticalSectionTest, RecursiveAndExclusive) {
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    EXPECT_TRUE(TryEnterCriticalSection(&section));
    BOOL other = TRUE;
    std::thread([&] {
        other = TryEnterCriticalSection(&section);
        LeaveCriticalSection(&section);  // not held by this thread: ignored
    }).join();
    EXPECT_FALSE(other);
    LeaveCriticalSection(&section);
    LeaveCriticalSection(&section);
    std::thread([&] {
        other = TryEnterCriticalSection(&section);
        if (other) LeaveCriticalSection(&section);
    }).join();
    EXPECT_TRUE(other);
    DeleteCriticalSection(&section);
}

unsigned ReturnSeven(void*) { return 7; }

// Ends the thread from inside with code 9; the flag shows whether anything ran after that.
unsigned EndEarly(void* flag) {
    _endthreadex(9);
    *static_cast<bool*>(flag) = true;  // never reached
    return 0;
}

TEST(ThreadTest, HandleIsSignalledWithTheExitCode) {
    unsigned id = 0;
    // The function returns an integer, 0 on failure, hence the cast and the null check. The caller
    // owns the handle and closes it.
    auto handle = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, ReturnSeven, nullptr, 0, &id));
    ASSERT_NE(handle, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(WaitForSingleObject(handle, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(handle, &code));
    EXPECT_EQ(code, 7u);
    CloseHandle(handle);

    bool reached = false;
    handle = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, EndEarly, &reached, 0, nullptr));
    WaitForSingleObject(handle, INFINITE);
    GetExitCodeThread(handle, &code);
    EXPECT_EQ(code, 9u);
    EXPECT_FALSE(reached);
    CloseHandle(handle);
}

// The counter is atomic because pool threads may run several items at once.
DWORD CountUp(LPVOID counter) {
    ++*static_cast<std::atomic<int>*>(counter);
    return 0;
}

TEST(ThreadPoolTest, RunsEveryQueuedItem) {
    std::atomic<int> counter{0};
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(QueueUserWorkItem(CountUp, &counter, i % 2 ? WT_EXECUTELONGFUNCTION : WT_EXECUTEDEFAULT));
    }
    // The items point to the counter on this stack, so they have to finish before the test reads
    // it and returns.
    platform::WaitForQueuedWorkItems();
    EXPECT_EQ(counter.load(), 50);
    EXPECT_FALSE(QueueUserWorkItem(nullptr, nullptr, 0));
}

TEST(ProcessTest, StartsWithoutAShellAndReportsTheExitCode) {
    TempHome home;
    const std::filesystem::path marker = home.Root() / "marker";
    // Were a shell to read this line, the ';' would run a second command.
    std::wstring line = L"/bin/sh -c \"exit 3\" \"; touch " + marker.wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION information{};
    // The line splits into /bin/sh, -c, exit 3 and a last argument that begins with the semicolon.
    // The shell takes that last one as its $0, so it runs exit 3 alone and the marker is not made.
    ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &information));
    EXPECT_EQ(WaitForSingleObject(information.hProcess, INFINITE), WAIT_OBJECT_0);
    // The thread handle is signalled along with the process, so a zero wait is enough.
    EXPECT_EQ(WaitForSingleObject(information.hThread, 0), WAIT_OBJECT_0);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(information.hProcess, &code));
    EXPECT_EQ(code, 3u);
    EXPECT_FALSE(std::filesystem::exists(marker));
    CloseHandle(information.hProcess);
    CloseHandle(information.hThread);

    std::wstring missing = L"\"/no/such/program\" x";
    EXPECT_FALSE(CreateProcessW(nullptr, missing.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &information));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(ProcessTest, ChildGetsOnlyTheStandardDescriptors) {
    TempHome home;
    const std::filesystem::path listing = home.Root() / "fds";
    // Stays open while the child runs. Its descriptor must not show up there, although the call
    // below passes TRUE for handle inheritance.
    HANDLE open = CreateFileW((home.Root() / "held").wstring().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(open, INVALID_HANDLE_VALUE);
    std::wstring script = L"ls /proc/self/fd > " + listing.wstring();
    std::wstring line = L"/bin/sh -c " + std::wstring(L"\"") + script + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION information{};
    ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &information));
    WaitForSingleObject(information.hProcess, INFINITE);
    CloseHandle(information.hProcess);
    CloseHandle(information.hThread);
    CloseHandle(open);
    std::string fds = testing_support::ReadTextFile(listing);
    // 0, 1, 2 and the descriptor ls itself opens for the listing.
    int count = 0;
    // Writing to a file, ls puts one name on each line, so lines count descriptors: 0 to 3 give 4,
    // and one leaked descriptor would give 5.
    for (const char c : fds) count += c == '\n';
    EXPECT_LE(count, 4) << fds;
}

}  // namespace
