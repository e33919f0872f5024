/*
 * Shows a plain or striped window directly below another one, as a backdrop of known colour.
 * `Create` makes it fully transparent and `ShowBelow` stacks it; the fades and the stripe
 * animation then run as blocking loops on the calling thread. Each frame changes the members that
 * describe the picture and forces a repaint, which comes back through `WindowProc` to `Paint` or
 * `Fill`. Without a window, the stacking, fading and animation calls do nothing, so callers may go
 * on after a failed `Create`.
 */
#include "capture/screenshot_background.h"

#include "capture/stripe_pattern.h"

#include "platform/win/clock.h"
#include "platform/win/gdi.h"
#include "platform/win/module.h"
#include "platform/win/paint.h"
#include "platform/win/window.h"
#include "platform/win/window_layered.h"

#include <algorithm>
#include <vector>

namespace Screenshot {
namespace {

constexpr wchar_t kClassName[] = L"PictrixScreenshotBackground";
constexpr int kStackingRounds = 3;
constexpr DWORD kStackingWaitMilliseconds = 100;
// One animation frame: the clock moves on between frames, a virtual one too.
constexpr DWORD kFrameMilliseconds = 15;

// A duration of zero or less counts as finished, which also avoids dividing by zero. 75 ms of 250
// gives 0.3, and anything past the end stays at 1.
double Progress(std::uint64_t elapsed, int duration) {
    if (duration <= 0) return 1.0;
    return std::min(1.0, static_cast<double>(elapsed) / duration);
}

void SetSourceColour(cairo_t* cr, COLORREF colour) {
    cairo_set_source_rgb(cr, GetRValue(colour) / 255.0, GetGValue(colour) / 255.0, GetBValue(colour) / 255.0);
}

bool RegisterBackgroundClass(WNDPROC procedure) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kClassName;
    if (RegisterClassExW(&windowClass)) return true;
    // The class stays registered after the first backdrop, so a later one finding it there is a
    // success.
    return GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

BOOL CALLBACK AppendVisibleWindow(HWND window, LPARAM data) {
    if (IsWindowVisible(window)) reinterpret_cast<std::vector<HWND>*>(data)->push_back(window);
    return TRUE;
}

// The backdrop is right where it must be: the next visible window below
// the target in the stacking order.
bool IsDirectlyBelow(HWND backdrop, HWND window) {
    // EnumWindows goes from the top of the stacking order down, so the next entry is the next
    // lower window. Hidden windows are left out because they can't come between the two on screen.
    std::vector<HWND> order;
    EnumWindows(&AppendVisibleWindow, reinterpret_cast<LPARAM>(&order));
    // Written as i + 1 < size() because size() - 1 would wrap around for an empty list. A target
    // in last place has nothing below it and gives false.
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
        if (order[i] == window) return order[i + 1] == backdrop;
    }
    return false;
}

}  // namespace

ScreenshotBackground::~ScreenshotBackground() {
    if (window_ && IsWindow(window_)) DestroyWindow(window_);
}

// Works once per window: a second call while one exists returns false. The topmost flag should
// match the target's, so that the backdrop can stand right below it among other topmost windows.
bool ScreenshotBackground::Create(const RECT& rect, bool topmost) {
    if (window_ || !RegisterBackgroundClass(&ScreenshotBackground::WindowProc)) return false;
    const DWORD exStyle = WS_EX_LAYERED | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | (topmost ? WS_EX_TOPMOST : 0);
    // `this` travels to WM_NCCREATE and is kept by the window as a raw pointer, so the object must
    // stay at its address while the window lives.
    window_ = CreateWindowExW(exStyle, kClassName, L"", WS_POPUP, rect.left, rect.top, rect.right - rect.left,
                              rect.bottom - rect.top, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!window_) return false;
    SetOpacity(0);  // until it fades in
    return true;
}

bool ScreenshotBackground::ShowBelow(HWND window) {
    if (!window_) return false;
    ShowWindow(window_, SW_SHOWNOACTIVATE);
    constexpr UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    // The order is read back after each attempt, since other windows may move in between. Three
    // rounds wait up to 300 ms in all, followed by one last look.
    for (int round = 0; round < kStackingRounds; ++round) {
        // Only our own window moves in the stacking; the target stays put.
        SetWindowPos(window_, window, 0, 0, 0, 0, flags);
        if (IsDirectlyBelow(window_, window)) return true;
        Sleep(kStackingWaitMilliseconds);
    }
    return IsDirectlyBelow(window_, window);
}

void ScreenshotBackground::SetColour(COLORREF colour) {
    colour_ = colour;
    if (!window_) return;
    // Erases and paints before returning, so a grab taken next doesn't depend on a message loop
    // having run.
    RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ERASENOW);
}

void ScreenshotBackground::Fill(HDC dc) const {
    RECT client;
    GetClientRect(window_, &client);
    HBRUSH brush = CreateSolidBrush(colour_);
    if (!brush) return;
    FillRect(dc, &client, brush);
    DeleteObject(brush);
}

void ScreenshotBackground::Repaint() {
    RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

// Calls `step` with the progress from 0 to 1 and repaints after each call. The last call gets
// exactly 1.0 however late the frame is, so every phase ends on its final values; a phase of no
// length still gets that one call. No messages are pumped here, which is why `Repaint` asks for an
// immediate update.
template <typename Step>
void ScreenshotBackground::RunPhase(int milliseconds, Step step) {
    const std::uint64_t start = GetTickCount64();
    while (true) {
        const double progress = Progress(GetTickCount64() - start, milliseconds);
        step(progress);
        Repaint();
        if (progress >= 1.0) return;
        Sleep(kFrameMilliseconds);
    }
}

void ScreenshotBackground::SetOpacity(double opacity) {
    // Clamped first because a value outside 0..255 wouldn't fit the BYTE; 0.5 becomes 127.
    SetLayeredWindowAttributes(window_, 0, static_cast<BYTE>(std::clamp(opacity, 0.0, 1.0) * 255), LWA_ALPHA);
}

void ScreenshotBackground::FadeIn(int milliseconds) {
    if (!window_) return;
    RunPhase(milliseconds, [&](double p) { SetOpacity(p); });
}

void ScreenshotBackground::FadeOut(int milliseconds) {
    if (!window_) return;
    RunPhase(milliseconds, [&](double p) { SetOpacity(1 - p); });
}

void ScreenshotBackground::AnimateStripes(int stripeWidth, int t1, int t2, int t3) {
    if (!window_) return;
    RECT client;
    GetClientRect(window_, &client);
    const StripeShifts shifts = ShareStripeShift(stripeWidth, t1, t2, t3);
    const int total = shifts.phase1 + shifts.phase2 + shifts.phase3;
    // Wider than the window by the whole shift, so the visible part can slide without leaving the
    // pattern. For a client width of 800 and shifts adding up to 300 it is 1100 wide, and the last
    // frame reads columns 300 to 1099.
    stripes_ = MakeStripePattern(client.right + total, client.bottom, stripeWidth);
    if (stripes_.IsNull() || !composeBuffer_.Create(client.right, client.bottom, 24)) {
        stripes_.Destroy();
        return;
    }
    animating_ = true;
    blendFrames_ = true;
    stripeAlpha_ = 0;
    fillColour_ = RGB(255, 255, 255);
    // First phase: the stripes emerge from plain white while they start to move.
    RunPhase(t1, [&](double p) {
        stripeOffset_ = static_cast<int>(shifts.phase1 * p);
        stripeAlpha_ = p;
    });
    blendFrames_ = false;
    // Starts at the offset where the first phase ended, so the stripes don't jump. They are fully
    // opaque here and are copied without blending.
    RunPhase(t2, [&](double p) { stripeOffset_ = shifts.phase1 + static_cast<int>(shifts.phase2 * p); });
    // Not visible yet, as `Fill` isn't used during the animation; it makes any plain repaint after
    // the animation black, matching the last frame.
    colour_ = RGB(0, 0, 0);
    blendFrames_ = true;
    fillColour_ = RGB(0, 0, 0);
    // Last phase: the stripes fade into black. At p = 1 their alpha is 0, so the final frame is
    // already plain black and no further repaint is needed.
    RunPhase(t3, [&](double p) {
        stripeOffset_ = shifts.phase1 + shifts.phase2 + static_cast<int>(shifts.phase3 * p);
        stripeAlpha_ = 1 - p;
    });
    // Cleared before the pictures go, so that a later paint takes the plain path.
    animating_ = false;
    stripes_.Destroy();
    composeBuffer_.Destroy();
}

void ScreenshotBackground::Paint(HDC dc) {
    if (!animating_ || stripes_.IsNull()) {
        Fill(dc);
        return;
    }
    const Picture* frame = &stripes_;
    int sourceX = stripeOffset_;
    // A blended frame is composed at window size, fill colour first and stripes over it. The
    // negative offset puts pattern column `stripeOffset_` at x 0, so the copy below starts at
    // column 0 rather than at the offset.
    if (blendFrames_) {
        platform::ContextPtr cr(cairo_create(composeBuffer_.Surface()));
        SetSourceColour(cr.get(), fillColour_);
        cairo_paint(cr.get());
        cairo_set_source_surface(cr.get(), stripes_.Surface(), -stripeOffset_, 0);
        cairo_paint_with_alpha(cr.get(), stripeAlpha_);
        // Finishes cairo's drawing before GDI reads the same pixels.
        cairo_surface_flush(composeBuffer_.Surface());
        frame = &composeBuffer_;
        sourceX = 0;
    }
    PictureDC source(*frame);
    if (!source) return;
    // The buffer has the client size, so it gives the extent of the copy even when the source is
    // the wider pattern.
    BitBlt(dc, 0, 0, composeBuffer_.GetWidth(), composeBuffer_.GetHeight(), source.Get(), sourceX, 0, SRCCOPY);
}

LRESULT ScreenshotBackground::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    // Messages that arrive before WM_NCCREATE find no object and get the default handling.
    auto* self = reinterpret_cast<ScreenshotBackground*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_ERASEBKGND:
        // The animation paints every pixel itself; erasing would flicker.
        self->window_ = window;
        if (!self->animating_) self->Fill(reinterpret_cast<HDC>(wParam));
        // Reports the background as done even if nothing was drawn, so no default erase follows.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        if (HDC dc = BeginPaint(window, &paint)) {
            // `Create` sets `window_` only when CreateWindowExW returns, while `Fill` needs it for
            // the client size; the handle from the message is valid for a paint that comes sooner.
            self->window_ = window;
            self->Paint(dc);
            EndPaint(window, &paint);
        }
        return 0;
    }
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_NCDESTROY:
        // Both links are cut: later messages no longer reach the object, and its destructor won't
        // destroy the window again.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->window_ = nullptr;
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace Screenshot
