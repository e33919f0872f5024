#include "platform/win/paint_session.h"

// Device contexts come from the GDI layer; until it is linked in, painting
// validates and notifies without a device context.

namespace platform {

HDC OpenPaintSession(const NodePtr&, cairo_region_t* clip, POINT) {
    if (clip) cairo_region_destroy(clip);
    return nullptr;
}

bool ClosePaintSession(HDC) { return false; }

bool IsPaintSession(HDC) { return false; }

HDC OpenScreenSession() { return nullptr; }

LRESULT EraseWithClassBrush(HWND, HDC) { return 0; }

}  // namespace platform
