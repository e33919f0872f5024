#pragma once

// Files. Share modes are accepted and not enforced (Linux has no
// mandatory sharing). Attributes map onto the mode bits: READONLY is a file
// without write permission, DIRECTORY a folder; HIDDEN is reported for
// names that begin with "." and is otherwise accepted and not kept.
// Every descriptor is opened close-on-exec.

#include "platform/win/handle.h"
#include "platform/win/types.h"

#include <filesystem>
#include <string_view>

union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    };
    LONGLONG QuadPart;
};
using PLARGE_INTEGER = LARGE_INTEGER*;

union ULARGE_INTEGER {
    struct {
        DWORD LowPart;
        DWORD HighPart;
    };
    ULONGLONG QuadPart;
};

struct OVERLAPPED {
    ULONG_PTR Internal = 0;
    ULONG_PTR InternalHigh = 0;
    DWORD Offset = 0;
    DWORD OffsetHigh = 0;
    HANDLE hEvent = nullptr;
};
using LPOVERLAPPED = OVERLAPPED*;

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD FILE_SHARE_READ = 0x00000001;
constexpr DWORD FILE_SHARE_WRITE = 0x00000002;
constexpr DWORD FILE_SHARE_DELETE = 0x00000004;

constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x00000001;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x00000002;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x00000004;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x00000020;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
constexpr DWORD FILE_ATTRIBUTE_TEMPORARY = 0x00000100;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x00000001;
constexpr DWORD MOVEFILE_COPY_ALLOWED = 0x00000002;

// Fails with ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND for a missing
// file, ERROR_FILE_EXISTS for CREATE_NEW on an existing one, and
// ERROR_ACCESS_DENIED for a folder. CREATE_ALWAYS and OPEN_ALWAYS on an
// existing file succeed with the last error ERROR_ALREADY_EXISTS.
HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                   DWORD flagsAndAttributes, HANDLE templateFile);
// Synchronous only: an OVERLAPPED fails with ERROR_INVALID_PARAMETER.
// Reads until `size` bytes or the end of the file.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD size, DWORD* read, LPOVERLAPPED overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD size, DWORD* written, LPOVERLAPPED overlapped);
BOOL GetFileSizeEx(HANDLE file, PLARGE_INTEGER size);

DWORD GetFileAttributesW(LPCWSTR path);
BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes);

// With failIfExists the target is created exclusively: an existing target
// fails with ERROR_FILE_EXISTS and is never touched. Without it the copy is
// written beside the target and renamed over it. Copying a file onto itself
// fails with ERROR_SHARING_VIOLATION.
BOOL CopyFileW(LPCWSTR source, LPCWSTR target, BOOL failIfExists);
// Without MOVEFILE_REPLACE_EXISTING an existing target fails with
// ERROR_ALREADY_EXISTS and is never replaced, also across file systems
// (MOVEFILE_COPY_ALLOWED: exclusive copy, then the source is deleted).
BOOL MoveFileExW(LPCWSTR source, LPCWSTR target, DWORD flags);
// A read-only file is not deleted (ERROR_ACCESS_DENIED), as on Windows.
BOOL DeleteFileW(LPCWSTR path);

namespace platform {

// The descriptor behind a file handle, or -1 with ERROR_INVALID_HANDLE.
int FileDescriptorOf(HANDLE file);

// True for an absolute path to a regular file that the user may execute.
bool IsExecutableFile(std::wstring_view path);

}  // namespace platform
