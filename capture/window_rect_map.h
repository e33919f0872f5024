#pragma once

// The visible parts of the top-level windows: which window lies where on
// the screen once the windows above it are taken away.

#include "capture/screen_rectangle.h"
#include "platform/win/types.h"

#include <map>
#include <optional>
#include <vector>

namespace Screenshot {

// One window of the z-ordered list with its on-screen rectangle.
struct WindowRect {
    HWND window = nullptr;
    ScreenRectangle rect;
};

// One window with the parts of it that no window above covers.
struct WindowPieces {
    HWND window = nullptr;
    std::vector<ScreenRectangle> pieces;
};

// Top-most window first.
using WindowPiecesList = std::vector<WindowPieces>;

// Ordered by handle value, not by z-order.
using WindowRectMap = std::map<HWND, std::vector<ScreenRectangle>>;

// Joins neighbouring pieces in place until no two can be joined: pieces of
// one width stacked on one left edge, or else pieces of one height side by
// side on one top edge.
void MergePieces(std::vector<ScreenRectangle>& pieces);

// Gives every window of `windows` (top first) the parts of its rectangle
// inside `screen` that no earlier window covers; windows with nothing
// visible are left out. Stops once the whole screen is covered.
WindowPiecesList ComputeVisibleWindowPieces(const std::vector<WindowRect>& windows, const ScreenRectangle& screen);

// Clears the map and files each window's pieces under its handle.
void BuildWindowRectMap(WindowRectMap& map, const WindowPiecesList& pieces);

// The first window in handle order with a piece that contains the point
// (edges included); none when no piece does.
HWND FindWindowAtPoint(const WindowRectMap& map, std::int32_t x, std::int32_t y);

// The same with a copy of that window's pieces.
std::optional<WindowPieces> FindWindowInMap(const WindowRectMap& map, std::int32_t x, std::int32_t y);

// True when any rectangle of the list intersects `rect` (touching edges do
// not count).
bool AnyRectIntersects(const std::vector<ScreenRectangle>& list, const ScreenRectangle& rect);

}  // namespace Screenshot
