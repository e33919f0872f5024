/*
 * Carries out one screenshot request and returns picture, placement, window list and status
 * together. CaptureScreenshot takes a named mutex for the whole job and lets RunJob choose the
 * path by mode. Area and window modes go through a modal overlay in CaptureSelection, the
 * active-window modes through CaptureWindowJob, and the rest through CaptureFullScreen. Jobs
 * return 0 for success and 1 or 2 otherwise, which CaptureScreenshot reduces to a status. Each job
 * enters a ThreadDpiAwarenessScope before it measures anything on the screen.
 */
#include "capture/capture_screenshot.h"

#include "capture/clipboard_output.h"
#include "capture/collect_window_rects.h"
#include "capture/countdown_dialog.h"
#include "capture/fullscreen_app_watcher.h"
#include "capture/png_output.h"
#include "capture/screen_grabber.h"
#include "capture/selection_overlay.h"
#include "capture/window_enumeration.h"
#include "capture/window_list_text.h"
#include "capture/window_rects.h"
#include "platform/win/environment.h"
#include "platform/win/error.h"
#include "platform/win/handle.h"
#include "platform/win/module.h"
#include "platform/win/synch.h"
#include "platform/win/window.h"
#include "services/localization.h"
#include "services/log.h"
#include "services/windows_helpers.h"

#include <cwctype>

namespace Screenshot {

namespace {

// The capture goes on without the clipboard copy, but the failure is logged.
void CopyOrLog(const Picture& picture, const RECT& part) {
    if (!CopyImageToClipboard(picture, part)) Log("Error: could not copy the capture to the clipboard");
}

constexpr wchar_t kMutexBase[] = L"2200BD32-23EF-4CFE-813B-B0C2E3CC4A58";
constexpr DWORD kCountdownMilliseconds = 5000;
constexpr int kCountdownTextId = 4381;
// DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2
const HANDLE kPerMonitorAwareV2 = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-4));

// The display the capture shows on, as a name part: two captures on two
// displays of one user don't stand in each other's way.
std::wstring DisplaySuffix() {
    wchar_t buffer[256] = {};
    const DWORD length = GetEnvironmentVariableW(L"DISPLAY", buffer, 256);
    // An unset variable gives 0, and one too long for the buffer gives the size it needs, so both
    // end with no suffix. Otherwise characters that are not alphanumeric become underscores, which
    // keeps backslashes, special in kernel object names, out: ":0.0" gives "Display-_0_0".
    if (length == 0 || length >= 256) return {};
    std::wstring suffix = L"Display-";
    for (DWORD i = 0; i < length; ++i) suffix += std::iswalnum(buffer[i]) ? buffer[i] : L'_';
    return suffix;
}

// Owns the capture lock while the capture runs.
class CaptureLock {
public:
    // CreateMutexW also returns a handle when the mutex already exists, and only GetLastError
    // tells the cases apart, so it has to be read before another API call changes it. The existing
    // mutex is not owned by this thread, so its handle is closed without a release.
    CaptureLock() : mutex_(CreateMutexW(nullptr, TRUE, CaptureMutexName().c_str())) {
        busy_ = mutex_ && GetLastError() == ERROR_ALREADY_EXISTS;
        if (!busy_) return;
        CloseHandle(mutex_);
        mutex_ = nullptr;
    }
    ~CaptureLock() {
        // Null when another capture held the lock. ReleaseMutex works only on the owning thread,
        // so the lock must be destroyed on the thread that created it.
        if (!mutex_) return;
        ReleaseMutex(mutex_);
        CloseHandle(mutex_);
    }
    // A copy would release the mutex and close the same handle twice.
    CaptureLock(const CaptureLock&) = delete;
    CaptureLock& operator=(const CaptureLock&) = delete;
    bool IsBusy() const { return busy_; }

private:
    HANDLE mutex_;
    bool busy_ = false;
};

// Works on its own copy of the list, turning screen positions into positions relative to the point
// given.
std::vector<ScreenRectangle> MovedBy(std::vector<ScreenRectangle> list, int dx, int dy) {
    for (ScreenRectangle& rect : list) rect.MakeRelativeTo(dx, dy);
    return list;
}

// An empty picture or a failed encoding is a failed capture, never a
// success with nothing in it.
bool Encode(const Picture& image, std::vector<std::uint8_t>& imageBytes) {
    imageBytes = EncodeImageToPng(image);
    return !imageBytes.empty();
}

// The selection cut to the picture, which holds the whole virtual screen.
RECT SelectionInPicture(const ScreenshotDialog& overlay, const Picture& picture) {
    // IntersectRect leaves an empty rectangle when the two do not overlap, which CaptureArea
    // treats as a failure. In a picture 1920 wide, a selection from 1800 to 2000 is cut to 1800 to
    // 1920.
    RECT selection = overlay.SelectionRect();
    const RECT bounds{0, 0, picture.GetWidth(), picture.GetHeight()};
    RECT cut{0, 0, 0, 0};
    IntersectRect(&cut, &selection, &bounds);
    return cut;
}

// Encodes the whole frozen picture, not just the selection: imageLeft, imageTop, width and height
// tell where the selection lies in it. Only the clipboard copy is given the area itself.
int CaptureArea(const ScreenshotDialog& overlay, Picture& frozen, const ScreenGrabber& grabber,
                std::vector<std::uint8_t>& imageBytes, CapturePlacement& info, std::string& windowList,
                bool immersive, bool copyToClipboard) {
    const RECT area = SelectionInPicture(overlay, frozen);
    if (IsRectEmpty(&area)) return 1;
    ImageInfo& placement = info.imageInfo;
    // Picture coordinates start at 0 while the virtual screen may start below it: with an origin
    // of -1920, an area at picture x 100 has screenLeft -1820 and imageLeft 100.
    placement.screenLeft = area.left + grabber.OriginX();
    placement.screenTop = area.top + grabber.OriginY();
    placement.imageLeft = area.left;
    placement.imageTop = area.top;
    placement.width = area.right - area.left;
    placement.height = area.bottom - area.top;
    // The window at the middle of the selection stands for the captured one. For an area 300 wide
    // at screenLeft -1820 the point tested is x = -1670.
    if (!immersive) {
        info.capturedWindow = WindowFromScreenPoint(placement.screenLeft + placement.width / 2,
                                                    placement.screenTop + placement.height / 2, info.excludedWindow);
    }
    const auto windows = grabber.CollectWindowRectsRelative(info.excludedWindow);
    if (!Encode(frozen, imageBytes)) return 1;
    info.fullScreenAppVisible = immersive;
    if (copyToClipboard) CopyOrLog(frozen, area);
    windowList = SerializeWindowList(windows);
    return 0;
}

// Uses the menu picture the overlay already took, if there is one, and otherwise grabs the hovered
// window now. The window list is filled in even when the grab or the encoding fails with 2.
int CaptureChosenWindow(ScreenshotDialog& overlay, std::vector<std::uint8_t>& imageBytes, CapturePlacement& info,
                        std::string& windowList, bool copyToClipboard) {
    Picture image;
    int result = 0;
    if (overlay.MenuGrabbed() && !overlay.MenuImage().IsNull()) {
        info.imageInfo = overlay.MenuInfo().imageInfo;
        info.capturedWindow = nullptr;
        // Moved out rather than copied, which is why the overlay is not const here.
        image = std::move(overlay.MenuImage());
    } else {
        info.capturedWindow = overlay.HoveredWindow();
        ScreenGrabber grabber(image, GetMonitorRects());
        // The window may have closed while the overlay was open, so the handle is checked before
        // the grab.
        if (!IsWindow(info.capturedWindow) || grabber.GrabWindow(info.capturedWindow, image, info.imageInfo) != 0)
            result = 2;
    }
    // Has to follow the grab, since the placement found there supplies the origin the rectangles
    // are moved to.
    const auto windows =
        MovedBy(CollectWindowRects(info.excludedWindow), info.imageInfo.screenLeft, info.imageInfo.screenTop);
    if (result == 0 && !Encode(image, imageBytes)) result = 2;
    if (result == 0 && copyToClipboard) CopyOrLog(image, RECT{0, 0, 0, 0});
    windowList = SerializeWindowList(windows);
    return result;
}

// Tries the foreground window first, then the active window of the calling thread's own message
// queue. Null when neither is visible.
HWND VisibleActiveWindow() {
    HWND window = GetForegroundWindow();
    if (window && IsWindowVisible(window)) return window;
    window = GetActiveWindow();
    if (window && IsWindowVisible(window)) return window;
    return nullptr;
}

// `fromScreen`: cut the window's visible rectangle out of a screen grab
// instead of isolating it on backdrops.
int CaptureWindowJob(std::vector<std::uint8_t>& imageBytes, CapturePlacement& info, std::string& windowList,
                     bool fromScreen) {
    ThreadDpiAwarenessScope awareness;
    info.imageInfo = ImageInfo{};
    info.capturedWindow = VisibleActiveWindow();
    // With no usable window, or one the size of the desktop, the whole screen is captured instead,
    // without delay or clipboard copy.
    if (!info.capturedWindow || IsDesktopSized(info.capturedWindow))
        return CaptureFullScreen(imageBytes, info, windowList, 0, std::wstring(), false);
    Picture image;
    ScreenGrabber grabber(image, GetMonitorRects());
    int result = 1;
    if (IsWindow(info.capturedWindow)) {
        result = fromScreen ? grabber.GrabWindowRect(info.capturedWindow)
                            : grabber.GrabWindow(info.capturedWindow, image, info.imageInfo);
    }
    if (result == 0 && !Encode(image, imageBytes)) result = 1;
    // A failed grab or encoding reports a size of 0 by 0, so the size never describes a picture
    // that was not delivered.
    info.imageInfo.width = result == 0 ? image.GetWidth() : 0;
    info.imageInfo.height = result == 0 ? image.GetHeight() : 0;
    windowList = SerializeWindowList(
        MovedBy(CollectWindowRects(info.excludedWindow), info.imageInfo.screenLeft, info.imageInfo.screenTop));
    return result;
}

int RunJob(int mode, bool copyToClipboard, ScreenshotResult& result) {
    switch (mode) {
    case kActionArea:
    case kActionAreaUpload:
        return CaptureSelection(result.imageBytes, result, result.windowList, false, mode, copyToClipboard);
    case kActionWindow:
        return CaptureSelection(result.imageBytes, result, result.windowList, true, mode, copyToClipboard);
    // Neither active-window job takes the clipboard flag, so copyToClipboard has no effect on
    // them.
    case kActionActiveWindow:
        return CaptureActiveWindow(result.imageBytes, result, result.windowList, mode, std::wstring());
    case kActionActiveWindowFromScreen:
        return CaptureActiveWindowFromScreen(result.imageBytes, result, result.windowList, mode, std::wstring());
    case kActionFullScreen:
        return CaptureFullScreen(result.imageBytes, result, result.windowList, 0, std::wstring(), copyToClipboard);
    case kActionFullScreenDelayed:
        return CaptureFullScreen(result.imageBytes, result, result.windowList, kCountdownMilliseconds,
                                 GetLocalizedString(kCountdownTextId), copyToClipboard);
    default:
        return 1;
    }
}

}  // namespace

// Captures exclude each other only when both parts of the name, session and display, agree.
std::wstring CaptureMutexName() { return GetSessionIdSuffix(kMutexBase) + DisplaySuffix(); }

// Does not wait for a running capture but returns kCaptureBusy at once. A cancel and an error both
// end as kCaptureFailed, because any job code other than 0 maps to it.
std::shared_ptr<ScreenshotResult> CaptureScreenshot(int mode, bool copyToClipboard) {
    auto result = std::make_shared<ScreenshotResult>();
    CaptureLock lock;
    if (lock.IsBusy()) {
        result->status = kCaptureBusy;
        return result;
    }
    const int job = RunJob(mode, copyToClipboard, *result);
    result->status = job == 0 ? kCaptureSucceeded : kCaptureFailed;
    // A failed capture hands out no picture, whatever a job left behind.
    if (result->status != kCaptureSucceeded) result->imageBytes.clear();
    return result;
}

int CaptureSelection(std::vector<std::uint8_t>& imageBytes, CapturePlacement& info, std::string& windowList,
                     bool windowMode, int, bool copyToClipboard) {
    ThreadDpiAwarenessScope awareness;
    bool immersive = false;
    // Asked only for area captures on Windows 8 or later; in window mode it stays false.
    if (!windowMode && IsWindows8OrLater()) immersive = MetroModeChangeNotifier::Create()->IsImmersiveUiVisible();
    // The overlay always shows the screen as it was when the capture
    // began: see-through windows would need a compositor. The area is cut
    // from this same grab, so the picture is what the user saw.
    Picture frozen;
    // The grab must come before the overlay is shown, or the overlay would be in the picture.
    ScreenGrabber grabber(frozen);
    if (!grabber.GrabVirtualScreen()) return 1;
    ScreenshotDialog overlay(windowMode, &frozen, immersive);
    const int ended = overlay.RunModal();
    if (ended == kOverlayFailed) return 1;
    // Anything but a finished selection (Esc, a close from outside) is a cancel.
    if (ended != kOverlaySelected) return 2;
    // The overlay is asked for its mode after it has closed, so its answer decides and not the
    // windowMode argument. An immersive screen is always handled as an area.
    if (immersive || !overlay.WindowMode())
        return CaptureArea(overlay, frozen, grabber, imageBytes, info, windowList, immersive, copyToClipboard);
    return CaptureChosenWindow(overlay, imageBytes, info, windowList, copyToClipboard);
}

int CaptureFullScreen(std::vector<std::uint8_t>& imageBytes, CapturePlacement& info, std::string& windowList,
                      DWORD delayMilliseconds, const std::wstring& countdownText, bool copyToClipboard) {
    ThreadDpiAwarenessScope awareness;
    CountdownDialog countdown(delayMilliseconds, countdownText);
    // The countdown runs before the grab, so the picture shows the screen at the end of the wait.
    // A result of 2 stops the job before anything is captured.
    if (delayMilliseconds > 0 && countdown.RunModal() == 2) return 2;
    Picture image;
    ScreenGrabber grabber(image);
    if (!grabber.GrabVirtualScreen()) return 1;
    if (!Encode(image, imageBytes)) return 1;
    ImageInfo& placement = info.imageInfo;
    placement.width = image.GetWidth();
    placement.height = image.GetHeight();
    placement.imageLeft = placement.imageTop = 0;
    // The picture's centre on the screen: its corner is the virtual
    // screen's, which lies at negative coordinates left of the primary monitor.
    info.capturedWindow = WindowFromScreenPoint(grabber.OriginX() + placement.width / 2,
                                                grabber.OriginY() + placement.height / 2, info.excludedWindow);
    windowList = SerializeWindowList(grabber.CollectWindowRectsRelative(info.excludedWindow));
    if (copyToClipboard) CopyOrLog(image, RECT{0, 0, 0, 0});
    return 0;
}

// The mode and the text are accepted but unused; the window is grabbed on its own through
// GrabWindow.
int CaptureActiveWindow(std::vector<std::uint8_t>& imageBytes, CapturePlacement& info, std::string& windowList, int,
                        const std::wstring&) {
    return CaptureWindowJob(imageBytes, info, windowList, false);
}

int CaptureActiveWindowFromScreen(std::vector<std::uint8_t>& imageBytes, CapturePlacement& info,
                                  std::string& windowList, int, const std::wstring&) {
    return CaptureWindowJob(imageBytes, info, windowList, true);
}

// The function is looked up at run time because older Windows versions lack it; without it the
// thread's awareness stays unchanged. The library reference is held so that the function pointer
// remains valid until the destructor.
ThreadDpiAwarenessScope::ThreadDpiAwarenessScope() : library_(LoadLibraryW(L"User32.dll")) {
    if (!library_) return;
    setContext_ = reinterpret_cast<SetContextFunction>(GetProcAddress(library_, "SetThreadDpiAwarenessContext"));
    if (setContext_) previous_ = setContext_(kPerMonitorAwareV2);
}

ThreadDpiAwarenessScope::~ThreadDpiAwarenessScope() {
    // Restores the earlier context before the library is let go, and must run on the thread that
    // changed it. Scopes nest: when CaptureWindowJob falls back to CaptureFullScreen, the inner
    // one returns to the outer one's setting.
    if (setContext_ && previous_) setContext_(previous_);
    if (library_) FreeLibrary(library_);
}

}  // namespace Screenshot
