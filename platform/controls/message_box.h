#pragma once

// MessageBoxW: a modal dialog of the layer's own, run in the layer's modal
// loop (the owner is disabled meanwhile): an optional picture for the kind
// of message, the text wrapped to a readable width, and the standard
// buttons in a band at the bottom. The result is the id of the button
// pressed. Escape and the close box answer Cancel where there is a Cancel
// button, OK for a box that has only OK, and nothing otherwise. Ctrl+C
// puts the caption, text and buttons on the clipboard as text. 0 with
// ERROR_INVALID_PARAMETER for an unknown button set.

#include "platform/win/types.h"
#include "platform/wtl/dialog_manager.h"

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_RETRYCANCEL = 0x00000005;
constexpr UINT MB_CANCELTRYCONTINUE = 0x00000006;
constexpr UINT MB_TYPEMASK = 0x0000000F;
constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONASTERISK = 0x00000040;
constexpr UINT MB_ICONMASK = 0x000000F0;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_DEFBUTTON1 = 0x00000000;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;
constexpr UINT MB_DEFBUTTON3 = 0x00000200;
constexpr UINT MB_DEFBUTTON4 = 0x00000300;
constexpr UINT MB_DEFMASK = 0x00000F00;
constexpr UINT MB_APPLMODAL = 0x00000000;
constexpr UINT MB_SYSTEMMODAL = 0x00001000;
constexpr UINT MB_TASKMODAL = 0x00002000;
constexpr UINT MB_SETFOREGROUND = 0x00010000;
constexpr UINT MB_TOPMOST = 0x00040000;

constexpr int IDTRYAGAIN = 10;
constexpr int IDCONTINUE = 11;

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

namespace platform {

// The control ids of the message box: its text and its picture.
constexpr int kMessageBoxTextId = 0xFFFF;
constexpr int kMessageBoxIconId = 20;

}  // namespace platform
