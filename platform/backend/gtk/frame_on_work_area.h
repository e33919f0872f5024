#pragma once

// A managed window's client rectangle is the layer's; the window manager
// draws its frame (title bar, borders) around it. A client placed at the
// top edge of a work area would leave that frame above the screen, with no
// title bar to grab: the client is moved in far enough that its frame
// starts inside the work area, and shortened when that pushes it past the
// far edge.

#include "platform/backend/backend.h"

#include <optional>
#include <vector>

namespace platform::gtk {

struct FrameExtents {
    int left = 0, right = 0, top = 0, bottom = 0;
};

// The client rectangle to ask for; `client` itself when its frame already
// starts inside `work`.
RECT KeepFrameOnWorkArea(const RECT& client, const FrameExtents& frame, const RECT& work);

// The work area of the monitor holding most of `rect`; nothing when it
// lies on none.
std::optional<RECT> WorkAreaUnder(const std::vector<MonitorDescription>& monitors, const RECT& rect);

}  // namespace platform::gtk
