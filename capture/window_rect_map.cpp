#include "capture/window_rect_map.h"

namespace Screenshot {
namespace {

bool HasArea(const ScreenRectangle& r) { return r.GetWidth() > 0 && r.GetHeight() > 0; }

bool Misses(const ScreenRectangle& window, bool windowHasArea, const ScreenRectangle& area) {
    return windowHasArea && HasArea(area) && !area.Intersects(window);
}

// Takes `window` away from every still-uncovered rectangle, in order: what
// it covers becomes its pieces, the rest stays uncovered in its place.
// Rectangles it misses stay as they are; the list is only rebuilt from
// the first one it touches.
void TakeCovered(const ScreenRectangle& window, std::vector<ScreenRectangle>& uncovered,
                 std::vector<ScreenRectangle>& tail, std::vector<ScreenRectangle>& covered) {
    covered.clear();
    const bool windowHasArea = HasArea(window);
    std::size_t first = 0;
    while (first < uncovered.size() && Misses(window, windowHasArea, uncovered[first])) ++first;
    if (first == uncovered.size()) return;
    tail.clear();
    std::vector<ScreenRectangle> rest;
    ScreenRectangle overlap;
    for (std::size_t i = first; i < uncovered.size(); ++i) {
        const ScreenRectangle& area = uncovered[i];
        if (Misses(window, windowHasArea, area)) {
            tail.push_back(area);
            continue;
        }
        area.Subtract(window, rest, overlap);
        if (overlap.IsNonZero()) covered.push_back(overlap);
        tail.insert(tail.end(), rest.begin(), rest.end());
    }
    uncovered.resize(first);
    uncovered.insert(uncovered.end(), tail.begin(), tail.end());
}

}  // namespace

WindowPiecesList ComputeVisibleWindowPieces(const std::vector<WindowRect>& windows, const ScreenRectangle& screen) {
    WindowPiecesList result;
    std::vector<ScreenRectangle> uncovered{screen};
    std::vector<ScreenRectangle> tail;
    std::vector<ScreenRectangle> pieces;
    for (const auto& window : windows) {
        if (uncovered.empty()) break;  // everything further down is hidden
        TakeCovered(window.rect, uncovered, tail, pieces);
        if (pieces.empty()) continue;
        MergePieces(pieces);
        result.push_back({window.window, pieces});
    }
    return result;
}

void BuildWindowRectMap(WindowRectMap& map, const WindowPiecesList& pieces) {
    map.clear();
    for (const auto& entry : pieces) {
        auto& target = map[entry.window];
        target.insert(target.end(), entry.pieces.begin(), entry.pieces.end());
    }
}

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
