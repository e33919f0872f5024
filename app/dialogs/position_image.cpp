/*
 * Composes the parent's background and the picture in an off-screen bitmap and copies the result
 * in one blit, so no half-drawn state shows. Paint serves WM_PAINT with the DC from BeginPaint and
 * WM_PRINTCLIENT with the DC in wParam. As Paint covers the whole client area, the erase handler
 * only reports that the work is done.
 */
#include "app/dialogs/position_image.h"

#include "app/dc_objects.h"
#include "app/dialogs/parent_background.h"
#include "app/images/gdi_holders.h"
#include "platform/win/paint.h"

namespace {

// Halved as an unsigned shift, so a picture larger than the control
// lands far off instead of at a negative half.
int Centred(int space, int size) { return static_cast<int>(static_cast<unsigned>(space - size) >> 1); }

}  // namespace

POINT PositionImage::ImagePosition(const RECT& client) const {
    const int width = image_ ? static_cast<int>(image_->GetWidth()) : 0;
    const int height = image_ ? static_cast<int>(image_->GetHeight()) : 0;
    POINT at{0, 0};
    // Right wins over centre when both flags are set, and bottom does likewise below. In a client
    // area 200 wide, a picture 50 wide gets x = 150 at the right and 75 when centred.
    if (alignment_ & kAlignRight) at.x = client.right - width;
    else if (alignment_ & kCentreHorizontally) at.x = Centred(client.right, width);
    if (alignment_ & kAlignBottom) at.y = client.bottom - height;
    else if (alignment_ & kCentreVertically) at.y = Centred(client.bottom, height);
    return at;
}

void PositionImage::Paint(HDC target) {
    RECT client{};
    GetClientRect(&client);
    if (client.right <= 0 || client.bottom <= 0) return;
    // Declared before the DC that uses it: destruction runs in reverse order, so the DC goes
    // first.
    GdiObjectHolder bitmap(CreateCompatibleBitmap(target, client.right, client.bottom));
    MemoryDC buffer(target, bitmap.Get());
    if (!buffer.Ready()) return;
    CopySelectedObjects(buffer.Get(), target);
    EraseThroughParent(m_hWnd, buffer.Get());
    if (image_) {
        const POINT at = ImagePosition(client);
        Gdiplus::Graphics graphics(buffer.Get());
        // The explicit size draws one picture pixel per device pixel; without it GDI+ would scale
        // by the picture's stored resolution.
        graphics.DrawImage(image_.get(), static_cast<INT>(at.x), static_cast<INT>(at.y),
                           static_cast<INT>(image_->GetWidth()), static_cast<INT>(image_->GetHeight()));
    }
    ::BitBlt(target, 0, 0, client.right, client.bottom, buffer.Get(), 0, 0, SRCCOPY);
}

LRESULT PositionImage::OnPaint(UINT message, WPARAM wParam, LPARAM, BOOL&) {
    if (message == WM_PRINTCLIENT) {
        Paint(reinterpret_cast<HDC>(wParam));
        return 0;
    }
    PAINTSTRUCT paint{};
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    if (dc) Paint(dc);
    ::EndPaint(m_hWnd, &paint);
    return 0;
}

LRESULT PositionImage::OnEraseBackground(UINT, WPARAM, LPARAM, BOOL&) { return 1; }

LRESULT PositionImage::OnThemeChanged(UINT, WPARAM, LPARAM, BOOL&) {
    Invalidate();
    return 0;
}
