/*
 * Joins monitor rectangles into one bounding rectangle and looks up the one under a point.
 */
#include "capture/monitors.h"

#include "platform/win/window_rect.h"

namespace Screenshot {

RECT GetUnionRect(const MonitorList& monitors) {
    RECT result{0, 0, 0, 0};
    for (const RECT& monitor : monitors) {
        RECT grown;
        // UnionRect ignores empty rectangles, so the zero start does not pull in the origin:
        // (1920, 0, 3840, 1080) alone stays as it is.
        UnionRect(&grown, &result, &monitor);
        result = grown;
    }
    return result;
}

bool FindMonitorContaining(const MonitorList& monitors, POINT point, RECT& monitor) {
    for (const RECT& candidate : monitors) {
        if (!PtInRect(&candidate, point)) continue;
        monitor = candidate;
        return true;
    }
    return false;
}

}  // namespace Screenshot
