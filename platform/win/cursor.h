#pragma once

// Cursors: the system set by IDC_* id, cursors made from bitmaps, the
// current cursor and the pointer position. A cursor handle is an HICON;
// system cursors are shared and survive DestroyCursor.

#include "platform/win/types.h"

namespace platform {
inline LPCWSTR SystemCursorName(WORD id) { return reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(id)); }
}  // namespace platform

inline const LPCWSTR IDC_ARROW = platform::SystemCursorName(32512);
inline const LPCWSTR IDC_IBEAM = platform::SystemCursorName(32513);
inline const LPCWSTR IDC_WAIT = platform::SystemCursorName(32514);
inline const LPCWSTR IDC_CROSS = platform::SystemCursorName(32515);
inline const LPCWSTR IDC_UPARROW = platform::SystemCursorName(32516);
inline const LPCWSTR IDC_SIZENWSE = platform::SystemCursorName(32642);
inline const LPCWSTR IDC_SIZENESW = platform::SystemCursorName(32643);
inline const LPCWSTR IDC_SIZEWE = platform::SystemCursorName(32644);
inline const LPCWSTR IDC_SIZENS = platform::SystemCursorName(32645);
inline const LPCWSTR IDC_SIZEALL = platform::SystemCursorName(32646);
inline const LPCWSTR IDC_NO = platform::SystemCursorName(32648);
inline const LPCWSTR IDC_HAND = platform::SystemCursorName(32649);
inline const LPCWSTR IDC_APPSTARTING = platform::SystemCursorName(32650);
inline const LPCWSTR IDC_HELP = platform::SystemCursorName(32651);

struct ICONINFO {
    BOOL fIcon = FALSE;
    DWORD xHotspot = 0;
    DWORD yHotspot = 0;
    HBITMAP hbmMask = nullptr;
    HBITMAP hbmColor = nullptr;
};
using PICONINFO = ICONINFO*;

// System cursors need no module (null); with a module the program's
// CURSOR resources come first (icon_resource.h), then the system cursor of
// that id. Null with ERROR_RESOURCE_NAME_NOT_FOUND when neither exists.
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
// Monochrome cursor from AND and XOR masks, one bit per pixel, rows
// padded to 16 bits, as Windows takes them.
HCURSOR CreateCursor(HINSTANCE instance, int xHotSpot, int yHotSpot, int width, int height, const void* andPlane,
                     const void* xorPlane);
// From a colour bitmap with alpha (hbmColor) or a monochrome mask of
// twice the height (AND above XOR) when hbmColor is null. The bitmaps
// stay the caller's.
HICON CreateIconIndirect(PICONINFO info);
BOOL DestroyCursor(HCURSOR cursor);
BOOL DestroyIcon(HICON icon);
// Returns the previous cursor; null hides the cursor.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
BOOL GetCursorPos(LPPOINT point);
BOOL SetCursorPos(int x, int y);
int ShowCursor(BOOL show);
