#pragma once

// The window map of a running overlay: rebuilt only when the window list
// it was made from changed, since the pointer moves far more often than
// windows do. What it answers for a point is exactly what a fresh map of
// the same list answers.

#include "capture/window_rect_map.h"

#include <vector>

namespace Screenshot {

class WindowRectMapCache {
public:
    // Rebuilds the map from `windows` (top first) on `screen` unless both
    // equal what the map was built from; true when it was rebuilt.
    bool Update(const std::vector<WindowRect>& windows, const ScreenRectangle& screen);
    void Clear();

    const WindowRectMap& Map() const { return map_; }
    // The first window in handle order with a piece that contains the
    // point (edges included), or null.
    const WindowRectMap::value_type* Find(std::int32_t x, std::int32_t y) const;

private:
    WindowRectMap map_;
    std::vector<WindowRect> windows_;
    ScreenRectangle screen_;
    bool built_ = false;
};

}  // namespace Screenshot
