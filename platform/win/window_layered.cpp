/*
 * Gives layered top-level windows their picture, position and opacity in one call. Both update
 * calls lead into one routine, which places the window, sets the opacity, brings the source pixels
 * into the backing surface and then presents them. The pixels arrive in one of two ways: the
 * source bitmap's surface becomes the backing itself when it matches the window exactly, or else
 * the changed area is copied. Placement has to come first, because the area, the match and the
 * copy all depend on the window's new size.
 */
#include "platform/win/window_layered.h"

#include "platform/win/error.h"
#include "platform/win/gdi_blit_source.h"
#include "platform/win/gdi_dc_object.h"
#include "platform/win/gdi_dc.h"
#include "platform/win/gdi_surface_dc.h"
#include "platform/win/window_internal.h"

namespace platform {
void AddDamage(WindowNode& root, const cairo_region_t* region);  // paint.cpp
void PresentRoot(WindowNode& root);                               // paint.cpp
}  // namespace platform

using namespace platform;

namespace {

// Looks up the window for the calls below and turns away children and windows without
// WS_EX_LAYERED. Those set ERROR_INVALID_PARAMETER here; for a failed lookup nothing is added.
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
    // Only real differences count, so a program that sends the same position and size with each
    // frame causes no SetWindowPos call and none of its messages.
    const bool resize = size && (size->cx != node->Width() || size->cy != node->Height());
    const bool move = position && (position->x != node->rect.left || position->y != node->rect.top);
    if (!resize && !move) return;
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW;
    if (!move) flags |= SWP_NOMOVE;
    if (!resize) flags |= SWP_NOSIZE;
    SetWindowPos(node->handle, nullptr, position ? position->x : 0, position ? position->y : 0, size ? size->cx : 0,
                 size ? size->cy : 0, flags);
}

// True when the source DC has pixels for all of `area` read from `from`.
bool SourceCovers(HDC source, POINT from, const RECT& area) {
    const auto dc = LookupDc(source);
    if (!dc) return false;
    BlitSource pixels(*dc);
    if (!pixels.surface || pixels.monochrome) return false;
    // Both corners go through the DC's mapping and are then shifted to the bitmap's origin. With a
    // plain mapping, an area of 100 by 50 read from (10, 20) needs pixels up to (110, 70), so a
    // bitmap 100 wide does not cover it.
    const POINT start = dc->LogicalToDevice(POINT{from.x + area.left, from.y + area.top});
    const POINT end = dc->LogicalToDevice(POINT{from.x + area.right, from.y + area.bottom});
    const RECT needed{start.x + pixels.origin.x, start.y + pixels.origin.y, end.x + pixels.origin.x,
                      end.y + pixels.origin.y};
    // The last two tests turn away an empty area and a mapping that mirrors the picture, where the
    // end would lie before the start.
    return needed.left >= pixels.area.left && needed.top >= pixels.area.top && needed.right <= pixels.area.right &&
           needed.bottom <= pixels.area.bottom && needed.left < needed.right && needed.top < needed.bottom;
}

// A source of the window's size read from its corner, whose memory is a
// 32-bit DIB with alpha, becomes the window's backing itself: the picture
// is not copied, and later updates from the same DIB copy nothing. True
// when the backing is that DIB.
bool SharePicture(const NodePtr& node, HDC source, POINT from) {
    if (from.x != 0 || from.y != 0 || !node->children.empty()) return false;
    const auto dc = LookupDc(source);
    if (!dc || !dc->IsMemory()) return false;
    BlitSource pixels(*dc);
    cairo_surface_t* surface = pixels.surface;
    if (!pixels.bitmap || !pixels.IsImage() || pixels.monochrome || pixels.bitmap->Bits() == nullptr) return false;
    // A later update from the same DIB stops here: the program has already drawn into the memory
    // that the backing uses.
    if (node->backing == surface && node->backingOwner) return true;
    if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32 ||
        cairo_image_surface_get_data(surface) != pixels.bitmap->Bits() ||
        cairo_image_surface_get_width(surface) != node->Width() ||
        cairo_image_surface_get_height(surface) != node->Height() || pixels.origin.x != 0 || pixels.origin.y != 0)
        return false;
    // The DC must map the window's area one to one. A scale of two would put the far corner of a
    // window 200 wide at 400, and sharing would then show the wrong pixels.
    const POINT corner = dc->LogicalToDevice(POINT{0, 0});
    const POINT far = dc->LogicalToDevice(POINT{node->Width(), node->Height()});
    if (corner.x != 0 || corner.y != 0 || far.x != node->Width() || far.y != node->Height()) return false;
    if (node->backing) cairo_surface_destroy(node->backing);
    // The backing takes its own reference to the surface, and the bitmap is recorded beside it
    // because the pixels lie in the bitmap's memory.
    node->backing = cairo_surface_reference(surface);
    node->backingOwner = pixels.bitmap;
    return true;
}

// Copies the source pixels, alpha included, into the backing surface.
bool CopyPicture(const NodePtr& node, HDC source, POINT from, const RECT& area) {
    EnsureBacking(*node);
    if (!node->backing) return false;
    HDC target = CreateSurfaceDC(node->backing, POINT{0, 0}, area);
    if (!target) return false;
    // The picture replaces what was there, transparent pixels included; the
    // copy replaces every pixel the source holds, so only a source that
    // misses part of the area needs the area cleared first.
    if (!SourceCovers(source, from, area)) {
        cairo_t* cr = cairo_create(node->backing);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_rectangle(cr, area.left, area.top, area.right - area.left, area.bottom - area.top);
        cairo_fill(cr);
        cairo_destroy(cr);
        cairo_surface_mark_dirty(node->backing);
    }
    // Target and source use the same offset within the picture, so a partial update reads just the
    // part that belongs to the changed area.
    const BOOL copied = BitBlt(target, area.left, area.top, area.right - area.left, area.bottom - area.top, source,
                               from.x + area.left, from.y + area.top, SRCCOPY);
    DeleteSurfaceDC(target);
    return copied != FALSE;
}

// Does the work of both update calls. Position, size, source, blend and dirty area may each be
// null, and then that part of the window stays as it is, or the whole window counts as dirty. A
// negative size fails before anything has changed.
BOOL Update(HWND window, const POINT* position, const SIZE* size, HDC source, const POINT* sourcePosition,
            const BLENDFUNCTION* blend, DWORD flags, const RECT* dirty) {
    NodePtr node = LayeredWindow(window);
    if (!node) return FALSE;
    if (size && (size->cx < 0 || size->cy < 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    PlaceWindow(node, position, size);
    // Moving or sizing sends messages, and a handler may have destroyed the window.
    if (node->destroyed) return FALSE;
    if (blend && (flags & ULW_ALPHA) && node->native) {
        node->layeredAlpha = blend->SourceConstantAlpha;
        CurrentBackend().SetNativeWindowOpacity(node->native, blend->SourceConstantAlpha);
    }
    // Without a source the call only moves, sizes or fades the window, which is a complete update.
    if (!source) return TRUE;
    RECT area{0, 0, node->Width(), node->Height()};
    // The dirty area is cut to the window: for a window of 100 by 100, a dirty area from 80 to 120
    // becomes 80 to 100. If nothing is left there is nothing to draw, and that counts as success.
    if (dirty && !IntersectRect(&area, &area, dirty)) return TRUE;
    const POINT from = sourcePosition ? *sourcePosition : POINT{0, 0};
    // Sharing is tried first as it copies nothing; the copy takes any source that sharing turned
    // down.
    if (!SharePicture(node, source, from) && !CopyPicture(node, source, from, area)) return FALSE;
    node->layeredPicture = true;
    // The new picture stands in for painting, so a pending invalid area is dropped and leaves no
    // WM_PAINT behind.
    if (node->invalid) ValidateRect(window, nullptr);
    const cairo_rectangle_int_t r{area.left, area.top, area.right - area.left, area.bottom - area.top};
    cairo_region_t* damage = cairo_region_create_rectangle(&r);
    // The damage must be recorded before PresentRoot, and the native shape follows last, taken
    // from the finished picture.
    AddDamage(*node, damage);
    cairo_region_destroy(damage);
    PresentRoot(*node);
    if (node->native && node->backing) CurrentBackend().ShapeNativeWindowToPicture(node->native, node->backing);
    return TRUE;
}

}  // namespace

BOOL UpdateLayeredWindow(HWND window, HDC, const POINT* position, const SIZE* size, HDC source,
                         const POINT* sourcePosition, COLORREF, const BLENDFUNCTION* blend, DWORD flags) {
    // The null at the end means no dirty area, so the whole window is updated.
    return Update(window, position, size, source, sourcePosition, blend, flags, nullptr);
}

BOOL UpdateLayeredWindowIndirect(HWND window, const UPDATELAYEREDWINDOWINFO* info) {
    // The size field is checked before the other fields are read, since it tells whether the
    // caller's struct has the expected layout.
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
    // The alpha applies to the window as a whole, from 0 for invisible to 255 for opaque. Without
    // LWA_ALPHA the opacity stays as it was.
    if ((flags & LWA_ALPHA) && node->native) {
        node->layeredAlpha = alpha;
        CurrentBackend().SetNativeWindowOpacity(node->native, alpha);
    }
    return TRUE;
}
