#include "services/telemetry_file_lock.h"

#include "platform/win/error.h"
#include "platform/win/file.h"
#include "platform/win/handle.h"
#include "platform/win/text.h"

#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>

namespace {

// The layer does not enforce share modes, so exclusion comes from an
// advisory lock on the open file, which the system also drops when a
// holder dies, so a crashed process never leaves the store locked.
bool LockExclusively(HANDLE file, DWORD& error) {
    const int fd = platform::FileDescriptorOf(file);
    if (fd < 0) return error = ERROR_INVALID_HANDLE, false;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    error = (errno == EWOULDBLOCK || errno == EINTR) ? ERROR_SHARING_VIOLATION : ERROR_LOCK_VIOLATION;
    return false;
}

// A holder deletes the lock file before it lets go, so a lock won on a file
// that no longer has the lock path's name guards nothing.
bool StillNamedBy(HANDLE file, const std::filesystem::path& path) {
    struct stat held {};
    struct stat named {};
    const int fd = platform::FileDescriptorOf(file);
    if (fd < 0 || ::fstat(fd, &held) != 0 || ::stat(path.c_str(), &named) != 0) return false;
    return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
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
    if (StillNamedBy(file_, path_)) return true;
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
