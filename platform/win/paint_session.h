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

// A DC over the whole virtual screen (GetDC(NULL)). It answers density and
// caps queries at once; the screen is grabbed only when a blit first reads
// from it, so a density query never costs a grab.
HDC OpenScreenSession();

class DeviceContextObject;
// Grabs the screen into a screen DC that has not been grabbed yet (the
// first blit from it); nothing for any other DC.
void EnsureScreenPixels(DeviceContextObject& dc);

}  // namespace platform
