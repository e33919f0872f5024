/*
 * Paints the view through a back buffer: cairo draws the editor's picture on a surface over a
 * memory DC, and BitBlt copies the result to the window. DoPaint runs the whole sequence, from
 * passing scroll position and size to the editor up to telling the child windows. The memory DC,
 * bitmap and surface stay alive between paints and are rebuilt when the client size changes.
 * RedrawDirtyRegion starts an immediate repaint of what the editor reports as changed. Until
 * InvalidateOnce sets firstShown, only the canvas's outer colour is drawn.
 */
#include "app/view/pictrix_view.h"

#include "platform/win/cairo_dc_surface.h"
#include "platform/win/gdi_bitmap.h"
#include "platform/win/gdi_blit.h"
#include "platform/win/gdi_dc.h"
#include "platform/win/gdi_dib.h"
#include "platform/win/gdi_objects.h"
#include "platform/win/gdi_region.h"
#include "platform/win/paint.h"

#include <algorithm>

namespace {

// Destroys the context on leaving the scope, whichever branch did the drawing.
struct ContextHolder {
    cairo_t* context;
    ~ContextHolder() { cairo_destroy(context); }
};

// The size GDI reports for a bitmap; 0 × 0 when it can't be read.
SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info{};
    if (!bitmap || ::GetObjectW(bitmap, sizeof info, &info) == 0) return SIZE{0, 0};
    return SIZE{info.bmWidth, std::abs(info.bmHeight)};
}

}  // namespace

void CPictrixView::DoPaint(HDC dc) {
    if (!editor) return;
    // The view draws in client coordinates and lets the editor place the
    // canvas at the scroll position.
    ::SetViewportOrgEx(dc, 0, 0, nullptr);
    // The signs are opposite: a scroll offset of 120 moves the canvas to -120, that is, up or
    // left.
    editor->SetScrollPosition(-m_ptOffset.x, -m_ptOffset.y);
    const int width = GetClientWidth();
    const int height = GetClientHeight();
    editor->GetViewport().SetClientSize(width, height);
    EnsureBackBuffer(width, height);
    RECT clip{};
    // If the clip can't be read, the whole client area is redrawn.
    if (::GetClipBox(dc, &clip) == RGN_ERROR) clip = RECT{0, 0, width, height};
    PaintBackBuffer(clip);
    LiftStartupDisable();
    // The whole buffer is offered, but the clip region of dc limits what reaches the window.
    // Without a buffer, as for an empty client area, the copy is skipped.
    if (memoryDC) ::BitBlt(dc, 0, 0, width, height, memoryDC, 0, 0, SRCCOPY);
    NotifyDescendantsPainted(m_hWnd);
}

void CPictrixView::PaintBackBuffer(const RECT& clip) {
    if (!backBufferSurface || cairo_surface_status(backBufferSurface) != CAIRO_STATUS_SUCCESS) return;
    ContextHolder holder{cairo_create(backBufferSurface)};
    cairo_t* context = holder.context;
    // cairo wants a size, not a far corner: a clip from (10, 20) to (110, 70) gives 100 by 50.
    cairo_rectangle(context, clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top);
    cairo_clip(context);
    if (firstShown) {
        static_cast<void>(editor->Paint(context, 0, 0));
    } else {
        // Nothing of the picture shows before the frame is first shown.
        const CairoEditor::Color outer = editor->GetCanvas().GetOuterColor();
        cairo_set_source_rgba(context, outer.red, outer.green, outer.blue, outer.alpha);
        cairo_paint(context);
    }
    // Drawing that cairo still holds back must reach the bitmap before GDI copies from it.
    cairo_surface_flush(backBufferSurface);
}

void CPictrixView::LiftStartupDisable() {
    // Works once. The flag is set before EnableFrame, so a paint that arrives during that call
    // doesn't enable the frame again.
    if (!frame || !firstShown || startupDisableLifted) return;
    startupDisableLifted = true;
    frame->EnableFrame(true);
}

// Walks the window tree depth first; each child gets the message before its own children do.
// SendMessage waits for the handler to return.
void CPictrixView::NotifyDescendantsPainted(HWND parent) {
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        ::SendMessageW(child, kRepaintCanvasBackgroundMessage, 0, 0);
        NotifyDescendantsPainted(child);
    }
}

// Keeps a buffer of the right size and replaces any other. An empty client area leaves no buffer
// at all.
void CPictrixView::EnsureBackBuffer(int width, int height) {
    if (backBuffer) {
        const SIZE size = BitmapSize(backBuffer);
        if (size.cx == width && size.cy == height) return;
    }
    ReleaseBackBuffer();
    if (width <= 0 || height <= 0) return;
    HDC windowDC = ::GetDC(m_hWnd);
    memoryDC = ::CreateCompatibleDC(windowDC);
    // Made from the window's DC, because a new memory DC holds a monochrome bitmap and would yield
    // a monochrome buffer.
    backBuffer = ::CreateCompatibleBitmap(windowDC, width, height);
    // The DC's first bitmap is remembered so that ReleaseBackBuffer can put it back.
    if (memoryDC && backBuffer) originalBitmap = ::SelectObject(memoryDC, backBuffer);
    backBufferSurface = platform::CreateCairoSurfaceForDCWithFormat(memoryDC, CAIRO_FORMAT_RGB24);
    ::ReleaseDC(m_hWnd, windowDC);
}

// Frees in reverse order of creation, as the surface draws on the DC and the DC holds the bitmap.
// The fields are nulled, so a second call does nothing.
void CPictrixView::ReleaseBackBuffer() {
    if (backBufferSurface) cairo_surface_destroy(backBufferSurface);
    backBufferSurface = nullptr;
    // GDI refuses to delete a bitmap that a DC still holds.
    if (memoryDC && originalBitmap) ::SelectObject(memoryDC, originalBitmap);
    originalBitmap = nullptr;
    if (backBuffer) ::DeleteObject(backBuffer);
    backBuffer = nullptr;
    if (memoryDC) ::DeleteDC(memoryDC);
    memoryDC = nullptr;
}

// True means that the editor had something dirty, even if none of it lies in the client area. The
// rectangle is cut to the client area: x = -20 with width 50 leaves 0 to 30.
bool CPictrixView::RedrawDirtyRegion() {
    if (!editor || !m_hWnd) return false;
    int x = 0, y = 0, width = 0, height = 0;
    if (!editor->GetDirtyRect(x, y, width, height)) return false;
    const RECT client = GetClientRectangle();
    RECT dirty{std::max<LONG>(x, client.left), std::max<LONG>(y, client.top),
               std::min<LONG>(x + width, client.right), std::min<LONG>(y + height, client.bottom)};
    if (dirty.right <= dirty.left || dirty.bottom <= dirty.top) return true;
    ::RedrawWindow(m_hWnd, &dirty, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    return true;
}

// Only the first call has an effect. It invalidates the whole client area, since earlier paints
// drew no picture.
void CPictrixView::InvalidateOnce() {
    if (firstShown) return;
    firstShown = true;
    if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
}
