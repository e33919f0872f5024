#pragma once

// Layered windows: a WS_EX_LAYERED window whose whole picture comes from a
// DC (UpdateLayeredWindow), or which paints as usual and is shown with a
// constant opacity (SetLayeredWindowAttributes). Per-pixel alpha of the
// picture is kept; the backend composes it with what lies below.

#include "platform/win/gdi_blit.h"
#include "platform/win/paint.h"
#include "platform/win/types.h"

struct UPDATELAYEREDWINDOWINFO {
    DWORD cbSize = sizeof(UPDATELAYEREDWINDOWINFO);
    HDC hdcDst = nullptr;
    const POINT* pptDst = nullptr;
    const SIZE* psize = nullptr;
    HDC hdcSrc = nullptr;
    const POINT* pptSrc = nullptr;
    COLORREF crKey = 0;
    const BLENDFUNCTION* pblend = nullptr;
    DWORD dwFlags = 0;
    const RECT* prcDirty = nullptr;
};

// FALSE with ERROR_INVALID_PARAMETER for a window without WS_EX_LAYERED.
// Moves and sizes the window when a position or size is given, copies the
// source DC's pixels (all, or the dirty rectangle) as the window's picture
// and shows it at once.
BOOL UpdateLayeredWindow(HWND window, HDC screen, const POINT* position, const SIZE* size, HDC source,
                         const POINT* sourcePosition, COLORREF key, const BLENDFUNCTION* blend, DWORD flags);
BOOL UpdateLayeredWindowIndirect(HWND window, const UPDATELAYEREDWINDOWINFO* info);
BOOL SetLayeredWindowAttributes(HWND window, COLORREF key, BYTE alpha, DWORD flags);
