/*
 * Has the parent erase into a control's DC by moving the window origin for the length of one
 * synchronous message.
 */
#include "app/dialogs/parent_background.h"

#include "platform/win/gdi_dc.h"
#include "platform/win/message.h"
#include "platform/win/message_ids.h"
#include "platform/win/window.h"

LRESULT EraseThroughParent(HWND control, HDC dc) {
    HWND parent = GetParent(control);
    if (!parent || !dc) return 0;
    POINT corner{0, 0};
    ClientToScreen(control, &corner);
    ScreenToClient(parent, &corner);
    POINT previous{0, 0};
    // For a control at (30, 20) in its parent, the parent's point (30, 20) now lands on the DC's
    // (0, 0).
    SetWindowOrgEx(dc, corner.x, corner.y, &previous);
    const LRESULT erased = SendMessageW(parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    SetWindowOrgEx(dc, previous.x, previous.y, nullptr);
    SetBkMode(dc, TRANSPARENT);
    return erased;
}
