#pragma once

// Rectangles of single windows as the user sees them: the visible frame
// (without the invisible borders and shadow the window manager adds) and
// the placement-aware rectangle of a window that is shown.

#include "capture/screen_rectangle.h"
#include "platform/win/types.h"

namespace Screenshot {

// The window rectangle, replaced by the frame bounds when the system knows
// them. Returns the frame query's result code (0 when it is not offered);
// the rectangle is the window rectangle whatever it returns.
HRESULT GetWindowFrameRect(HWND window, RECT& rect);
// Shown normally: its frame; maximised: its monitor's work area; false for
// any other state (minimised, hidden, no such window).
bool GetVisibleWindowRect(HWND window, RECT& rect);
// The window's frame equals the desktop's.
bool IsDesktopSized(HWND window);
bool IsNotShownNormal(HWND window);
ScreenRectangle ScreenRectangleFromWindow(HWND window);
// False when the frame has no positive width or height.
bool GetWindowFrameRectChecked(HWND window, ScreenRectangle& rect);

}  // namespace Screenshot
