/*
 * Translates errno values into Windows error codes through one switch, and offers a shortcut that
 * stores the translation of the current errno as the last error. Several errno values share a
 * code, so the mapping can't be reversed.
 */
#include "platform/win/errno_map.h"

#include "platform/win/error.h"

#include <cerrno>

namespace platform {

DWORD ErrorFromErrno(int error) {
    switch (error) {
        case 0: return ERROR_SUCCESS;
        case ENOENT: return ERROR_FILE_NOT_FOUND;
        case ENOTDIR: return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR: return ERROR_ACCESS_DENIED;
        case EEXIST: return ERROR_FILE_EXISTS;
        case ENOSPC:
        case EDQUOT: return ERROR_DISK_FULL;
        case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
        case EXDEV: return ERROR_NOT_SAME_DEVICE;
        case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
        case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
        case EBADF: return ERROR_INVALID_HANDLE;
        case EINVAL: return ERROR_INVALID_PARAMETER;
        case EFBIG: return ERROR_FILE_TOO_LARGE;
        case EPIPE: return ERROR_BROKEN_PIPE;
        case EBUSY:
        case ETXTBSY: return ERROR_SHARING_VIOLATION;
        case ENOEXEC: return ERROR_BAD_EXE_FORMAT;
        case ELOOP: return ERROR_CANT_ACCESS_FILE;
        // An errno value without a case still has to yield a failure code, so it is reported as
        // denied access.
        default: return ERROR_ACCESS_DENIED;
    }
}

// Call it straight after the failed call, since errno is read here and another library call in
// between may change it.
BOOL FailFromErrno() {
    SetLastError(ErrorFromErrno(errno));
    return FALSE;
}

}  // namespace platform
