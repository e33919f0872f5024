#include "app/view/pictrix_view.h"

#include "platform/win/input.h"

namespace {

constexpr double kZoomStep = 0.1;

}  // namespace

void CPictrixView::SetContentSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    // Keeps the position (clamped to the new range) instead of going back
    // to the origin; steps of a hundredth and a tenth of the size.
    SetScrollSize(width, height, TRUE, false);
}

void CPictrixView::SetScrollOrigin(int x, int y) {
    ScrollTo(x, y);
    if (editor) editor->SetScrollPosition(-m_ptOffset.x, -m_ptOffset.y);
}

void CPictrixView::ScrollTo(int x, int y) {
    SetScrollOffset(x, y, TRUE);
    if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CPictrixView::ScrollRectIntoView(const RECT& rect) {
    if (!editor) return;
    const int left = rect.left + m_ptOffset.x;
    const int right = rect.right + m_ptOffset.x;
    const int top = rect.top + m_ptOffset.y;
    const int bottom = rect.bottom + m_ptOffset.y;
    const int width = GetClientWidth();
    const int height = GetClientHeight();
    int x = m_ptOffset.x;
    int y = m_ptOffset.y;
    // The left and top edges win when the rectangle is larger than the view.
    if (left < x) {
        x = left;
    } else if (right > x + width) {
        x = right - width;
    }
    if (top < y) {
        y = top;
    } else if (bottom > y + height) {
        y = bottom - height;
    }
    // The next paint passes the position on to the editor.
    ScrollTo(x, y);
}

LRESULT CPictrixView::OnMouseWheelMessage(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled) {
    if ((GET_KEYSTATE_WPARAM(wParam) & MK_CONTROL) == 0) {
        // The scrolling base scrolls three lines per notch.
        handled = FALSE;
        return 0;
    }
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ::ScreenToClient(m_hWnd, &point);
    ZoomBy(GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? kZoomStep : -kZoomStep, &point);
    return 0;
}

void CPictrixView::ZoomBy(double step, const POINT* clientPoint) {
    if (!editor) return;
    const double zoom = editor->GetViewport().GetZoom() + step;
    if (clientPoint) {
        editor->SetZoomAt(clientPoint->x, clientPoint->y, zoom);
    } else {
        editor->SetZoom(zoom);
    }
    RedrawDirtyRegion();
}
