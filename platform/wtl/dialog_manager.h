#pragma once

// Dialogs from templates, modal and modeless, and the dialog keyboard:
// Tab and Shift+Tab move the focus between WS_TABSTOP controls, Enter
// presses the default button (IDOK unless DM_SETDEFID says otherwise) and
// Escape sends IDCANCEL, whether or not such a button exists.
//
// Dialog units come from the dialog font: horizontally a quarter of the
// font's average character width, vertically an eighth of its height.

#include "platform/win/message.h"
#include "platform/win/window.h"
#include "platform/wtl/dialog_template.h"

using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDCLOSE = 8;

constexpr UINT WM_NEXTDLGCTL = 0x0028;
constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr WORD DC_HASDEFID = 0x534B;

constexpr WORD BN_CLICKED = 0;

// WM_GETDLGCODE answers.
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
constexpr LRESULT DLGC_HASSETSEL = 0x0008;
constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;
constexpr LRESULT DLGC_STATIC = 0x0100;
constexpr LRESULT DLGC_BUTTON = 0x2000;

// The window class of dialogs, and the extra bytes it keeps for
// DWLP_MSGRESULT, DWLP_DLGPROC and DWLP_USER.
inline constexpr const wchar_t* WC_DIALOG = L"#32770";
constexpr int DLGWINDOWEXTRA = static_cast<int>(3 * sizeof(LRESULT));

// Null when the dialog or one of its controls can't be created (unless
// DS_NOFAILCREATE) or when WM_INITDIALOG destroyed it.
HWND CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner, DLGPROC procedure,
                                LPARAM initParam);
// Disables the owner, runs the dialog's own message loop until EndDialog,
// then enables the owner and destroys the dialog. -1 when it can't be
// created. A WM_QUIT ends the loop and is posted again for the outer loop.
INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner, DLGPROC procedure,
                                LPARAM initParam);
// Ends a modal dialog's loop with the result; hides a modeless dialog.
BOOL EndDialog(HWND dialog, INT_PTR result);
// Handles the dialog keys of a message meant for the dialog or one of its
// controls and dispatches the rest; FALSE for other windows' messages.
BOOL IsDialogMessageW(HWND dialog, LPMSG message);
LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The next (or previous) enabled, visible WS_TABSTOP control after control,
// wrapping around; control itself when it is the only one.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
BOOL MapDialogRect(HWND dialog, LPRECT rect);
BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int capacity);
LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);

namespace platform {

struct DialogBaseUnits {
    int x = 0;  // average character width in pixels
    int y = 0;  // character height in pixels
};
// The units of a dialog window; zero for other windows.
DialogBaseUnits GetDialogUnits(HWND dialog);

}  // namespace platform
