// Window isolation: the window is grabbed once over a white and once over
// a black backdrop of ours stacked directly below it, and the white grab is
// trimmed to where the window has pixels of its own. Nothing of another
// program is hidden, raised, moved or restacked; the backdrop and the
// foreground lock are undone on every way out.

#include "capture/compose_window_from_backdrops.h"
#include "capture/screen_grabber.h"
#include "capture/screenshot_background.h"
#include "capture/window_guards.h"
#include "capture/window_rects.h"
#include "platform/win/window.h"
#include "platform/win/window_rect.h"

namespace Screenshot {
namespace {

constexpr int kShadowMargin = 32;
constexpr int kFadeMilliseconds = 250;
constexpr int kStripeWidth = 32;
constexpr int kStripePhases[3] = {250, 1000, 250};

struct BackdropGrabs {
    Picture white;
    Picture black;
    int originX = 0;
    int originY = 0;
};

HWND FindStartButton(HWND taskbar) {
    HWND button = FindWindowExW(taskbar, nullptr, L"Button", nullptr);
    if (button) return button;
    return FindWindowExW(GetDesktopWindow(), nullptr, L"Button", nullptr);
}

// The taskbar, the start button and the desktop have nothing behind them
// worth removing: they are cut straight from the screen.
bool IsShellWindow(HWND window) {
    const HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr);
    if (taskbar && window == taskbar) return true;
    const HWND startButton = FindStartButton(taskbar);
    if (startButton && window == startButton) return true;
    const HWND desktop = FindWindowW(L"Progman", nullptr);
    return desktop && window == desktop;
}

bool IsTopmost(HWND window) {
    WINDOWINFO info{};
    info.cbSize = sizeof(info);
    return GetWindowInfo(window, &info) && (info.dwExStyle & WS_EX_TOPMOST) != 0;
}

// The rectangle to grab: the visible frame, with room for the shadow of a
// window that is shown normally, on the virtual screen.
bool IsolationRect(HWND window, RECT& rect) {
    if (!GetVisibleWindowRect(window, rect)) return false;
    if (!IsNotShownNormal(window)) InflateRect(&rect, kShadowMargin, kShadowMargin);
    const RECT screen = GetVirtualScreenRect();
    return IntersectRect(&rect, &rect, &screen) != FALSE;
}

bool GrabOverBackdrops(HWND window, const RECT& rect, BackdropGrabs& grabs) {
    ScreenshotBackground backdrop;
    // Without a backdrop the grabs show what lies behind the window, and
    // trimming keeps the whole rectangle: a picture still, not a failure.
    if (backdrop.Create(rect, IsTopmost(window))) backdrop.ShowBelow(window);
    ForegroundLockGuard lock;
    backdrop.FadeIn(kFadeMilliseconds);
    backdrop.SetColour(RGB(255, 255, 255));
    ScreenGrabber whiteGrabber(grabs.white);
    if (!whiteGrabber.GrabVirtualScreen()) return false;
    backdrop.AnimateStripes(kStripeWidth, kStripePhases[0], kStripePhases[1], kStripePhases[2]);
    backdrop.SetColour(RGB(0, 0, 0));
    ScreenGrabber blackGrabber(grabs.black);
    if (!blackGrabber.GrabVirtualScreen()) return false;
    grabs.originX = blackGrabber.OriginX();
    grabs.originY = blackGrabber.OriginY();
    backdrop.FadeOut(kFadeMilliseconds);
    return true;
}

}  // namespace

int ScreenGrabber::GrabWindow(HWND window, Picture& picture, ImageInfo& placement) {
    if (!IsWindow(window)) return 1;
    if (IsShellWindow(window)) return GrabShellWindow(window, picture, placement);
    RECT rect;
    // A minimised or hidden window would have to be changed to be seen.
    if (!IsolationRect(window, rect)) return 1;
    BackdropGrabs grabs;
    if (!GrabOverBackdrops(window, rect, grabs)) return 1;
    originX_ = grabs.originX;
    originY_ = grabs.originY;
    const int x = rect.left - originX_;
    const int y = rect.top - originY_;
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    const Picture white = CopySubImage(grabs.white, x, y, width, height);
    const Picture black = CopySubImage(grabs.black, x, y, width, height);
    ImageInfo trimmed{rect.left, rect.top, 0, 0, width, height};
    Picture isolated;
    if (!ComposeWindowFromBackdrops(isolated, black, white, trimmed)) return 1;
    picture = std::move(isolated);
    placement = trimmed;
    return 0;
}

int ScreenGrabber::GrabShellWindow(HWND window, Picture& picture, ImageInfo& placement) {
    RECT rect;
    if (!GetVisibleWindowRect(window, rect)) return 1;
    Picture grab;
    ScreenGrabber whole(grab);
    if (!whole.GrabVirtualScreen()) return 1;
    Picture cut = CopySubImage(grab, rect.left - whole.originX_, rect.top - whole.originY_, rect.right - rect.left,
                               rect.bottom - rect.top);
    if (cut.IsNull()) return 1;
    originX_ = whole.originX_;
    originY_ = whole.originY_;
    placement = ImageInfo{rect.left, rect.top, 0, 0, cut.GetWidth(), cut.GetHeight()};
    picture = std::move(cut);
    return 0;
}

}  // namespace Screenshot
