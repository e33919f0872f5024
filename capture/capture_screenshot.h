#pragma once

// The one door into screen capture: runs the capture of a mode on the
// calling (user-interface) thread, with no other capture of this user on
// this display running at the same time, and hands back the result.

#include "capture/screenshot_result.h"
#include "capture/welcome_action.h"
#include "platform/win/types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Screenshot {

// Never throws for capture failures; the outcome is in `status`: 1 a
// picture, 2 failed or cancelled (also for modes 0, 8 and unknown ones),
// 3 another capture is running.
std::shared_ptr<ScreenshotResult> CaptureScreenshot(int mode, bool copyToClipboard);

// The name of the capture lock: one per logon session, user and display.
std::wstring CaptureMutexName();

// The jobs: 0 success, anything else failure. Each fills the caller's
// bytes, placement and window list.
int CaptureSelection(std::vector<std::uint8_t>& imageBytes, CapturePlacement& info, std::string& windowList,
                     bool windowMode, int mode, bool copyToClipboard);
int CaptureFullScreen(std::vector<std::uint8_t>& imageBytes, CapturePlacement& info, std::string& windowList,
                      DWORD delayMilliseconds, const std::wstring& countdownText, bool copyToClipboard);
int CaptureActiveWindow(std::vector<std::uint8_t>& imageBytes, CapturePlacement& info, std::string& windowList,
                        int mode, const std::wstring& countdownText);
int CaptureActiveWindowFromScreen(std::vector<std::uint8_t>& imageBytes, CapturePlacement& info,
                                  std::string& windowList, int mode, const std::wstring& countdownText);

// Puts the thread in per-monitor density awareness for the scope, so that
// every coordinate is a physical pixel; does nothing where the system
// lacks the call.
class ThreadDpiAwarenessScope {
public:
    ThreadDpiAwarenessScope();
    ~ThreadDpiAwarenessScope();
    ThreadDpiAwarenessScope(const ThreadDpiAwarenessScope&) = delete;
    ThreadDpiAwarenessScope& operator=(const ThreadDpiAwarenessScope&) = delete;

private:
    using SetContextFunction = HANDLE (*)(HANDLE);
    HMODULE library_ = nullptr;
    SetContextFunction setContext_ = nullptr;
    HANDLE previous_ = nullptr;
};

}  // namespace Screenshot
