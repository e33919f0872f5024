#pragma once

// A device context over a top-level window's backing surface for one
// window, clipped to a region of the backing surface. When the region is
// not a single rectangle, drawing goes to a copy of the region's bounding
// box that is put back through the exact region when the DC is released,
// so that children and siblings stay untouched.

#include "platform/win/window_node.h"

namespace platform {

// Takes ownership of `clip` (backing-surface pixels). Null when the window
// has no backing surface or the DC can't be made.
HDC OpenPaintSession(const NodePtr& window, cairo_region_t* clip, POINT originOnBacking);
// Puts the drawing back, records the damage and deletes the DC; false for
// a DC that is not a paint session.
bool ClosePaintSession(HDC dc);
bool IsPaintSession(HDC dc);

// A DC over a grab of the whole virtual screen (GetDC(NULL)).
HDC OpenScreenSession();

}  // namespace platform
