/*
 * Keeps the last window list and screen beside the map built from them, and rebuilds the map when
 * either differs. Lookups read the stored map alone, so they reflect the latest Update and find
 * nothing before the first one or after Clear.
 */
#include "capture/window_rect_map_cache.h"

#include <algorithm>

namespace Screenshot {
namespace {

// Order counts: the same windows in another z-order compare unequal, since coverage depends on it.
bool SameList(const std::vector<WindowRect>& a, const std::vector<WindowRect>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const WindowRect& x, const WindowRect& y) {
        return x.window == y.window && x.rect == y.rect;
    });
}

}  // namespace

bool WindowRectMapCache::Update(const std::vector<WindowRect>& windows, const ScreenRectangle& screen) {
    if (built_ && screen == screen_ && SameList(windows, windows_)) return false;
    BuildWindowRectMap(map_, ComputeVisibleWindowPieces(windows, screen));
    windows_ = windows;
    screen_ = screen;
    built_ = true;
    return true;
}

void WindowRectMapCache::Clear() {
    map_.clear();
    windows_.clear();
    screen_.Clear();
    built_ = false;
}

const WindowRectMap::value_type* WindowRectMapCache::Find(std::int32_t x, std::int32_t y) const {
    for (const auto& entry : map_) {
        for (const auto& piece : entry.second) {
            // The pointer refers into map_, so it must not be kept across a rebuild or Clear.
            if (piece.Contains(x, y)) return &entry;
        }
    }
    return nullptr;
}

}  // namespace Screenshot
