#pragma once

// The object behind an HCURSOR / HICON: a system shape or an ARGB picture
// with its hot spot. Icons loaded from resources are made with
// CreateIconFromSurface, so one table serves cursors and icons.

#include "platform/backend/backend.h"
#include "platform/win/types.h"

#include <cairo.h>

#include <memory>

namespace platform {

struct CursorObject {
    CursorShape shape = CursorShape::Arrow;
    cairo_surface_t* pixels = nullptr;  // owned; ARGB32, premultiplied
    POINT hotSpot;
    bool isIcon = false;
    bool shared = false;  // system cursors survive DestroyCursor
    ~CursorObject();
    CursorImage Image() const { return CursorImage{shape, pixels, hotSpot}; }
};

// Takes a reference to `argb`. Null for a null or failed surface.
HICON CreateIconFromSurface(cairo_surface_t* argb, POINT hotSpot, bool icon);
std::shared_ptr<CursorObject> LookupCursor(HICON handle);

// The native window the pointer is over, which shows SetCursor's cursor.
void SetCursorWindow(NativeWindowId window);

}  // namespace platform
