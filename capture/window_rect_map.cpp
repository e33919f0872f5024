/*
 * Works out which parts of each window are visible and finds the window at a point. It starts with
 * the whole screen uncovered and goes through the windows from the top down; each takes its share
 * of what is still uncovered, so pieces of different windows never overlap. The map then groups
 * the pieces by window, and lookups simply test them. The input must be ordered top first, or
 * hidden windows would claim area.
 */
#include "capture/window_rect_map.h"

#include <algorithm>

namespace Screenshot {
namespace {

bool HasArea(const ScreenRectangle& r) { return r.GetWidth() > 0 && r.GetHeight() > 0; }

// True only when both rectangles have area and don't meet. An empty one counts as not missed, so
// it is left to Subtract to decide.
bool Misses(const ScreenRectangle& window, bool windowHasArea, const ScreenRectangle& area) {
    return windowHasArea && HasArea(area) && !area.Intersects(window);
}

// Takes `window` away from every still-uncovered rectangle, in order: what
// it covers becomes its pieces, the rest stays uncovered in its place.
// Only the stretch from the first to the last rectangle it touches is
// written anew; the rectangles after it just move up or down together.
void TakeCovered(const ScreenRectangle& window, std::vector<ScreenRectangle>& uncovered,
                 std::vector<ScreenRectangle>& stretch, std::vector<ScreenRectangle>& rest,
                 std::vector<ScreenRectangle>& covered) {
    covered.clear();
    const bool windowHasArea = HasArea(window);
    std::size_t first = 0;
    while (first < uncovered.size() && Misses(window, windowHasArea, uncovered[first])) ++first;
    if (first == uncovered.size()) return;
    // uncovered[first] is already known to be touched, so the scan from the back stops there at
    // the latest and the stretch holds at least one rectangle.
    std::size_t end = uncovered.size();
    while (end > first + 1 && Misses(window, windowHasArea, uncovered[end - 1])) --end;
    stretch.clear();
    ScreenRectangle overlap;
    for (std::size_t i = first; i < end; ++i) {
        const ScreenRectangle& area = uncovered[i];
        if (Misses(window, windowHasArea, area)) {
            // An untouched rectangle inside the stretch is carried over in its place, which keeps
            // the order.
            stretch.push_back(area);
            continue;
        }
        area.Subtract(window, rest, overlap);
        if (overlap.IsNonZero()) covered.push_back(overlap);
        stretch.insert(stretch.end(), rest.begin(), rest.end());
    }
    const auto at = uncovered.begin() + static_cast<std::ptrdiff_t>(first);
    const std::size_t old = end - first;
    // Old places are overwritten first, then the difference is inserted or erased. Three
    // rectangles that become five mean three copies and two insertions; three that become one mean
    // one copy and two erasures.
    if (stretch.size() >= old) {
        std::copy(stretch.begin(), stretch.begin() + static_cast<std::ptrdiff_t>(old), at);
        uncovered.insert(at + static_cast<std::ptrdiff_t>(old), stretch.begin() + static_cast<std::ptrdiff_t>(old),
                         stretch.end());
    } else {
        std::copy(stretch.begin(), stretch.end(), at);
        uncovered.erase(at + static_cast<std::ptrdiff_t>(stretch.size()), at + static_cast<std::ptrdiff_t>(old));
    }
}

}  // namespace

// On a 100 x 100 screen, a top window over the left half takes that half, a full-size window below
// it gets only the right half, and a third is never looked at. Windows with nothing visible get no
// entry. The scratch vectors are declared outside the loop so their memory is reused.
WindowPiecesList ComputeVisibleWindowPieces(const std::vector<WindowRect>& windows, const ScreenRectangle& screen) {
    WindowPiecesList result;
    std::vector<ScreenRectangle> uncovered{screen};
    std::vector<ScreenRectangle> stretch;
    std::vector<ScreenRectangle> rest;
    std::vector<ScreenRectangle> pieces;
    for (const auto& window : windows) {
        if (uncovered.empty()) break;  // everything further down is hidden
        TakeCovered(window.rect, uncovered, stretch, rest, pieces);
        if (pieces.empty()) continue;
        MergePieces(pieces);
        result.push_back({window.window, pieces});
    }
    return result;
}

void BuildWindowRectMap(WindowRectMap& map, const WindowPiecesList& pieces) {
    map.clear();
    for (const auto& entry : pieces) {
        // Appends rather than assigns, so a window listed twice keeps the pieces of both entries.
        auto& target = map[entry.window];
        target.insert(target.end(), entry.pieces.begin(), entry.pieces.end());
    }
}

// A linear search. With pieces that don't overlap, at most one window can match, so the map's
// order doesn't affect the answer. The result holds copies and stays valid after the map is
// rebuilt.
std::optional<WindowPieces> FindWindowInMap(const WindowRectMap& map, std::int32_t x, std::int32_t y) {
    for (const auto& [window, pieces] : map) {
        for (const auto& piece : pieces) {
            if (piece.Contains(x, y)) return WindowPieces{window, pieces};
        }
    }
    return std::nullopt;
}

HWND FindWindowAtPoint(const WindowRectMap& map, std::int32_t x, std::int32_t y) {
    const auto found = FindWindowInMap(map, x, y);
    return found ? found->window : nullptr;
}

bool AnyRectIntersects(const std::vector<ScreenRectangle>& list, const ScreenRectangle& rect) {
    for (const auto& item : list) {
        if (item.Intersects(rect)) return true;
    }
    return false;
}

}  // namespace Screenshot
