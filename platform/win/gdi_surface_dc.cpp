/*
 * Wraps a cairo surface in a device context registered as a GDI object; the handle that comes back
 * is what the later calls resolve through LookupDc before they change its visible region or
 * capabilities.
 */
#include "platform/win/gdi_surface_dc.h"

#include "platform/win/error.h"
#include "platform/win/gdi_dc.h"
#include "platform/win/gdi_dc_object.h"
#include "platform/win/gdi_region_object.h"

namespace platform {

HDC CreateSurfaceDC(cairo_surface_t* surface, POINT origin, const RECT& clip) {
    auto dc = DeviceContextObject::CreateOnSurface(surface, origin, clip);
    if (!dc) return nullptr;
    return static_cast<HDC>(RegisterGdiObject(std::move(dc)));
}

BOOL DeleteSurfaceDC(HDC dc) { return DeleteDC(dc); }

BOOL SetSurfaceDCVisibleRegion(HDC dc, HRGN region) {
    auto context = LookupDc(dc);
    if (!context) return FALSE;
    if (!region) {
        context->SetVisibleRegion(std::nullopt);
        return TRUE;
    }
    // A failed lookup returns before SetVisibleRegion, so the previous limit stays in place.
    auto visible = LookupGdiObjectAs<RegionObject>(region, OBJ_REGION);
    if (!visible) return FALSE;
    context->SetVisibleRegion(visible->Region());
    return TRUE;
}

BOOL SetSurfaceDCDeviceCaps(HDC dc, const DeviceCaps& caps) {
    auto context = LookupDc(dc);
    if (!context) return FALSE;
    // Checked before the assignment, so a refused call leaves the old capabilities as they were.
    if (caps.logPixelsX < 1 || caps.logPixelsY < 1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    context->Caps() = caps;
    return TRUE;
}

}  // namespace platform
