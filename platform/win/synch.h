#pragma once

// Events, mutexes, critical sections and the wait functions.
//
// A named mutex is shared between processes: its ownership is an flock on
// a lock file in $XDG_RUNTIME_DIR (else the private temporary folder),
// and every process with an open handle holds a shared lock on a second
// file, which is how CreateMutexW learns that the mutex already exists
// (ERROR_ALREADY_EXISTS). The files are never deleted, so two processes
// never lock different files under one name. Within a process a name
// refers to one mutex, recursive for its owning thread. Event names are
// known within the process only.
//
// Time-outs run on the injectable clock: under a virtual clock a finite
// wait that can't be satisfied at once advances the clock by its time-out
// and returns WAIT_TIMEOUT without blocking (see platform/win/waitable.h);
// to wait for another thread's signal there, wait INFINITE.

#include "platform/win/handle.h"
#include "platform/win/types.h"

constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0x00000000;
constexpr DWORD WAIT_ABANDONED = 0x00000080;
constexpr DWORD WAIT_TIMEOUT = 0x00000102;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES security, BOOL manualReset, BOOL initialState, LPCWSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

// Null with the last error set when the lock files cannot be made.
HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES security, BOOL initialOwner, LPCWSTR name);
// ERROR_NOT_OWNER unless the calling thread owns the mutex.
BOOL ReleaseMutex(HANDLE mutex);

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);

// A recursive lock. Leaving a section that the thread does not hold does nothing.
struct CRITICAL_SECTION {
    void* Implementation = nullptr;
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
BOOL InitializeCriticalSectionEx(LPCRITICAL_SECTION section, DWORD spinCount, DWORD flags);
void EnterCriticalSection(LPCRITICAL_SECTION section);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);
