/*
 * Implements the three kinds of child window in the zoom control: the percent label, the image
 * buttons and the slider. Each Create makes the window under the owner, copies the owner's
 * background window and returns the size that the owner's layout uses. Painting goes through a
 * buffer, with the bar's background drawn first and the part on top. Input leaves by different
 * ways: a button posts a command to the bar, a slider move is left to the track bar itself, and a
 * double press on the thumb sets the viewport's zoom directly.
 */
#include "app/panels/background_drawer.h"
#include "app/panels/scale_control.h"
#include "app/panels/panel_commands.h"
#include "app/panels/zoom_steps.h"
#include "platform/controls/static_control.h"
#include "app/images/dpi_image_resource.h"
#include "app/images/gdiplus_image_helpers.h"
#include "app/screen_dpi.h"
#include "app/theme_colors.h"
#include "platform/controls/trackbar_control.h"
#include "platform/win/clock.h"
#include "platform/win/gdi_dc.h"
#include "platform/win/gdi_objects.h"
#include "platform/win/input.h"
#include "platform/win/message.h"
#include "platform/win/system_colors.h"
#include "platform/win/text_draw.h"
#include "platform/win/window.h"

#include <cmath>

namespace {

constexpr DWORD kChildStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
// In milliseconds, compared with GetTickCount differences.
constexpr DWORD kThumbDoublePress = 500;

HFONT BarFont(HWND bar) { return reinterpret_cast<HFONT>(::SendMessageW(bar, WM_GETFONT, 0, 0)); }

}  // namespace

// --- The percent label ---

SIZE CScaleControl::CPercentsStatic::Create(CScaleControl& owner) {
    if (!CWindowImpl::Create(owner.m_hWnd, RECT{0, 0, 0, 0}, nullptr, kChildStyle | SS_RIGHT)) return SIZE{0, 0};
    background_ = owner.BackgroundWindow();
    // The font has to be in place before GetIdealSize, which measures the sample text with it.
    TakeBarFont();
    return GetIdealSize();
}

void CScaleControl::CPercentsStatic::TakeBarFont() {
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(BarFont(background_)), TRUE);
}

SIZE CScaleControl::CPercentsStatic::GetIdealSize() {
    if (!IsWindow()) return SIZE{0, 0};
    // Room for the widest three-digit percent.
    const int digits = static_cast<int>(std::log10(400.0) + 0.5);
    const std::wstring sample = std::wstring(static_cast<size_t>(digits), L'W') + L"%";
    SIZE size{0, 0};
    HDC dc = ::GetDC(m_hWnd);
    if (!dc) return size;
    // Without a font, SelectObject gets null and returns null; the text is then measured in the
    // DC's own font and there is nothing to put back.
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
    GetTextExtentPoint32W(dc, sample.c_str(), static_cast<int>(sample.size()), &size);
    if (old) SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    return size;
}

void CScaleControl::CPercentsStatic::SetPercent(int percent) {
    // The text is kept even when there is no window yet, and the first paint picks it up.
    text_ = std::to_wstring(percent) + L"%";
    if (IsWindow()) Invalidate();
}

LRESULT CScaleControl::CPercentsStatic::OnPaint(UINT, WPARAM wParam, LPARAM, BOOL&) {
    BufferedWindowPaint paint(m_hWnd, wParam);
    HDC dc = paint.Dc();
    if (!dc) return 0;
    // The background must come before the text, which is drawn in transparent mode and leaves the
    // pixels between the letters as they are.
    DrawWindowBackground(background_, m_hWnd, dc);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    RECT client = paint.Client();
    DrawTextW(dc, text_.c_str(), static_cast<int>(text_.size()), &client, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    if (old) SelectObject(dc, old);
    return 0;
}

LRESULT CScaleControl::CPercentsStatic::OnThemeChanged(UINT, WPARAM, LPARAM, BOOL&) {
    TakeBarFont();
    Invalidate();
    return 0;
}

// --- The zoom buttons ---

SIZE CScaleControl::CScaleButton::Create(CScaleControl& owner, int controlId, UINT imageId, UINT doubleSizeImageId) {
    ScreenDpi dpi;
    image_ = LoadDpiImageResource(imageId, doubleSizeImageId, dpi);
    SIZE size{16, 16};
    if (image_) size = SIZE{static_cast<LONG>(image_->GetWidth()), static_cast<LONG>(image_->GetHeight())};
    // The command id becomes the child window's id, which OnLButtonUp reads back with
    // GetDlgCtrlID.
    if (!CWindowImpl::Create(owner.m_hWnd, RECT{0, 0, size.cx, size.cy}, nullptr, kChildStyle, 0,
                             static_cast<UINT>(controlId)))
        return SIZE{0, 0};
    background_ = owner.BackgroundWindow();
    return size;
}

LRESULT CScaleControl::CScaleButton::OnPaint(UINT, WPARAM wParam, LPARAM, BOOL&) {
    BufferedWindowPaint paint(m_hWnd, wParam);
    HDC dc = paint.Dc();
    if (!dc) return 0;
    DrawWindowBackground(background_, m_hWnd, dc);
    const RECT client = paint.Client();
    // The image is stretched over the whole client area and tinted with a colour that depends on
    // the hover and pressed flags, so each change of these flags has to invalidate the window.
    if (image_) DrawImageTinted(dc, GetThemeTextColor(m_hWnd, hover_, pressed_), 0, 0, client.right, client.bottom, image_.get());
    return 0;
}

LRESULT CScaleControl::CScaleButton::OnLButtonDown(UINT, WPARAM, LPARAM, BOOL&) {
    pressed_ = true;
    Invalidate();
    return 0;
}

LRESULT CScaleControl::CScaleButton::OnLButtonUp(UINT, WPARAM, LPARAM, BOOL&) {
    pressed_ = false;
    Invalidate();
    // The footer bar hands the command on to the frame.
    const HWND bar = ::GetParent(GetParent());
    // The button's parent is the zoom control and the parent of that is the bar. Posting lets this
    // handler return before the command runs; the zero high word is the value of a plain click
    // notification.
    if (bar) ::PostMessageW(bar, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), 0), reinterpret_cast<LPARAM>(m_hWnd));
    return 0;
}

LRESULT CScaleControl::CScaleButton::OnMouseMove(UINT, WPARAM, LPARAM lParam, BOOL&) {
    RECT client;
    GetClientRect(&client);
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    hover_ = PtInRect(&client, point) != FALSE;
    // TrackMouseEvent gives one WM_MOUSELEAVE per request. tracking_ avoids asking again on every
    // move, and OnMouseLeave clears it so that the next entry makes a new request. If the request
    // fails, the flag stays false and the next move tries again.
    if (!tracking_) {
        TRACKMOUSEEVENT track{};
        track.cbSize = sizeof(track);
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = m_hWnd;
        tracking_ = TrackMouseEvent(&track) != FALSE;
    }
    Invalidate();
    return 0;
}

LRESULT CScaleControl::CScaleButton::OnMouseLeave(UINT, WPARAM, LPARAM, BOOL&) {
    hover_ = false;
    // A press that is dragged off the button also loses its pressed look here.
    pressed_ = false;
    tracking_ = false;
    Invalidate();
    return 0;
}

LRESULT CScaleControl::CScaleButton::OnSetFocus(UINT, WPARAM wParam, LPARAM, BOOL&) {
    RefuseFocus(reinterpret_cast<HWND>(wParam));
    return 0;
}

// --- The slider ---

SIZE CScaleControl::CScaleTrackBar::Create(CScaleControl& owner) {
    ScreenDpi dpi;
    // Two fixed sizes: the slider's thumb comes in two sizes only.
    const SIZE size = dpi.GetX() <= 96 ? SIZE{112, 24} : SIZE{224, 32};
    if (!CWindowImpl::Create(owner.m_hWnd, RECT{0, 0, size.cx, size.cy}, nullptr, kChildStyle | TBS_NOTICKS, 0,
                             static_cast<UINT>(panel_commands::kZoomSlider)))
        return SIZE{0, 0};
    owner_ = &owner;
    background_ = owner.BackgroundWindow();
    // Positions are indexes into kZoomSteps, so the last valid one is the number of steps minus
    // one.
    SendMessage(TBM_SETRANGE, TRUE, MAKELPARAM(0, static_cast<int>(kZoomSteps.size()) - 1));
    return size;
}

void CScaleControl::CScaleTrackBar::SetPercent(int percent) {
    // Stored as the baseline for the owner's OnHScroll, which ignores a scroll to this same
    // position. TBM_SETPOS sends no WM_HSCROLL, so following the viewport does not set the zoom
    // again.
    lastPosition_ = NearestZoomStep(percent);
    if (IsWindow()) SendMessage(TBM_SETPOS, TRUE, lastPosition_);
}

int CScaleControl::CScaleTrackBar::GetPercent() {
    return ZoomStepPercent(static_cast<int>(SendMessage(TBM_GETPOS)));
}

LRESULT CScaleControl::CScaleTrackBar::OnPaint(UINT, WPARAM wParam, LPARAM, BOOL&) {
    BufferedWindowPaint paint(m_hWnd, wParam);
    HDC dc = paint.Dc();
    if (!dc) return 0;
    DrawWindowBackground(background_, m_hWnd, dc);
    // Calls the track bar's own procedure directly to draw the slider over the background. Sending
    // WM_PRINTCLIENT to the window instead would enter this handler again.
    DefWindowProc(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    return 0;
}

LRESULT CScaleControl::CScaleTrackBar::OnLButtonDown(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
    RECT thumb{};
    SendMessage(TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const DWORD now = GetTickCount();
    const bool onThumb = PtInRect(&thumb, point) != FALSE;
    // A second press on the thumb soon after the first one resets the zoom.
    if (onThumb && lastThumbPress_ != 0 && now - lastThumbPress_ < kThumbDoublePress && owner_ && owner_->viewport_) {
        // Cleared so that a third quick press starts a new pair. handled is left as it is, so the
        // track bar does not see this press and starts no drag.
        lastThumbPress_ = 0;
        owner_->viewport_->SetZoom(1.0);
        return 0;
    }
    // 0 means that no press is remembered, so a real tick count of 0 is stored as 1. A press
    // beside the thumb breaks the pair.
    lastThumbPress_ = onThumb ? (now ? now : 1) : 0;
    // The track bar still has to see an ordinary press, to drag the thumb or move along the
    // channel.
    handled = FALSE;
    return 0;
}

LRESULT CScaleControl::CScaleTrackBar::OnSetFocus(UINT, WPARAM wParam, LPARAM, BOOL&) {
    RefuseFocus(reinterpret_cast<HWND>(wParam));
    return 0;
}
