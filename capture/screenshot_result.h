#pragma once

// What a capture hands back: its outcome, the picture as PNG bytes, where
// the picture lay on the screen and the rectangles of the windows under it.

#include "capture/image_info.h"
#include "capture/welcome_action.h"
#include "platform/win/types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Screenshot {

enum CaptureStatus : int {
    kCaptureNotRun = 0,
    kCaptureSucceeded = 1,
    kCaptureFailed = 2,  // failed, cancelled, or a mode without a capture
    kCaptureBusy = 3,    // another capture runs in this session
};

// The placement of a captured picture.
struct CapturePlacement {
    ImageInfo imageInfo;
    HWND capturedWindow = nullptr;  // the window captured, or the one under the picture's centre
    HWND excludedWindow = nullptr;  // left out of the window map and the window list
    bool fullScreenAppVisible = false;
};

struct ScreenshotResult : CapturePlacement {
    int status = kCaptureNotRun;
    std::vector<std::uint8_t> imageBytes;  // a complete PNG file; empty unless the status is 1
    std::string windowList;                // "x_y_width_height;" per window
};

}  // namespace Screenshot

// The start dialog takes the capture's types as its own (WelcomeDlg::Action,
// WelcomeDlg::ScreenshotResult) by deriving from this.
struct WelcomeDlgTypes {
    using Action = Screenshot::Action;
    using ScreenshotResult = Screenshot::ScreenshotResult;
};
