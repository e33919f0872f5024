#pragma once

// Starting programs. CreateProcessW splits its command line by the Windows
// rules (platform/win/command_line.h) into an argument vector and starts
// the program with posix_spawn: no shell ever reads the line, and the new
// process inherits no descriptor beyond standard input, output and error,
// whatever bInheritHandles says. Without an application name the first
// argument names the program; a name without "/" is looked up in PATH.

#include "platform/win/handle.h"
#include "platform/win/types.h"

struct STARTUPINFOW {
    DWORD cb = 0;
    LPWSTR lpReserved = nullptr;
    LPWSTR lpDesktop = nullptr;
    LPWSTR lpTitle = nullptr;
    DWORD dwX = 0;
    DWORD dwY = 0;
    DWORD dwXSize = 0;
    DWORD dwYSize = 0;
    DWORD dwXCountChars = 0;
    DWORD dwYCountChars = 0;
    DWORD dwFillAttribute = 0;
    DWORD dwFlags = 0;
    WORD wShowWindow = 0;
    WORD cbReserved2 = 0;
    BYTE* lpReserved2 = nullptr;
    HANDLE hStdInput = nullptr;
    HANDLE hStdOutput = nullptr;
    HANDLE hStdError = nullptr;
};
using LPSTARTUPINFOW = STARTUPINFOW*;

struct PROCESS_INFORMATION {
    HANDLE hProcess = nullptr;
    HANDLE hThread = nullptr;
    DWORD dwProcessId = 0;
    DWORD dwThreadId = 0;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;

constexpr DWORD CREATE_UNICODE_ENVIRONMENT = 0x00000400;

// On success both handles in *information are signalled when the process
// ends. Fails with ERROR_FILE_NOT_FOUND for a missing program,
// ERROR_ACCESS_DENIED for one that may not run, ERROR_NOT_SUPPORTED for
// CREATE_SUSPENDED. An environment block is "NAME=value" texts, each ended
// by a NUL and the block by a second NUL, wide with CREATE_UNICODE_ENVIRONMENT.
BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                    LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                    LPVOID environment, LPCWSTR currentDirectory, LPSTARTUPINFOW startupInfo,
                    LPPROCESS_INFORMATION information);

// STILL_ACTIVE while it runs; a process ended by a signal reports 128 + the signal.
BOOL GetExitCodeProcess(HANDLE process, DWORD* code);
