#pragma once

// Threads. A thread handle is signalled when its thread has ended; the
// thread's object lives while a handle or the thread itself refers to it.
// An exception that leaves a thread procedure ends the process, as an
// unhandled exception does on Windows.

#include "platform/win/handle.h"
#include "platform/win/types.h"

#include <cstdint>

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID);

constexpr DWORD STILL_ACTIVE = 259;
constexpr DWORD CREATE_SUSPENDED = 0x00000004;

// The kernel's thread id; never 0.
DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();

// Suspended creation is not offered: CREATE_SUSPENDED fails with ERROR_NOT_SUPPORTED.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES security, SIZE_T stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD flags, DWORD* threadId);
// The C runtime's form; 0 on failure.
std::uintptr_t _beginthreadex(void* security, unsigned stackSize, unsigned (*start)(void*), void* argument,
                              unsigned flags, unsigned* threadId);
// Ends the calling thread (started by one of the calls above) with `code`,
// unwinding its stack.
[[noreturn]] void _endthreadex(unsigned code);

BOOL GetExitCodeThread(HANDLE thread, DWORD* code);
