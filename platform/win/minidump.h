#pragma once

// Minidumps of this process, in the file format that debuggers read
// (lldb, gdb with a converter, crash-report tools): system information,
// the threads with their registers and stacks, the loaded objects with
// their build ids, the stacks as memory, the exception, and the process's
// maps and status. x86-64 only; elsewhere nothing is written.

#include "platform/win/exception.h"

namespace platform {

// Reserves every buffer a dump needs and reads what can be known before a
// crash, so that writing a dump allocates nothing and takes no lock.
// Idempotent; false when the memory can't be had or on another CPU.
[[nodiscard]] bool PrepareMiniDumpWriter();

// Writes the dump of the calling thread's process to `path` (UTF-8): the
// file is written under a temporary name beside it and renamed when
// complete, so a failure (no folder, a read-only folder, a full disk)
// leaves no file. The exception's context is the crashing thread's; with
// no exception the caller's own registers are taken. Async-signal-safe
// once prepared; false when not prepared or when anything failed.
[[nodiscard]] bool WriteMiniDumpFile(const char* path, const EXCEPTION_POINTERS* exception);

}  // namespace platform
