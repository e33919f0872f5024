#pragma once

// Unhandled exceptions in the shape the program knows. Here they are the
// fatal signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT): the record's
// code is the signal number, its flags the signal's si_code and its
// address the faulting address; the context is the signal's own.
//
// A filter runs inside a signal handler, on an alternate stack: it may do
// only async-signal-safe work (no allocation, no locks of the standard
// library, no stdio).

#include "platform/win/types.h"

#include <ucontext.h>

constexpr long EXCEPTION_EXECUTE_HANDLER = 1;
constexpr long EXCEPTION_CONTINUE_SEARCH = 0;
constexpr DWORD EXCEPTION_MAXIMUM_PARAMETERS = 15;

struct EXCEPTION_RECORD {
    DWORD ExceptionCode = 0;
    DWORD ExceptionFlags = 0;
    EXCEPTION_RECORD* ExceptionRecord = nullptr;
    LPVOID ExceptionAddress = nullptr;
    DWORD NumberParameters = 0;
    ULONG_PTR ExceptionInformation[EXCEPTION_MAXIMUM_PARAMETERS] = {};
};
using PEXCEPTION_RECORD = EXCEPTION_RECORD*;

using CONTEXT = ucontext_t;
using PCONTEXT = CONTEXT*;

struct EXCEPTION_POINTERS {
    PEXCEPTION_RECORD ExceptionRecord = nullptr;
    PCONTEXT ContextRecord = nullptr;
};
using PEXCEPTION_POINTERS = EXCEPTION_POINTERS*;

using LPTOP_LEVEL_EXCEPTION_FILTER = long (*)(EXCEPTION_POINTERS*);

// Installs the filter for the fatal signals of the process, with an
// alternate signal stack for the calling thread, and answers the filter
// installed before. After the filter the signal takes its earlier course
// (the handler that was there before, else the default: the process ends).
// A second fault while the filter runs abandons it. Null removes the filter
// and gives the signals back their earlier handlers.
LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter);

namespace platform {

// Called on a second fault inside a filter, before the process ends, so
// that work in progress can be cleaned up (async-signal-safe).
using AbandonedFilterCleanup = void (*)();
void SetAbandonedFilterCleanup(AbandonedFilterCleanup cleanup);

}  // namespace platform
