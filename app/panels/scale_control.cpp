/*
 * Builds the zoom control's row of windows and ties it to a viewport. A slider move arrives in
 * OnHScroll, which sets the viewport's zoom; the viewport's scale reports come in through
 * OnZoomChanged, which updates the label and the slider. percent_ keeps the last reported value,
 * so a report that comes before Create is still shown once the windows exist.
 */
#include "app/panels/scale_control.h"

#include "app/panels/background_drawer.h"
#include "app/panels/panel_commands.h"
#include "app/panels/zoom_steps.h"
#include "platform/controls/trackbar_control.h"
#include "platform/win/input.h"
#include "platform/win/window.h"
#include "res/resource_ids.h"
#include "services/usage_events.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr std::int32_t kSliderZoomEvent = 26829;
constexpr int kLabelGap = 6;
constexpr int kButtonGap = 2;

}  // namespace

// With a null or already destroyed window nothing is called and the focus stays where it is.
void RefuseFocus(HWND lostFocus) {
    if (lostFocus && IsWindow(lostFocus)) SetFocus(lostFocus);
}

CScaleControl::~CScaleControl() {
    // Unregister first, so that no zoom report reaches a control that is going away. A viewport
    // that dies earlier must have been detached with SetViewport(nullptr), because this call uses
    // the pointer.
    if (viewport_) viewport_->RemoveObserver(this);
    if (IsWindow()) DestroyWindow();
}

HWND CScaleControl::Create(HWND parent) {
    const HWND window = CWindowImpl::Create(parent, RECT{0, 0, size_.cx, size_.cy}, nullptr,
                                            WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    if (!window) return nullptr;
    // Must be set before the parts are made: each part's Create copies BackgroundWindow() for its
    // own painting.
    background_ = parent;
    const SIZE label = label_.Create(*this);
    const SIZE zoomOut = zoomOut_.Create(*this, panel_commands::kZoomOut, IDB_ZOOM_OUT, IDB_ZOOM_OUT_2X);
    const SIZE slider = slider_.Create(*this);
    const SIZE zoomIn = zoomIn_.Create(*this, panel_commands::kZoomIn, IDB_ZOOM_IN, IDB_ZOOM_IN_2X);
    Layout(label, zoomOut, slider, zoomIn);
    label_.SetPercent(percent_);
    slider_.SetPercent(percent_);
    return window;
}

void CScaleControl::Layout(SIZE label, SIZE zoomOut, SIZE slider, SIZE zoomIn) {
    const int width = label.cx + zoomOut.cx + slider.cx + zoomIn.cx + kLabelGap + kButtonGap + kButtonGap;
    // The slider is centred and then shifted by sliderOffset_, so it needs twice the shift to stay
    // inside: 24 px high with an offset of 2 asks for 28, is placed at y = 2 + 2 = 4 and ends at
    // 28.
    const int height = std::max({static_cast<int>(label.cy), static_cast<int>(zoomOut.cy),
                                 static_cast<int>(zoomIn.cy), static_cast<int>(slider.cy) + 2 * std::abs(sliderOffset_)});
    size_ = SIZE{width, height};
    SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    auto place = [](HWND child, int x, int y, SIZE size) {
        if (child) ::SetWindowPos(child, nullptr, x, y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    };
    place(label_.m_hWnd, 0, 0, SIZE{label.cx, height});
    int x = label.cx + kLabelGap;
    place(zoomOut_.m_hWnd, x, (height - zoomOut.cy) / 2, zoomOut);
    x += zoomOut.cx + kButtonGap;
    place(slider_.m_hWnd, x, (height - slider.cy) / 2 + sliderOffset_, slider);
    x += slider.cx + kButtonGap;
    place(zoomIn_.m_hWnd, x, (height - zoomIn.cy) / 2, zoomIn);
}

void CScaleControl::SetViewport(CairoEditor::Viewport* viewport) {
    // Removing before adding keeps a single registration even when the same viewport is passed
    // twice.
    if (viewport_) viewport_->RemoveObserver(this);
    viewport_ = viewport;
    if (viewport_) viewport_->AddObserver(this);
}

void CScaleControl::OnZoomChanged(double scale) {
    percent_ = PercentOfScale(scale);
    label_.SetPercent(percent_);
    slider_.SetPercent(percent_);
}

LRESULT CScaleControl::OnHScroll(UINT, WPARAM, LPARAM lParam, BOOL&) {
    if (!viewport_ || reinterpret_cast<HWND>(lParam) != slider_.m_hWnd) return 0;
    const int position = static_cast<int>(slider_.SendMessage(TBM_GETPOS, 0, 0));
    // Repeated scroll messages for one stop end here. So does the stop that SetPercent chose as
    // nearest, which leaves a zoom between two stops untouched.
    if (position == slider_.LastPosition()) return 0;
    viewport_->SetZoom(slider_.GetPercent() / 100.0);
    if (countUsage_)
        countUsage_(kSliderZoomEvent);
    else
        CountUsageEvent(kSliderZoomEvent);
    return 0;
}

LRESULT CScaleControl::OnPaint(UINT, WPARAM wParam, LPARAM, BOOL&) {
    BufferedWindowPaint paint(m_hWnd, wParam);
    DrawWindowBackground(background_, m_hWnd, paint.Dc());
    return 0;
}

LRESULT CScaleControl::OnSetFocus(UINT, WPARAM wParam, LPARAM, BOOL&) {
    RefuseFocus(reinterpret_cast<HWND>(wParam));
    return 0;
}

LRESULT CScaleControl::OnThemeChanged(UINT, WPARAM, LPARAM, BOOL& handled) {
    // Lets the message go on to the default handling.
    handled = FALSE;
    return 0;
}
