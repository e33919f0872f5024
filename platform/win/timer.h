#pragma once

// Timers of the calling thread, on the layer's clock (clock.h). WM_TIMER
// is the lowest-priority message: it is produced only when nothing else
// waits, at most once per period however late the thread is.

#include "platform/win/types.h"

using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

constexpr UINT USER_TIMER_MINIMUM = 0x0000000A;
constexpr UINT USER_TIMER_MAXIMUM = 0x7FFFFFFF;

// With a window, returns the id given (a timer of the same window and id
// is replaced); without one, a new id. 0 on failure (a stale window:
// ERROR_INVALID_WINDOW_HANDLE). Periods are clamped to the limits above.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure);
BOOL KillTimer(HWND window, UINT_PTR id);
