#include "capture/monitors.h"

#include "platform/win/monitor.h"
#include "platform/win/system_metrics.h"
#include "platform/win/window.h"

namespace Screenshot {
namespace {

BOOL CALLBACK AppendMonitor(HMONITOR, HDC, LPRECT rect, LPARAM data) {
    if (rect) reinterpret_cast<MonitorList*>(data)->push_back(*rect);
    return TRUE;
}

}  // namespace

MonitorList GetMonitorRects() {
    MonitorList monitors;
    // Without a DC the rectangles are in virtual-screen coordinates, as with
    // the screen's DC, and no grab of the screen is made just to list them.
    EnumDisplayMonitors(nullptr, nullptr, &AppendMonitor, reinterpret_cast<LPARAM>(&monitors));
    return monitors;
}

RECT GetVirtualScreenRect() {
    const int x = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int y = GetSystemMetrics(SM_YVIRTUALSCREEN);
    return RECT{x, y, x + GetSystemMetrics(SM_CXVIRTUALSCREEN), y + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

}  // namespace Screenshot
