#pragma once

// Turns screen pixels into pictures: the whole virtual screen, monitor by
// monitor, a rectangle of it, or the visible rectangle of one window.
// Every coordinate is a physical pixel of the virtual screen. Grabbed
// pixels are opaque: the screen's fourth byte carries nothing.

#include "capture/image_info.h"
#include "capture/monitors.h"
#include "capture/picture.h"
#include "capture/screen_rectangle.h"

#include <vector>

namespace Screenshot {

class ScreenGrabber {
public:
    // `target` receives the grabs and must outlive the grabber; `monitors`
    // is only read by GrabWindowRect.
    explicit ScreenGrabber(Picture& target, MonitorList monitors = {});

    // The virtual screen as one 32-bit picture, white where no monitor is.
    // False, leaving the target alone, when there is no monitor or the
    // screen can't be read: an empty grab is never a picture.
    [[nodiscard]] bool GrabVirtualScreen();
    // Replaces the target by a 24-bit copy of that rectangle of it (black
    // where it reaches past the target). False for a null target or an
    // empty rectangle.
    [[nodiscard]] bool CropTo(int x, int y, int width, int height);
    // The window's visible rectangle cut from a grab of the virtual screen;
    // 0 on success, 1 when the window is minimised or hidden, lies wholly
    // off the monitors or the grab fails.
    [[nodiscard]] int GrabWindowRect(HWND window);

    // The window alone, isolated over white and black backdrops of ours and
    // trimmed to its pixels (shadow included); the placement gets where
    // the picture lay on the screen. 0 on success; 1, leaving picture and
    // placement alone, when the window is gone, minimised or hidden, off
    // the screen, or no picture of it could be had.
    [[nodiscard]] int GrabWindow(HWND window, Picture& picture, ImageInfo& placement);

    // The window list with each rectangle moved by the last grab's origin.
    std::vector<ScreenRectangle> CollectWindowRectsRelative(HWND excluded) const;

    int OriginX() const { return originX_; }
    int OriginY() const { return originY_; }
    const Picture& Target() const { return target_; }

private:
    int GrabShellWindow(HWND window, Picture& picture, ImageInfo& placement);

    Picture& target_;
    int originX_ = 0;
    int originY_ = 0;
    MonitorList monitors_;
};

}  // namespace Screenshot
