#pragma once

// The Windows error code for a C library failure.

#include "platform/win/types.h"

namespace platform {

DWORD ErrorFromErrno(int error);
// Sets the thread's last error from errno and returns FALSE, for early exits.
BOOL FailFromErrno();

}  // namespace platform
