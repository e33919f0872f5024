/*
 * Maps the lock calls onto flock, using the descriptor behind the file handle, and compares an
 * open file with a path. A flock lock belongs to the opened file, so two handles from separate
 * opens compete even within one process.
 */
#include "platform/win/file_lock.h"

#include "platform/win/error.h"

#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>

BOOL LockFileEx(HANDLE file, DWORD flags, DWORD, DWORD, DWORD, LPOVERLAPPED) {
    const int fd = platform::FileDescriptorOf(file);
    if (fd < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    int operation = (flags & LOCKFILE_EXCLUSIVE_LOCK) ? LOCK_EX : LOCK_SH;
    if (flags & LOCKFILE_FAIL_IMMEDIATELY) operation |= LOCK_NB;
    int result;
    // A signal can interrupt the wait for a lock, so the call is repeated until it gets a real
    // answer.
    do {
        result = ::flock(fd, operation);
    } while (result != 0 && errno == EINTR);
    if (result == 0) return TRUE;
    SetLastError(errno == EWOULDBLOCK ? ERROR_LOCK_VIOLATION : ERROR_ACCESS_DENIED);
    return FALSE;
}

BOOL UnlockFileEx(HANDLE file, DWORD, DWORD, DWORD, LPOVERLAPPED) {
    const int fd = platform::FileDescriptorOf(file);
    if (fd < 0 || ::flock(fd, LOCK_UN) != 0) {
        SetLastError(fd < 0 ? ERROR_INVALID_HANDLE : ERROR_NOT_LOCKED);
        return FALSE;
    }
    return TRUE;
}

namespace platform {

// Compares device and inode; an invalid handle or a missing path gives false.
bool IsFileAtPath(HANDLE file, const std::filesystem::path& path) {
    struct stat held {};
    struct stat named {};
    const int fd = FileDescriptorOf(file);
    if (fd < 0 || ::fstat(fd, &held) != 0 || ::stat(path.c_str(), &named) != 0) return false;
    return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace platform
