/*
 * Checks whole-file locking through LockFileEx and UnlockFileEx, and IsFileAtPath, which tells
 * whether an open handle still belongs to the file under a given name. The second matters because
 * a lock file can be removed while it is held open.
 */
#include "platform/win/error.h"
#include "platform/win/file_lock.h"
#include "platform/win/text.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using testing_support::TempHome;

// OPEN_ALWAYS creates the file on the first call and opens the same one on the second. Share mode
// 0 does not keep the second handle out here; only the lock does.
HANDLE OpenForLock(const std::filesystem::path& path) {
    return CreateFileW(platform::PathToWide(path).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST(FileLockTest, SecondExclusiveHolderFailsAtOnceUntilTheFirstLetsGo) {
    TempHome home;
    const auto path = home.Root() / "store.lock";
    HANDLE first = OpenForLock(path);
    HANDLE second = OpenForLock(path);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    ASSERT_NE(second, INVALID_HANDLE_VALUE);
    // Without LOCKFILE_FAIL_IMMEDIATELY the second request would wait for a lock held by its own
    // thread.
    const DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY;
    EXPECT_TRUE(LockFileEx(first, flags, 0, MAXDWORD, MAXDWORD, nullptr));
    EXPECT_FALSE(LockFileEx(second, flags, 0, MAXDWORD, MAXDWORD, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_LOCK_VIOLATION);
    EXPECT_TRUE(UnlockFileEx(first, 0, MAXDWORD, MAXDWORD, nullptr));
    EXPECT_TRUE(LockFileEx(second, flags, 0, MAXDWORD, MAXDWORD, nullptr));
    CloseHandle(first);
    CloseHandle(second);
}

TEST(FileLockTest, StaleHandleAndRemovedNameAreReported) {
    TempHome home;
    const auto path = home.Root() / "gone.lock";
    HANDLE file = OpenForLock(path);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(platform::IsFileAtPath(file, path));
    std::filesystem::remove(path);
    EXPECT_FALSE(platform::IsFileAtPath(file, path));
    CloseHandle(file);
    EXPECT_FALSE(LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 0, 0, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

}  // namespace
