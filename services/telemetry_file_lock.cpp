#include "services/telemetry_file_lock.h"

#include "platform/win/error.h"
#include "platform/win/file.h"
#include "platform/win/file_lock.h"
#include "platform/win/handle.h"
#include "platform/win/text.h"

namespace {

// The layer does not enforce share modes, so exclusion comes from a lock on
// the open file, which the system also drops when a holder dies, so a
// crashed process never leaves the store locked.
bool LockExclusively(HANDLE file, DWORD& error) {
    if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, nullptr)) return true;
    const DWORD reason = GetLastError();
    error = reason == ERROR_LOCK_VIOLATION ? ERROR_SHARING_VIOLATION : reason;
    return false;
}

}  // namespace

file_locker::file_locker(std::filesystem::path lockPath) : path_(std::move(lockPath)) {
    if (!TryLock() && file_) {
        CloseHandle(file_);
        file_ = nullptr;
    }
}

bool file_locker::TryLock() {
    const std::wstring path = platform::PathToWide(path_);
    file_ = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file_ == INVALID_HANDLE_VALUE) {
        file_ = nullptr;
        error_ = GetLastError();
        return false;
    }
    if (!LockExclusively(file_, error_)) return false;
    // A holder deletes the lock file before it lets go, so a lock won on a
    // file that no longer has the lock path's name guards nothing.
    if (platform::IsFileAtPath(file_, path_)) return true;
    error_ = ERROR_SHARING_VIOLATION;
    return false;
}

file_locker::~file_locker() {
    if (!file_) return;
    DeleteFileW(platform::PathToWide(path_).c_str());
    CloseHandle(file_);
}

std::filesystem::path GetLockFilePath(const std::filesystem::path& storePath) {
    std::filesystem::path name = storePath.filename();
    name += ".lock";
    return storePath.parent_path() / name;
}
