#include "capture/window_rect_map.h"

namespace Screenshot {
namespace {

// Takes `window` away from every still-uncovered rectangle: what it
// covers becomes its pieces, the rest stays uncovered.
std::vector<ScreenRectangle> TakeCovered(const ScreenRectangle& window, std::vector<ScreenRectangle>& uncovered) {
    std::vector<ScreenRectangle> covered;
    std::vector<ScreenRectangle> remaining;
    std::vector<ScreenRectangle> rest;
    ScreenRectangle overlap;
    for (const auto& area : uncovered) {
        area.Subtract(window, rest, overlap);
        if (overlap.IsNonZero()) covered.push_back(overlap);
        remaining.insert(remaining.end(), rest.begin(), rest.end());
    }
    uncovered = std::move(remaining);
    return covered;
}

}  // namespace

WindowPiecesList ComputeVisibleWindowPieces(const std::vector<WindowRect>& windows, const ScreenRectangle& screen) {
    WindowPiecesList result;
    std::vector<ScreenRectangle> uncovered{screen};
    for (const auto& window : windows) {
        if (uncovered.empty()) break;  // everything further down is hidden
        auto pieces = TakeCovered(window.rect, uncovered);
        if (pieces.empty()) continue;
        MergePieces(pieces);
        result.push_back({window.window, std::move(pieces)});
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
