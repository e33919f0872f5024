/*
 * Runs a countdown in a layered window that never takes the focus. RunModal creates the window,
 * whose WM_CREATE handler lays out the panel, paints the first frame, and starts the timer and the
 * keyboard hook. Each timer tick repaints from the time elapsed since startTick_, and the end of
 * the time or Esc stores result_ and destroys the window. PrepareHud must run before PaintHud,
 * because it makes the bitmap, size, font and scale that the painting uses.
 */
#include "capture/countdown_dialog.h"

#include "services/log.h"

#include "capture/capture_messages.h"
#include "platform/win/clock.h"
#include "platform/win/gdi.h"
#include "platform/win/monitor.h"
#include "platform/win/mul_div.h"
#include "platform/win/timer.h"
#include "platform/win/window_layered.h"

#include <algorithm>
#include <cmath>

namespace Screenshot {

namespace {

constexpr UINT kEscape = 27;
const Gdiplus::ARGB kPanelColour = 0xC5969696;
const Gdiplus::ARGB kPieColour = 0xFFFFD622;
const Gdiplus::ARGB kTextColour = 0xFFFFFFFF;

// A memory DC for the time of one drawing, with a bitmap selected.
class SelectedBitmap {
public:
    explicit SelectedBitmap(HBITMAP bitmap) : dc_(CreateCompatibleDC(nullptr)) {
        if (dc_) old_ = SelectObject(dc_, bitmap);
    }
    ~SelectedBitmap() {
        if (!dc_) return;
        // The caller's bitmap is taken out first, since it outlives this DC and must stay free to
        // be selected again or deleted.
        SelectObject(dc_, old_);
        DeleteDC(dc_);
    }
    SelectedBitmap(const SelectedBitmap&) = delete;
    SelectedBitmap& operator=(const SelectedBitmap&) = delete;
    HDC Get() const { return dc_; }

private:
    HDC dc_;
    HGDIOBJ old_ = nullptr;
};

// A DC that knows the primary screen's density without grabbing the screen.
class DensityDC {
public:
    DensityDC() : dc_(CreateCompatibleDC(nullptr)) {}
    ~DensityDC() {
        if (dc_) DeleteDC(dc_);
    }
    DensityDC(const DensityDC&) = delete;
    DensityDC& operator=(const DensityDC&) = delete;
    HDC Get() const { return dc_; }

private:
    HDC dc_;
};

RECT PrimaryMonitorRect() {
    MONITORINFO info;
    if (!GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info)) return RECT{0, 0, 0, 0};
    return info.rcMonitor;
}

}  // namespace

// Delays shorter than the fade-in are raised to it, so 0 becomes 450 and the panel always has time
// to appear in full.
CountdownDialog::CountdownDialog(DWORD delayMilliseconds, std::wstring text)
    : text_(std::move(text)), delay_(std::max<DWORD>(delayMilliseconds, kFadeInMilliseconds)) {}

// The window is destroyed here, while this class's message handler is still in place, and before
// the bitmap it was painted from is freed.
CountdownDialog::~CountdownDialog() {
    keyboardHook_.Uninstall();
    if (Exists()) DestroyWindow(Window());
    FreeBitmap();
}

// Rises in a straight line and rounds down: 225 ms gives 225 * 255 / 450 = 127.
BYTE CountdownDialog::PanelAlpha(DWORD elapsed) {
    if (elapsed >= kFadeInMilliseconds) return 255;
    return static_cast<BYTE>(elapsed * 255 / kFadeInMilliseconds);
}

// The pie stays full during the fade-in and then shrinks over the remaining time. With a delay of
// 3000, an elapsed time of 1725 gives 1275 / 2550 = 0.5.
double CountdownDialog::PieFraction(DWORD elapsed, DWORD delay) {
    if (elapsed < kFadeInMilliseconds) return 1.0;
    // Checked first, so a delay of exactly 450 never divides by zero.
    if (elapsed >= delay) return 0.0;
    return static_cast<double>(delay - elapsed) / static_cast<double>(delay - kFadeInMilliseconds);
}

bool CountdownDialog::CreateAndShow() {
    // Click-through from the start, so the desktop knows it from its first
    // map as a panel that takes no input.
    if (!Create(RECT{0, 0, 1, 1}, WS_EX_TRANSPARENT)) return false;
    if (!IsWindowVisible(Window())) ShowWindow(Window(), SW_SHOWNOACTIVATE);
    return Exists();
}

int CountdownDialog::RunModal() {
    if (!CreateAndShow()) return result_;
    RunHudModalLoop(Window());
    return result_;
}

bool CountdownDialog::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
    switch (message) {
    case WM_CREATE:
        OnCreate(window);
        result = 0;
        return true;
    case WM_DESTROY:
        // Covers each way the window can go, so the hook doesn't keep swallowing Esc after the
        // panel is gone. Returning false leaves the message to further handling.
        keyboardHook_.Uninstall();
        return false;
    case WM_DISPLAYCHANGE:
        // The density may have changed with the display, and PrepareHud makes a font only when
        // there is none. The new layout appears with the next timer tick, as nothing is painted
        // here.
        font_.reset();
        PrepareHud();
        return true;
    case WM_TIMER:
        if (wParam != kTimerId) return false;
        OnTimer();
        return true;
    case kWatchedKeyDownMessage:
        if (wParam != kEscape) return true;
        // Set before the window is destroyed, because RunModal returns this value once its loop
        // ends.
        result_ = 2;
        DestroyWindow(window);
        return true;
    default:
        return false;
    }
}

void CountdownDialog::OnCreate(HWND window) {
    const LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
    // Clicks on the panel reach the windows below it.
    if (!(exStyle & WS_EX_TRANSPARENT)) SetWindowLongPtrW(window, GWL_EXSTYLE, exStyle | WS_EX_TRANSPARENT);
    startTick_ = GetTickCount();
    hudRect_ = RECT{0, 0, 0, 0};
    PrepareHud();
    // The first frame has opacity 0, which gives the layered window its content and position
    // before the fade begins.
    PaintHud(0);
    SetTimer(window, kTimerId, 10, nullptr);
    keyboardHook_.SetTarget(window);
    keyboardHook_.AddKey(kEscape);
    // Esc is meant for the countdown alone, so it is kept from the window that has the focus. The
    // panel itself is never activated and can't rely on ordinary key messages.
    keyboardHook_.SetSwallow(true);
    // Without a hook the countdown still runs to its end; only Esc is lost.
    if (!KeyboardHook::Active() && !keyboardHook_.Install()) Log("Warning: no keyboard hook for the countdown");
}

void CountdownDialog::OnTimer() {
    // Unsigned subtraction stays right when the tick count wraps around to zero.
    const DWORD elapsed = GetTickCount() - startTick_;
    PaintHud(elapsed);
    // The end comes on the first tick past the delay, so the frame painted just before it has no
    // pie left.
    if (delay_ >= elapsed) return;
    result_ = 1;
    DestroyWindow(Window());
}

void CountdownDialog::MakeFont(HDC dc) {
    LOGFONTW logfont{};
    // 16 points at the screen's density.
    logfont.lfHeight = -MulDiv(16, GetDeviceCaps(dc, LOGPIXELSY), 72);
    logfont.lfWeight = FW_BOLD;
    const wchar_t face[] = L"Segoe UI";
    std::copy(std::begin(face), std::end(face), logfont.lfFaceName);
    font_ = std::make_shared<Gdiplus::Font>(dc, &logfont);
}

void CountdownDialog::PrepareHud() {
    DensityDC screen;
    if (!screen.Get()) return;
    scale_ = static_cast<float>(GetDeviceCaps(screen.Get(), LOGPIXELSX)) / 96.0f;
    if (!font_) MakeFont(screen.Get());
    Gdiplus::RectF bounds;
    {
        Gdiplus::Graphics graphics(screen.Get());
        graphics.MeasureString(text_.c_str(), -1, font_.get(), Gdiplus::PointF(0, 0), &bounds);
    }
    // The 54 units are 40 to the left of the text, where the pie sits, and 14 to its right.
    // DrawPanel uses the same offsets, so they must change together.
    const int width = static_cast<int>(bounds.Width + 54 * scale_);
    const int height = static_cast<int>(bounds.Height + 16 * scale_);
    const RECT m = PrimaryMonitorRect();
    const int left = (m.right - width - m.left) / 2 + m.left;
    const int top = (m.bottom - height - m.top) / 2 + m.top;
    // The bitmap is kept while the size is unchanged. If a new one can't be made, the size stays
    // zero and PaintHud does nothing, though the countdown goes on.
    if (!hudBitmap_ || hudSize_.cx != width || hudSize_.cy != height) {
        FreeBitmap();
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        // A negative height makes the rows run from the top down.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        hudBitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (hudBitmap_) hudSize_ = SIZE{width, height};
    }
    hudRect_ = RECT{left, top, left + width, top + height};
}

void CountdownDialog::PaintHud(DWORD elapsed) {
    if (!hudBitmap_) return;
    SelectedBitmap memory(hudBitmap_);
    if (!memory.Get()) return;
    DrawPanel(memory.Get(), PieFraction(elapsed, delay_));
    BLENDFUNCTION blend;
    blend.BlendOp = AC_SRC_OVER;
    // The fade is applied to the whole panel here, on top of each pixel's own alpha, so DrawPanel
    // needn't know about it.
    blend.SourceConstantAlpha = PanelAlpha(elapsed);
    blend.AlphaFormat = AC_SRC_ALPHA;
    const POINT position{hudRect_.left, hudRect_.top};
    const SIZE size = hudSize_;
    const POINT origin{0, 0};
    UpdateLayeredWindow(Window(), nullptr, &position, &size, memory.Get(), &origin, 0, &blend, ULW_ALPHA);
}

void CountdownDialog::DrawPanel(HDC dc, double fraction) {
    Gdiplus::Graphics graphics(dc);
    graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    graphics.Clear(Gdiplus::Color(0x00FFFFFF));
    const auto w = static_cast<Gdiplus::REAL>(hudSize_.cx);
    const auto h = static_cast<Gdiplus::REAL>(hudSize_.cy);
    // The corner radius is cut to whole pixels before doubling: a scale of 1.25 gives radius 10
    // and diameter 20.
    const auto d = static_cast<Gdiplus::REAL>(2 * static_cast<int>(8 * scale_));
    Gdiplus::GraphicsPath panel;
    panel.AddArc(0.0f, 0.0f, d, d, 180.0f, 90.0f);
    panel.AddArc(w - d - 1, 0.0f, d, d, 270.0f, 90.0f);
    panel.AddArc(w - d - 1, h - d - 1, d, d, 0.0f, 90.0f);
    panel.AddArc(0.0f, h - d - 1, d, d, 90.0f, 90.0f);
    panel.CloseFigure();
    Gdiplus::SolidBrush panelBrush{Gdiplus::Color(kPanelColour)};
    graphics.FillPath(&panelBrush, &panel);
    if (fraction > 0) {
        const Gdiplus::REAL diameter = 18 * scale_;
        Gdiplus::SolidBrush pieBrush{Gdiplus::Color(kPieColour)};
        // Angle 270 is twelve o'clock and the sweep runs clockwise, so half the time left fills
        // the right half.
        graphics.FillPie(&pieBrush, 14 * scale_, (h - diameter) * 0.5f, diameter, diameter, 270.0f,
                         static_cast<Gdiplus::REAL>(fraction * 360.0));
    }
    Gdiplus::SolidBrush textBrush{Gdiplus::Color(kTextColour)};
    graphics.DrawString(text_.c_str(), -1, font_.get(), Gdiplus::PointF(40 * scale_, 8 * scale_), &textBrush);
    graphics.Flush();
}

void CountdownDialog::FreeBitmap() {
    if (hudBitmap_) DeleteObject(hudBitmap_);
    hudBitmap_ = nullptr;
    hudSize_ = SIZE{0, 0};
}

}  // namespace Screenshot
