#pragma once

// Whole-file locks in the LockFileEx shape, over flock: the system drops a
// lock when its holder dies, so a crashed process never leaves a file locked.
// The byte range is accepted and ignored; every lock covers the whole file.

#include "platform/win/file.h"

#include <filesystem>

constexpr DWORD LOCKFILE_FAIL_IMMEDIATELY = 0x00000001;
constexpr DWORD LOCKFILE_EXCLUSIVE_LOCK = 0x00000002;

// Fails with ERROR_LOCK_VIOLATION when LOCKFILE_FAIL_IMMEDIATELY is given and
// another holder has the file.
BOOL LockFileEx(HANDLE file, DWORD flags, DWORD reserved, DWORD bytesLow, DWORD bytesHigh, LPOVERLAPPED overlapped);
BOOL UnlockFileEx(HANDLE file, DWORD reserved, DWORD bytesLow, DWORD bytesHigh, LPOVERLAPPED overlapped);

namespace platform {

// Whether the open file is the one that the path names now (the name may
// have been removed or replaced since it was opened).
bool IsFileAtPath(HANDLE file, const std::filesystem::path& path);

}  // namespace platform
