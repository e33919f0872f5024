#include "platform/win/gdi_surface_dc.h"

#include "platform/win/gdi_dc.h"
#include "platform/win/gdi_dc_object.h"

namespace platform {

HDC CreateSurfaceDC(cairo_surface_t* surface, POINT origin, const RECT& clip) {
    auto dc = DeviceContextObject::CreateOnSurface(surface, origin, clip);
    if (!dc) return nullptr;
    return static_cast<HDC>(RegisterGdiObject(std::move(dc)));
}

BOOL DeleteSurfaceDC(HDC dc) { return DeleteDC(dc); }

BOOL SetSurfaceDCDeviceCaps(HDC dc, const DeviceCaps& caps) {
    auto context = LookupDc(dc);
    if (!context) return FALSE;
    context->Caps() = caps;
    return TRUE;
}

}  // namespace platform
