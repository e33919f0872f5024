#pragma once

// The caret: one per thread, owned by one window, in that window's client
// coordinates. The layer does not draw it over the window; the owner paints
// it where CaretShapeOf says while it is shown (the edit control does).

#include "platform/win/types.h"

#include <optional>

// Replaces the thread's caret (hidden until ShowCaret). Width or height 0
// takes one pixel and the system caret height. A bitmap is not drawn: only
// its size is kept. FALSE (ERROR_INVALID_WINDOW_HANDLE) for a stale window.
BOOL CreateCaret(HWND window, HBITMAP bitmap, int width, int height);
// FALSE (ERROR_ACCESS_DENIED) when the thread has no caret.
BOOL DestroyCaret();
BOOL SetCaretPos(int x, int y);
// FALSE when the thread has no caret or its window is gone.
BOOL GetCaretPos(LPPOINT point);
// Counted as on Windows: each HideCaret needs one ShowCaret. A null window
// means the caret's own; another window fails (ERROR_ACCESS_DENIED).
BOOL ShowCaret(HWND window);
BOOL HideCaret(HWND window);
UINT GetCaretBlinkTime();

namespace platform {

struct CaretShape {
    RECT rect;  // client coordinates of the owner
};

// The caret to paint in the window, when the window owns the thread's
// caret and it is shown.
std::optional<CaretShape> CaretShapeOf(HWND window);

}  // namespace platform
