#include "platform/wtl/scroll_window.h"

#include <vector>

namespace platform {

void ScrollClientArea(HWND window, int dx, int dy, bool moveChildren, bool erase) {
    if (!IsWindow(window)) return;
    if (moveChildren) {
        std::vector<HWND> children;
        for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            children.push_back(child);
        for (HWND child : children) {
            RECT r{};
            GetWindowRect(child, &r);
            MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
            SetWindowPos(child, nullptr, r.left + dx, r.top + dy, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    // The whole client area is drawn again: cheaper to reason about than
    // moving pixels, and DoPaint draws from the model anyway.
    InvalidateRect(window, nullptr, erase ? TRUE : FALSE);
}

}  // namespace platform
