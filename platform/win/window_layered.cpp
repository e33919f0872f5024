#include "platform/win/window_layered.h"

#include "platform/win/error.h"
#include "platform/win/gdi_dc.h"
#include "platform/win/gdi_surface_dc.h"
#include "platform/win/window_internal.h"

namespace platform {
void AddDamage(WindowNode& root, const cairo_region_t* region);  // paint.cpp
void PresentRoot(WindowNode& root);                               // paint.cpp
}  // namespace platform

using namespace platform;

namespace {

NodePtr LayeredWindow(HWND window) {
    NodePtr node = LookupOwnWindow(window);
    if (!node) return nullptr;
    if (!(node->exStyle & WS_EX_LAYERED) || node->IsChild()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return node;
}

void PlaceWindow(const NodePtr& node, const POINT* position, const SIZE* size) {
    if (!position && !size) return;
    const bool resize = size && (size->cx != node->Width() || size->cy != node->Height());
    const bool move = position && (position->x != node->rect.left || position->y != node->rect.top);
    if (!resize && !move) return;
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW;
    if (!move) flags |= SWP_NOMOVE;
    if (!resize) flags |= SWP_NOSIZE;
    SetWindowPos(node->handle, nullptr, position ? position->x : 0, position ? position->y : 0, size ? size->cx : 0,
                 size ? size->cy : 0, flags);
}

// Copies the source pixels, alpha included, into the backing surface.
bool CopyPicture(const NodePtr& node, HDC source, POINT from, const RECT& area) {
    EnsureBacking(*node);
    if (!node->backing) return false;
    HDC target = CreateSurfaceDC(node->backing, POINT{0, 0}, area);
    if (!target) return false;
    // The picture replaces what was there, transparent pixels included.
    cairo_t* cr = cairo_create(node->backing);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(cr, area.left, area.top, area.right - area.left, area.bottom - area.top);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_mark_dirty(node->backing);
    const BOOL copied = BitBlt(target, area.left, area.top, area.right - area.left, area.bottom - area.top, source,
                               from.x + area.left, from.y + area.top, SRCCOPY);
    DeleteSurfaceDC(target);
    return copied != FALSE;
}

BOOL Update(HWND window, const POINT* position, const SIZE* size, HDC source, const POINT* sourcePosition,
            const BLENDFUNCTION* blend, DWORD flags, const RECT* dirty) {
    NodePtr node = LayeredWindow(window);
    if (!node) return FALSE;
    if (size && (size->cx < 0 || size->cy < 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    PlaceWindow(node, position, size);
    if (node->destroyed) return FALSE;
    if (blend && (flags & ULW_ALPHA) && node->native) {
        node->layeredAlpha = blend->SourceConstantAlpha;
        CurrentBackend().SetNativeWindowOpacity(node->native, blend->SourceConstantAlpha);
    }
    if (!source) return TRUE;
    RECT area{0, 0, node->Width(), node->Height()};
    if (dirty && !IntersectRect(&area, &area, dirty)) return TRUE;
    const POINT from = sourcePosition ? *sourcePosition : POINT{0, 0};
    if (!CopyPicture(node, source, from, area)) return FALSE;
    node->layeredPicture = true;
    if (node->invalid) ValidateRect(window, nullptr);
    const cairo_rectangle_int_t r{area.left, area.top, area.right - area.left, area.bottom - area.top};
    cairo_region_t* damage = cairo_region_create_rectangle(&r);
    AddDamage(*node, damage);
    cairo_region_destroy(damage);
    PresentRoot(*node);
    return TRUE;
}

}  // namespace

BOOL UpdateLayeredWindow(HWND window, HDC, const POINT* position, const SIZE* size, HDC source,
                         const POINT* sourcePosition, COLORREF, const BLENDFUNCTION* blend, DWORD flags) {
    return Update(window, position, size, source, sourcePosition, blend, flags, nullptr);
}

BOOL UpdateLayeredWindowIndirect(HWND window, const UPDATELAYEREDWINDOWINFO* info) {
    if (!info || info->cbSize != sizeof(UPDATELAYEREDWINDOWINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return Update(window, info->pptDst, info->psize, info->hdcSrc, info->pptSrc, info->pblend, info->dwFlags,
                  info->prcDirty);
}

BOOL SetLayeredWindowAttributes(HWND window, COLORREF, BYTE alpha, DWORD flags) {
    NodePtr node = LayeredWindow(window);
    if (!node) return FALSE;
    if ((flags & LWA_ALPHA) && node->native) {
        node->layeredAlpha = alpha;
        CurrentBackend().SetNativeWindowOpacity(node->native, alpha);
    }
    return TRUE;
}
