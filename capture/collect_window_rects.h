#pragma once

// The rectangles of the windows under a capture, handed to the editor as
// snapping targets: per visible top-level window from the top, the child
// windows that show, then the window itself.

#include "capture/screen_rectangle.h"
#include "capture/window_rect_map.h"

#include <functional>
#include <vector>

namespace Screenshot {

// Visible descendants of the window in breadth-first order by depth, each
// by its frame; children of hidden parents and empty frames are left out.
std::vector<ScreenRectangle> EnumChildWindowRects(HWND window);

std::vector<ScreenRectangle> CollectWindowRects(HWND excluded);

// The list from given window pieces: `children` and `own` give a window's
// child rectangles and its own rectangle.
std::vector<ScreenRectangle> CollectWindowRects(const WindowPiecesList& pieces,
                                                const std::function<std::vector<ScreenRectangle>(HWND)>& children,
                                                const std::function<ScreenRectangle(HWND)>& own);

}  // namespace Screenshot
