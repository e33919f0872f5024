/*
 * Has a window draw itself into a given DC through WM_PRINTCLIENT, with the viewport origin moved
 * for the call and put back afterwards.
 */
#include "app/images/print_window.h"

#include "platform/win/gdi_dc.h"
#include "platform/win/message.h"
#include "platform/win/message_ids.h"
#include "platform/win/window.h"

void PrintWindowAtParentOffset(HWND window, HDC dc) {
    if (!window || !dc) return;
    POINT place{0, 0};
    MapWindowPoints(window, GetParent(window), &place, 1);
    POINT previous{0, 0};
    // The shift adds to the DC's present origin, so an offset set by the caller stays in force.
    OffsetViewportOrgEx(dc, place.x, place.y, &previous);
    SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc),
                 PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN | PRF_OWNED);
    SetViewportOrgEx(dc, previous.x, previous.y, nullptr);
}
