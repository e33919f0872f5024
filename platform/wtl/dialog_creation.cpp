/*
 * Turns a dialog template into a live window: a font is made, base units are measured from it,
 * dialog units become pixels, and the frame and then its controls are created. CreateDialogWindow
 * runs these steps in a fixed order, since placement needs the units and the units need the font.
 * Font, units and the modal flag sit in a shared DialogState, which reaches the window through the
 * creation parameter. GetDialogUnits and MapDialogRect later find that state again by window
 * handle.
 */
#include "platform/win/font.h"
#include "platform/win/gdi_dc.h"
#include "platform/win/gdi_device_caps.h"
#include "platform/win/gdi_objects.h"
#include "platform/win/gdi_stock_objects.h"
#include "platform/win/monitor.h"
#include "platform/win/text_draw.h"
#include "platform/win/error.h"
#include "platform/wtl/dialog_state.h"

#include "platform/win/mul_div.h"

#include <cwchar>

namespace platform {
namespace {

HFONT CreateTemplateFont(const DLGTEMPLATE& dialogTemplate) {
    LOGFONTW font{};
    // Points at the screen's density, as Windows sizes dialog fonts.
    font.lfHeight = -MulDiv(dialogTemplate.pointSize, ScreenDeviceCaps().logPixelsY, 72);
    font.lfWeight = dialogTemplate.weight ? dialogTemplate.weight : FW_NORMAL;
    font.lfItalic = dialogTemplate.italic;
    font.lfCharSet = dialogTemplate.charset;
    // Copies at most LF_FACESIZE - 1 characters; the zeroed struct supplies the terminator when
    // the name is longer.
    std::wcsncpy(font.lfFaceName, dialogTemplate.fontFace.c_str(), LF_FACESIZE - 1);
    return CreateFontIndirectW(&font);
}

DialogBaseUnits MeasureUnits(HFONT font) {
    // Fallback of 8 by 16. Width and height are replaced separately below, so one failed
    // measurement leaves the other usable.
    DialogBaseUnits units{8, 16};
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return units;
    HGDIOBJ old = SelectObject(dc, font);
    static const wchar_t kAlphabet[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE size{};
    TEXTMETRICW metrics{};
    // Average letter width, rounded: a 364 pixel alphabet gives 364 / 26 = 14, then (14 + 1) / 2 =
    // 7.
    if (GetTextExtentPoint32W(dc, kAlphabet, 52, &size) && size.cx > 0) units.x = (size.cx / 26 + 1) / 2;
    if (GetTextMetricsW(dc, &metrics) && metrics.tmHeight > 0) units.y = metrics.tmHeight;
    // The font outlives this DC, so it is selected out before the DC goes.
    SelectObject(dc, old);
    DeleteDC(dc);
    return units;
}

// Horizontal units are quarters of units.x and vertical ones eighths of units.y: with units of 8
// by 16, a 50 by 14 item becomes 100 by 28 pixels. Sizes are converted apart from positions, so
// equal template sizes give equal pixel sizes wherever the item stands.
RECT ToPixels(const DialogBaseUnits& units, int x, int y, int cx, int cy) {
    int left = MulDiv(x, units.x, 4);
    int top = MulDiv(y, units.y, 8);
    return RECT{left, top, left + MulDiv(cx, units.x, 4), top + MulDiv(cy, units.y, 8)};
}

POINT CenteredOn(const RECT& area, int width, int height) {
    // A dialog larger than the area overhangs it evenly: width 1200 on an area from 0 to 1024
    // starts at (1024 - 1200) / 2 = -88.
    return POINT{area.left + (area.right - area.left - width) / 2, area.top + (area.bottom - area.top - height) / 2};
}

// Prefers the owner's rectangle, then the monitor's work area, which leaves out the taskbar. With
// a null owner the flag selects the primary monitor.
RECT CenterArea(HWND owner) {
    RECT area{};
    if (owner && GetWindowRect(owner, &area)) return area;
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY), &info)) return info.rcWork;
    return RECT{0, 0, 1024, 768};
}

// The window rectangle in screen coordinates for the template's client size.
RECT PlaceDialog(const DLGTEMPLATE& dialogTemplate, const DialogBaseUnits& units, HWND owner, DWORD style) {
    RECT client = ToPixels(units, dialogTemplate.x, dialogTemplate.y, dialogTemplate.cx, dialogTemplate.cy);
    RECT frame{0, 0, client.right - client.left, client.bottom - client.top};
    // Grows the rectangle outward from a client area at 0, 0, so left and top become zero or
    // negative. Adding them to the client position below puts the client area, not the border, at
    // the template's coordinates: with an 8 pixel border, client left 100 gives window left 92.
    AdjustWindowRectEx(&frame, style, FALSE, dialogTemplate.dwExtendedStyle);
    int width = frame.right - frame.left;
    int height = frame.bottom - frame.top;
    POINT origin{client.left + frame.left, client.top + frame.top};
    if (dialogTemplate.style & DS_CENTER) {
        origin = CenteredOn(CenterArea(owner), width, height);
    } else if (owner && !(dialogTemplate.style & DS_ABSALIGN)) {
        // Without DS_ABSALIGN the template position counts from the owner's client corner, so it
        // is shifted into screen coordinates.
        POINT ownerOrigin{0, 0};
        ClientToScreen(owner, &ownerOrigin);
        origin.x += ownerOrigin.x;
        origin.y += ownerOrigin.y;
    }
    return RECT{origin.x, origin.y, origin.x + width, origin.y + height};
}

bool CreateControls(HWND dialog, const DLGTEMPLATE& dialogTemplate, const DialogBaseUnits& units, HFONT font,
                    HINSTANCE instance) {
    for (const auto& item : dialogTemplate.items) {
        RECT r = ToPixels(units, item.x, item.y, item.cx, item.cy);
        // Items are forced to be children whatever their style says. For a child window the menu
        // argument carries the control id, which GetDlgItem searches for.
        HWND control = CreateWindowExW(item.dwExtendedStyle, item.windowClass.c_str(), item.title.c_str(),
                                       (item.style | WS_CHILD) & ~WS_POPUP, r.left, r.top, r.right - r.left,
                                       r.bottom - r.top, dialog,
                                       reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), instance, nullptr);
        if (!control) {
            // DS_NOFAILCREATE leaves the failed control out and goes on; otherwise one failure
            // fails the whole dialog.
            if (dialogTemplate.style & DS_NOFAILCREATE) continue;
            return false;
        }
        // Template order is tab order: each control goes below the ones before it.
        SetWindowPos(control, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    return true;
}

std::shared_ptr<DialogState> MakeState(const DLGTEMPLATE& dialogTemplate, bool modal) {
    auto state = std::make_shared<DialogState>();
    state->modal = modal;
    if ((dialogTemplate.style & DS_SETFONT) && !dialogTemplate.fontFace.empty()) {
        state->font = CreateTemplateFont(dialogTemplate);
        // Set only for a font created here, so FreeUnusedFont does not delete the stock font used
        // as the fallback.
        state->ownsFont = state->font != nullptr;
    }
    if (!state->font) state->font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    state->units = MeasureUnits(state->font);
    return state;
}

// For the case where no window was created. Clearing both fields makes a repeated call harmless.
void FreeUnusedFont(DialogState& state) {
    if (state.ownsFont && state.font) DeleteObject(state.font);
    state.font = nullptr;
    state.ownsFont = false;
}

}  // namespace

HWND CreateDialogWindow(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner, DLGPROC procedure,
                        LPARAM initParam, bool modal) {
    if (!dialogTemplate) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!EnsureDialogClass()) return nullptr;
    // A dialog is owned by a top-level window, also when a child is named.
    if (owner && (GetWindowLongW(owner, GWL_STYLE) & WS_CHILD)) owner = GetAncestor(owner, GA_ROOT);
    DialogCreation creation;
    creation.procedure = procedure;
    creation.state = MakeState(*dialogTemplate, modal);
    // Visibility is held back so the dialog does not appear before its controls exist and
    // WM_INITDIALOG has run; the template's own flag is checked again at the end.
    DWORD style = dialogTemplate->style & ~WS_VISIBLE;
    RECT place = PlaceDialog(*dialogTemplate, creation.state->units, owner, style);
    HWND dialog = CreateWindowExW(dialogTemplate->dwExtendedStyle, WC_DIALOG, dialogTemplate->title.c_str(), style,
                                  place.left, place.top, place.right - place.left, place.bottom - place.top, owner,
                                  nullptr, instance, &creation);
    if (!dialog) {
        FreeUnusedFont(*creation.state);
        return nullptr;
    }
    // This reference keeps the state readable after WM_INITDIALOG, whose handler may end the
    // dialog.
    auto state = creation.state;
    SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(state->font), FALSE);
    if (!CreateControls(dialog, *dialogTemplate, state->units, state->font, instance)) {
        DestroyWindow(dialog);
        return nullptr;
    }
    // A null start yields the first tab stop, or null when the dialog has none.
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    LRESULT focusFirst = SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam);
    // WM_INITDIALOG may end or destroy the dialog.
    if (!IsWindow(dialog)) return nullptr;
    // A nonzero answer asks for the default focus; zero means the handler has placed the focus
    // itself. The handler may also have destroyed the control, hence the window check.
    if (focusFirst && first && IsWindow(first)) SetFocus(first);
    // A dialog ended during WM_INITDIALOG is not shown here.
    if ((dialogTemplate->style & WS_VISIBLE) && !state->ended) ShowWindow(dialog, SW_SHOWNORMAL);
    return dialog;
}

DialogBaseUnits GetDialogUnits(HWND dialog) {
    auto state = FindDialogState(dialog);
    return state ? state->units : DialogBaseUnits{};
}

}  // namespace platform

HWND CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner, DLGPROC procedure,
                                LPARAM initParam) {
    // Modeless: no loop runs here, so the caller's loop has to pass messages to IsDialogMessageW
    // for the dialog keys to work.
    return platform::CreateDialogWindow(instance, dialogTemplate, owner, procedure, initParam, false);
}

BOOL MapDialogRect(HWND dialog, LPRECT rect) {
    auto state = platform::FindDialogState(dialog);
    if (!state || !rect) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Each edge on its own, as controls' positions and sizes are.
    const auto& units = state->units;
    *rect = RECT{::MulDiv(rect->left, units.x, 4), ::MulDiv(rect->top, units.y, 8),
                 ::MulDiv(rect->right, units.x, 4), ::MulDiv(rect->bottom, units.y, 8)};
    return TRUE;
}
