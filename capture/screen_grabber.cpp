/*
 * Copies screen pixels through GDI into a fresh picture and moves it into the target only once
 * every step has succeeded, so a failed grab leaves the old picture in place. The origin kept
 * beside the target is the top left corner of the virtual screen, which can be negative; it
 * converts between screen coordinates and picture coordinates. Window grabs run a second grabber
 * on a local picture and cut their part from that.
 */
#include "capture/screen_grabber.h"

#include "capture/collect_window_rects.h"
#include "capture/window_rects.h"
#include "platform/win/gdi_blit.h"
#include "platform/win/paint.h"
#include "platform/win/window_rect.h"

namespace Screenshot {
namespace {

// Owns the DC of the whole screen for one scope. Copying is deleted because two owners would
// release the same DC twice.
class ScreenDC {
public:
    ScreenDC() : dc_(GetDC(nullptr)) {}
    ~ScreenDC() {
        if (dc_) ReleaseDC(nullptr, dc_);
    }
    ScreenDC(const ScreenDC&) = delete;
    ScreenDC& operator=(const ScreenDC&) = delete;
    HDC Get() const { return dc_; }

private:
    HDC dc_;
};

// The parts of the virtual screen that no monitor shows.
std::vector<ScreenRectangle> UncoveredParts(const RECT& screen, const MonitorList& monitors) {
    // Starts with the whole screen and takes one monitor after another away from whatever is left.
    // With monitors of 1920x1080 at (0, 0) and 1280x1024 at (1920, 0), the first leaves 1280x1080
    // at x 1920 and the second leaves a strip of 1280x56 at (1920, 1024).
    std::vector<ScreenRectangle> uncovered{ScreenRectangle::FromRect(screen)};
    std::vector<ScreenRectangle> rest;
    ScreenRectangle overlap;
    for (const RECT& monitor : monitors) {
        std::vector<ScreenRectangle> remaining;
        for (const auto& part : uncovered) {
            part.Subtract(ScreenRectangle::FromRect(monitor), rest, overlap);
            remaining.insert(remaining.end(), rest.begin(), rest.end());
        }
        uncovered = std::move(remaining);
    }
    return uncovered;
}

// Only what no monitor covers is painted white; the rest is copied over.
void FillUncovered(const Picture& picture, const RECT& screen, const MonitorList& monitors) {
    const auto parts = UncoveredParts(screen, monitors);
    if (parts.empty()) return;
    platform::ContextPtr cr(cairo_create(picture.Surface()));
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    for (const auto& part : parts) {
        // Parts are in screen coordinates, the picture starts at 0: with a left edge of -1920, a
        // part at x -1920 is drawn at x 0.
        cairo_rectangle(cr.get(), part.GetX() - screen.left, part.GetY() - screen.top, part.GetWidth(), part.GetHeight());
    }
    cairo_fill(cr.get());
}

bool CopyMonitors(const Picture& picture, const MonitorList& monitors, POINT origin) {
    ScreenDC screen;
    PictureDC target(picture);
    if (!screen.Get() || !target) return false;
    for (const RECT& r : monitors) {
        // CAPTUREBLT asks Windows to include layered windows, which the
        // layer's screen DC always does; the plain copy takes its fast path.
        if (!BitBlt(target.Get(), r.left - origin.x, r.top - origin.y, r.right - r.left, r.bottom - r.top,
                    screen.Get(), r.left, r.top, SRCCOPY)) {
            return false;
        }
    }
    return true;
}

}  // namespace

ScreenGrabber::ScreenGrabber(Picture& target, MonitorList monitors) : target_(target), monitors_(std::move(monitors)) {}

bool ScreenGrabber::GrabVirtualScreen() {
    const MonitorList monitors = GetMonitorRects();
    const RECT screen = GetUnionRect(monitors);
    if (monitors.empty() || IsRectEmpty(&screen)) return false;
    Picture picture;
    if (!picture.Create(screen.right - screen.left, screen.bottom - screen.top, 32)) return false;
    FillUncovered(picture, screen, monitors);
    if (!CopyMonitors(picture, monitors, POINT{screen.left, screen.top})) return false;
    target_ = std::move(picture);
    originX_ = screen.left;
    originY_ = screen.top;
    return true;
}

// The copy is built apart from the target because the target is its source. The origin isn't moved
// by the crop.
bool ScreenGrabber::CropTo(int x, int y, int width, int height) {
    Picture cropped = CopySubImage(target_, x, y, width, height);
    if (cropped.IsNull()) return false;
    target_ = std::move(cropped);
    return true;
}

int ScreenGrabber::GrabWindowRect(HWND window) {
    RECT visible;
    if (!GetVisibleWindowRect(window, visible)) return 1;
    Picture grab;
    ScreenGrabber whole(grab);
    if (!whole.GrabVirtualScreen()) return 1;
    // The area that may be shown, in screen coordinates: the whole grab, narrowed to the union of
    // the chosen monitors if there are any. Should the two not meet, it becomes empty and the cut
    // below fails.
    RECT area{whole.originX_, whole.originY_, whole.originX_ + grab.GetWidth(), whole.originY_ + grab.GetHeight()};
    if (!monitors_.empty()) {
        const RECT monitors = GetUnionRect(monitors_);
        IntersectRect(&area, &area, &monitors);
    }
    // A window wholly off the monitors has no pixels to show; cutting it
    // from outside the grab would hand out a black picture.
    RECT cut;
    if (!IntersectRect(&cut, &visible, &area)) return 1;
    Picture cropped = CopySubImage(grab, cut.left - whole.originX_, cut.top - whole.originY_, cut.right - cut.left,
                                   cut.bottom - cut.top);
    if (cropped.IsNull()) return 1;
    target_ = std::move(cropped);
    // This is the origin of the full grab, not of the cut, so window rectangles collected
    // afterwards are relative to the virtual screen.
    originX_ = whole.originX_;
    originY_ = whole.originY_;
    return 0;
}

std::vector<ScreenRectangle> ScreenGrabber::CollectWindowRectsRelative(HWND excluded) const {
    auto rects = CollectWindowRects(excluded);
    for (auto& rect : rects) rect.MakeRelativeTo(originX_, originY_);
    return rects;
}

}  // namespace Screenshot
