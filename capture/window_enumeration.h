#pragma once

// The visible top-level windows of the desktop, ours and other programs',
// in z-order, and the window map built from them.

#include "capture/window_rect_map.h"

#include <vector>

namespace Screenshot {

// Visible windows top first, without the start button and `excluded`.
std::vector<HWND> CollectTopLevelWindows(HWND excluded);
// Their visible rectangles cut to the virtual screen; windows without one
// or with nothing on the screen are left out.
std::vector<WindowRect> EnumTopLevelWindowRects(HWND excluded);
WindowPiecesList ComputeVisibleWindowPieces(HWND excluded);
void BuildWindowRectMap(WindowRectMap& map, HWND excluded);
// The window whose visible part holds the screen point, or none.
HWND WindowFromScreenPoint(std::int32_t x, std::int32_t y, HWND excluded);

}  // namespace Screenshot
