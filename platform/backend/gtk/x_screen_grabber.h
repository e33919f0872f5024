#pragma once

// Grabs of the screen's pixels. MIT-SHM puts them straight into a shared
// segment that is kept (and grown) across grabs, so a grab of the whole
// desktop costs one copy; without the extension (a remote display) it
// falls back to XGetImage. Parts of the rectangle outside every monitor
// are black, as on Windows.

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <cairo.h>

#include <vector>

#include "platform/win/types.h"

namespace platform::gtk {

class XScreenGrabber {
public:
    explicit XScreenGrabber(Display* display);
    ~XScreenGrabber();
    XScreenGrabber(const XScreenGrabber&) = delete;
    XScreenGrabber& operator=(const XScreenGrabber&) = delete;

    // `root` is in root coordinates; `monitors` likewise. Null on failure;
    // the caller owns the surface.
    cairo_surface_t* Grab(const RECT& root, const std::vector<RECT>& monitors);

private:
    bool EnsureSegment(int width, int height);
    void ReleaseSegment();
    bool GrabShared(const RECT& visible, cairo_surface_t* target, const RECT& root);
    bool GrabPlain(const RECT& visible, cairo_surface_t* target, const RECT& root);

    Display* display_;
    bool shmAvailable_ = false;
    XShmSegmentInfo segment_{};
    XImage* image_ = nullptr;
    int capacityWidth_ = 0, capacityHeight_ = 0;
};

// Copies an XImage of 24 or 32 bits per pixel into `target` at (x, y), opaque.
void CopyImageInto(XImage* image, int width, int height, cairo_surface_t* target, int x, int y);

}  // namespace platform::gtk
