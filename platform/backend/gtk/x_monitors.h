#pragma once

// The monitors as RandR describes them (GDK leaves out monitors that have
// no output, such as those made with `xrandr --setmonitor ... none`), with
// work areas cut by the panels' struts and the density from Xft/DPI. The
// layer's coordinates put the primary monitor's origin at (0, 0): Origin()
// is where that lies on the X root window.

#include "platform/backend/backend.h"

#include <X11/Xlib.h>

#include <vector>

namespace platform::gtk {

class XMonitors {
public:
    explicit XMonitors(Display* display) : display_(display) {}

    // Reads everything again (after a RandR or property change).
    void Refresh();
    const std::vector<MonitorDescription>& Monitors() const { return monitors_; }
    // Root coordinates of the layer's (0, 0).
    POINT Origin() const { return origin_; }
    UINT Density() const { return dpi_; }

    POINT ToLayer(int rootX, int rootY) const { return POINT{rootX - origin_.x, rootY - origin_.y}; }
    POINT ToRoot(POINT p) const { return POINT{p.x + origin_.x, p.y + origin_.y}; }
    RECT ToLayer(const RECT& root) const;
    RECT ToRoot(const RECT& layer) const;

private:
    std::vector<RECT> RootMonitorRects(std::vector<bool>& primary, std::vector<std::wstring>& names) const;
    std::vector<RECT> Struts() const;
    UINT ReadDensity() const;

    Display* display_;
    std::vector<MonitorDescription> monitors_;
    POINT origin_{};
    UINT dpi_ = 96;
};

}  // namespace platform::gtk
