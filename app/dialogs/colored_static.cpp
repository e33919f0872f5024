/*
 * Answers the reflected colour message by setting up the DC and returning a hollow brush, which
 * fills nothing behind the text.
 */
#include "app/dialogs/colored_static.h"

#include "platform/win/gdi.h"

LRESULT CColoredStatic::OnColorStatic(UINT, WPARAM wParam, LPARAM, BOOL&) {
    HDC dc = reinterpret_cast<HDC>(wParam);
    SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, color_);
    SetBkColor(dc, color_);
    return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
}
