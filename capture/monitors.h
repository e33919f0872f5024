#pragma once

// The monitors as capture sees them: rectangles in virtual-screen
// coordinates (physical pixels), in the order the system reports them.

#include "platform/win/types.h"

#include <vector>

namespace Screenshot {

using MonitorList = std::vector<RECT>;

// Empty when there is no monitor.
MonitorList GetMonitorRects();
// The smallest rectangle around all monitors; (0, 0, 0, 0) for none.
RECT GetUnionRect(const MonitorList& monitors);
// From the system metrics of the virtual screen.
RECT GetVirtualScreenRect();
// The first monitor that contains the point (right and bottom edges
// excluded); false when none does.
bool FindMonitorContaining(const MonitorList& monitors, POINT point, RECT& monitor);

}  // namespace Screenshot
