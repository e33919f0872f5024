/*
 * Answers version queries with fixed values. The file queries look at the disk only to choose
 * between two error codes, then fail.
 */
#include "platform/win/version.h"

#include "platform/win/error.h"
#include "platform/win/handle.h"
#include "platform/win/shell.h"

BOOL GetVersionExW(OSVERSIONINFOW* info) {
    // A larger size passes too, so a longer structure that begins with these fields is accepted;
    // the extra part stays unwritten.
    if (!info || info->dwOSVersionInfoSize < sizeof(OSVERSIONINFOW)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    info->dwMajorVersion = 10;
    info->dwMinorVersion = 0;
    info->dwBuildNumber = 19045;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    info->szCSDVersion[0] = 0;
    return TRUE;
}

BOOL IsWow64Process(HANDLE process, BOOL* wow64) {
    if (!wow64 || (process != GetCurrentProcess() && !platform::LookupHandle(process))) {
        // A null result pointer decides the error first: with a bad handle as well, the caller
        // still sees ERROR_INVALID_PARAMETER.
        SetLastError(wow64 ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *wow64 = FALSE;
    return TRUE;
}

DWORD GetFileVersionInfoSizeW(LPCWSTR path, DWORD* handle) {
    if (handle) *handle = 0;
    SetLastError(path && PathFileExistsW(path) ? ERROR_RESOURCE_TYPE_NOT_FOUND : ERROR_FILE_NOT_FOUND);
    return 0;
}

BOOL GetFileVersionInfoW(LPCWSTR path, DWORD, DWORD, LPVOID) {
    SetLastError(path && PathFileExistsW(path) ? ERROR_RESOURCE_TYPE_NOT_FOUND : ERROR_FILE_NOT_FOUND);
    return FALSE;
}

BOOL VerQueryValueW(LPCVOID, LPCWSTR, LPVOID* value, UINT* length) {
    if (value) *value = nullptr;
    if (length) *length = 0;
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return FALSE;
}
