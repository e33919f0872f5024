/*
 * Exposes the drawing state of a DC through handle-based calls. Each function resolves its handle
 * with LookupDc and works on the DeviceContextObject behind it, returning its failure value when
 * the lookup fails. Colours and modes share the Exchange and Read templates, origins share
 * SetOrigin and GetOrigin, and coordinate conversion is left to the object. Values stored here
 * take effect later, when drawing or conversion reads the DC's state.
 */
#include "platform/win/gdi_dc.h"

#include "platform/win/error.h"
#include "platform/win/gdi_dc_object.h"

#include <cmath>

using platform::DeviceContextObject;
using platform::LookupDc;

HDC CreateCompatibleDC(HDC dc) {
    std::shared_ptr<DeviceContextObject> reference;
    // A null handle is valid and keeps the screen values set by CreateMemory, whereas a handle
    // that is not null but unknown fails.
    if (dc) {
        reference = LookupDc(dc);
        if (!reference) return nullptr;
    }
    auto memory = DeviceContextObject::CreateMemory();
    if (reference) {
        // Text measured on the memory DC matches the device it copies to.
        memory->Caps().logPixelsX = reference->Caps().logPixelsX;
        memory->Caps().logPixelsY = reference->Caps().logPixelsY;
    }
    return static_cast<HDC>(platform::RegisterGdiObject(std::move(memory)));
}

BOOL DeleteDC(HDC dc) {
    auto context = LookupDc(dc);
    if (!context) return FALSE;
    // Selections are released while the object is still registered, so the selected bitmap no
    // longer points to this DC once it goes. The local shared pointer keeps the object alive until
    // the function returns.
    context->ReleaseSelections();
    context->SetExtension(nullptr);  // a print job still open is aborted
    return platform::UnregisterGdiObject(dc) ? TRUE : FALSE;
}

int SaveDC(HDC dc) {
    auto context = LookupDc(dc);
    return context ? context->SaveState() : 0;
}

BOOL RestoreDC(HDC dc, int savedDC) {
    auto context = LookupDc(dc);
    if (!context) return FALSE;
    if (!context->RestoreState(savedDC)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

namespace {

// Stores a new value in the state field named by a member pointer and returns the old one, as the
// setters have to. The failure argument must have exactly the field's value type, since both
// deduce Value.
template <typename Field, typename Value>
Value Exchange(HDC dc, Field field, Value value, Value failure) {
    auto context = LookupDc(dc);
    if (!context) return failure;
    Value previous = context->State().*field;
    context->State().*field = value;
    return previous;
}

template <typename Field, typename Value>
Value Read(HDC dc, Field field, Value failure) {
    auto context = LookupDc(dc);
    return context ? context->State().*field : failure;
}

}  // namespace

// Masking to 24 bits means a colour stored here can never equal CLR_INVALID, so a later return of
// that value signals failure.
COLORREF SetTextColor(HDC dc, COLORREF color) { return Exchange(dc, &platform::DcState::textColor, color & 0xFFFFFF, CLR_INVALID); }
COLORREF GetTextColor(HDC dc) { return Read(dc, &platform::DcState::textColor, CLR_INVALID); }
COLORREF SetBkColor(HDC dc, COLORREF color) { return Exchange(dc, &platform::DcState::bkColor, color & 0xFFFFFF, CLR_INVALID); }
COLORREF GetBkColor(HDC dc) { return Read(dc, &platform::DcState::bkColor, CLR_INVALID); }

int SetBkMode(HDC dc, int mode) {
    // Zero is not an accepted mode, which leaves it free as the failure result.
    if (mode != TRANSPARENT && mode != OPAQUE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return Exchange(dc, &platform::DcState::bkMode, mode, 0);
}

int GetBkMode(HDC dc) { return Read(dc, &platform::DcState::bkMode, 0); }

int SetStretchBltMode(HDC dc, int mode) {
    if (mode < BLACKONWHITE || mode > HALFTONE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return Exchange(dc, &platform::DcState::stretchMode, mode, 0);
}

int GetStretchBltMode(HDC dc) { return Read(dc, &platform::DcState::stretchMode, 0); }

namespace {

// Shared by the window and viewport origins. The old value is written out before the change, and
// previous may be null.
BOOL SetOrigin(HDC dc, POINT platform::DcState::*field, POINT value, LPPOINT previous) {
    auto context = LookupDc(dc);
    if (!context) return FALSE;
    if (previous) *previous = context->State().*field;
    context->State().*field = value;
    return TRUE;
}

BOOL GetOrigin(HDC dc, POINT platform::DcState::*field, LPPOINT origin) {
    auto context = LookupDc(dc);
    // Unlike previous in SetOrigin, the output pointer is required here.
    if (!context || !origin) return FALSE;
    *origin = context->State().*field;
    return TRUE;
}

}  // namespace

BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous) {
    return SetOrigin(dc, &platform::DcState::viewportOrg, POINT{x, y}, previous);
}

BOOL GetViewportOrgEx(HDC dc, LPPOINT origin) { return GetOrigin(dc, &platform::DcState::viewportOrg, origin); }

BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT previous) {
    auto context = LookupDc(dc);
    if (!context) return FALSE;
    // A reference into the live state, so the additions below change the DC itself: (10, 20)
    // offset by (5, -5) becomes (15, 15).
    POINT& origin = context->State().viewportOrg;
    if (previous) *previous = origin;
    origin.x += dx;
    origin.y += dy;
    return TRUE;
}

BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous) {
    return SetOrigin(dc, &platform::DcState::windowOrg, POINT{x, y}, previous);
}

BOOL GetWindowOrgEx(HDC dc, LPPOINT origin) { return GetOrigin(dc, &platform::DcState::windowOrg, origin); }

int SetMapMode(HDC dc, int mode) {
    if (mode != MM_TEXT && mode != MM_HIMETRIC && mode != MM_HIENGLISH) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Only the mode changes; both origins keep their numbers and are used with the new scale.
    return Exchange(dc, &platform::DcState::mapMode, mode, 0);
}

int GetMapMode(HDC dc) { return Read(dc, &platform::DcState::mapMode, 0); }

BOOL LPtoDP(HDC dc, LPPOINT points, int count) {
    auto context = LookupDc(dc);
    if (!context) return FALSE;
    // Null is accepted when there is nothing to convert; a count of zero or less then succeeds
    // without touching the pointer.
    if (!points && count > 0) return FALSE;
    // Each point is overwritten in place, so the caller loses the logical values unless it kept a
    // copy.
    for (int i = 0; i < count; ++i) points[i] = context->LogicalToDevice(points[i]);
    return TRUE;
}

BOOL DPtoLP(HDC dc, LPPOINT points, int count) {
    auto context = LookupDc(dc);
    if (!context) return FALSE;
    if (!points && count > 0) return FALSE;
    for (int i = 0; i < count; ++i) points[i] = context->DeviceToLogical(points[i]);
    return TRUE;
}

int GetDeviceCaps(HDC dc, int index) {
    auto context = LookupDc(dc);
    if (!context) return 0;
    const platform::DeviceCaps& caps = context->Caps();
    const SIZE size = context->DeviceSize();
    // Converts through inches at 25.4 mm each and rounds: 1920 pixels at 96 dpi are 508 mm.
    const auto millimetres = [](LONG pixels, int dpi) { return static_cast<int>(std::lround(pixels * 25.4 / dpi)); };
    switch (index) {
    case LOGPIXELSX: return caps.logPixelsX;
    case LOGPIXELSY: return caps.logPixelsY;
    case HORZRES: return size.cx;
    case VERTRES: return size.cy;
    case HORZSIZE: return millimetres(size.cx, caps.logPixelsX);
    case VERTSIZE: return millimetres(size.cy, caps.logPixelsY);
    case BITSPIXEL: return caps.bitsPixel;
    case PLANES: return 1;
    // A printer without a positive physical size reports its drawable size instead; a DC that is
    // no printer reports 0.
    case PHYSICALWIDTH: return caps.isPrinter ? (caps.physicalWidth > 0 ? caps.physicalWidth : size.cx) : 0;
    case PHYSICALHEIGHT: return caps.isPrinter ? (caps.physicalHeight > 0 ? caps.physicalHeight : size.cy) : 0;
    case PHYSICALOFFSETX: return caps.isPrinter ? caps.physicalOffsetX : 0;
    case PHYSICALOFFSETY: return caps.isPrinter ? caps.physicalOffsetY : 0;
    default: return 0;
    }
}
