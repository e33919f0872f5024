/*
 * Draws one window's background into another window's DC and buffers a window's paint in memory.
 * BufferedWindowPaint sets up its memory DC in the constructor and copies it to the target in the
 * destructor, so the drawing has to happen while the object lives.
 */
#include "app/panels/background_drawer.h"

#include "platform/win/gdi_bitmap.h"
#include "platform/win/gdi_blit.h"
#include "platform/win/gdi_dc.h"
#include "platform/win/gdi_objects.h"
#include "platform/win/message.h"
#include "platform/win/message_ids.h"
#include "platform/win/paint.h"
#include "platform/win/window.h"

void DrawWindowBackground(HWND background, HWND window, HDC dc) {
    if (!background || !IsWindow(background) || !dc) return;
    POINT offset{0, 0};
    MapWindowPoints(window, background, &offset, 1);
    POINT old{};
    // The origin moves against the offset: for a window at (30, 4) inside background it shifts by
    // (-30, -4), which brings that point to the DC's origin.
    OffsetViewportOrgEx(dc, -offset.x, -offset.y, &old);
    SendMessageW(background, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    SetViewportOrgEx(dc, old.x, old.y, nullptr);
}

BufferedWindowPaint::BufferedWindowPaint(HWND window, WPARAM givenDc) : window_(window) {
    GetClientRect(window, &client_);
    target_ = reinterpret_cast<HDC>(givenDc);
    // A DC given by the caller is only borrowed. began_ records that BeginPaint was called, so
    // that the destructor calls EndPaint only then.
    if (!target_) {
        target_ = BeginPaint(window, &paint_);
        began_ = true;
    }
    if (!target_ || client_.right <= 0 || client_.bottom <= 0) return;
    memory_ = CreateCompatibleDC(target_);
    if (!memory_) return;
    bitmap_ = CreateCompatibleBitmap(target_, client_.right, client_.bottom);
    if (!bitmap_) {
        DeleteDC(memory_);
        memory_ = nullptr;
        return;
    }
    old_ = SelectObject(memory_, bitmap_);
}

BufferedWindowPaint::~BufferedWindowPaint() {
    if (memory_) {
        BitBlt(target_, 0, 0, client_.right, client_.bottom, memory_, 0, 0, SRCCOPY);
        // A bitmap can't be deleted while it is selected into a DC, so the old one goes back
        // first.
        SelectObject(memory_, old_);
        DeleteDC(memory_);
    }
    if (bitmap_) DeleteObject(bitmap_);
    if (began_) EndPaint(window_, &paint_);
}
