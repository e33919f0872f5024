#pragma once

// Translating key messages through an accelerator table (loaded from the
// program's resources, see resource.h) into WM_COMMAND.

#include "platform/win/resource.h"
#include "platform/win/types.h"

#include <optional>

struct MSG;

// For a key (or character) message that matches an entry, sends WM_COMMAND
// (high word 1) to the window and returns non-zero. Virtual-key entries
// match WM_KEYDOWN and WM_SYSKEYDOWN with exactly their Shift, Ctrl and
// Alt; character entries match WM_CHAR, and WM_SYSCHAR with FALT. 0 for a
// stale window (ERROR_INVALID_WINDOW_HANDLE) or table
// (ERROR_INVALID_ACCEL_HANDLE).
int TranslateAcceleratorW(HWND window, HACCEL table, MSG* message);

namespace platform {
// The command of the first entry that matches the message, as
// TranslateAcceleratorW would send it; nothing for no match or a stale table.
std::optional<WORD> FindAcceleratorCommand(HACCEL table, const MSG& message);
}  // namespace platform
