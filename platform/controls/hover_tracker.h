#pragma once

// Whether the pointer is over a control, kept with one TME_LEAVE request
// per stay, so a control can show its hot look and drop it on leaving.

#include "platform/win/input.h"
#include "platform/win/window.h"

namespace platform {

class HoverTracker {
public:
    // On WM_MOUSEMOVE: true when the control just became hot.
    bool Enter(HWND window) {
        if (!tracking_) {
            TRACKMOUSEEVENT track;
            track.dwFlags = TME_LEAVE;
            track.hwndTrack = window;
            tracking_ = TrackMouseEvent(&track) != FALSE;
        }
        if (hot_) return false;
        hot_ = true;
        return true;
    }
    // On WM_MOUSELEAVE: true when the control was hot.
    bool Leave() {
        tracking_ = false;
        if (!hot_) return false;
        hot_ = false;
        return true;
    }
    bool Hot() const { return hot_; }

private:
    bool hot_ = false;
    bool tracking_ = false;
};

}  // namespace platform
