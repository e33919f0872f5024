#pragma once

// Version queries. The system reports itself as Windows 10 (10.0, build
// 19045), a 64-bit process on a 64-bit system, so the program takes its
// newest branches. Files carry no version resource here.

#include "platform/win/types.h"

struct OSVERSIONINFOW {
    DWORD dwOSVersionInfoSize = 0;
    DWORD dwMajorVersion = 0;
    DWORD dwMinorVersion = 0;
    DWORD dwBuildNumber = 0;
    DWORD dwPlatformId = 0;
    WCHAR szCSDVersion[128] = {};
};

struct VS_FIXEDFILEINFO {
    DWORD dwSignature = 0;
    DWORD dwStrucVersion = 0;
    DWORD dwFileVersionMS = 0;
    DWORD dwFileVersionLS = 0;
    DWORD dwProductVersionMS = 0;
    DWORD dwProductVersionLS = 0;
    DWORD dwFileFlagsMask = 0;
    DWORD dwFileFlags = 0;
    DWORD dwFileOS = 0;
    DWORD dwFileType = 0;
    DWORD dwFileSubtype = 0;
    DWORD dwFileDateMS = 0;
    DWORD dwFileDateLS = 0;
};

constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

// Fails with ERROR_INSUFFICIENT_BUFFER unless the size field is set.
BOOL GetVersionExW(OSVERSIONINFOW* info);

// Always reports FALSE in *wow64 for a valid process handle.
BOOL IsWow64Process(HANDLE process, BOOL* wow64);

// No file has a version resource: 0 with ERROR_RESOURCE_TYPE_NOT_FOUND
// (ERROR_FILE_NOT_FOUND for a missing file).
DWORD GetFileVersionInfoSizeW(LPCWSTR path, DWORD* handle);
BOOL GetFileVersionInfoW(LPCWSTR path, DWORD handle, DWORD size, LPVOID data);
BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* value, UINT* length);
