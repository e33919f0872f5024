#pragma once

// Device contexts: memory DCs and the drawing state every DC carries.
// Every call fails (0, FALSE, CLR_INVALID or null) with ERROR_INVALID_HANDLE
// for a stale DC.

#include "platform/win/types.h"

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

constexpr int MM_TEXT = 1;
constexpr int MM_HIMETRIC = 3;
constexpr int MM_HIENGLISH = 5;

constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;

constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int PHYSICALWIDTH = 110;
constexpr int PHYSICALHEIGHT = 111;
constexpr int PHYSICALOFFSETX = 112;
constexpr int PHYSICALOFFSETY = 113;

// A memory DC holding a 1 × 1 monochrome bitmap, as on Windows; dc may be
// null (the screen) or any live DC.
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);

// Returns the saved state's level (1, 2, ...), 0 on failure.
int SaveDC(HDC dc);
// A positive level restores that state; a negative one counts back from
// the newest (-1 = the last saved). FALSE for a level that was not saved.
BOOL RestoreDC(HDC dc, int savedDC);

COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);

BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous);
BOOL GetViewportOrgEx(HDC dc, LPPOINT origin);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT previous);
BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous);
BOOL GetWindowOrgEx(HDC dc, LPPOINT origin);

// MM_TEXT, MM_HIMETRIC and MM_HIENGLISH; returns the previous mode, 0 on failure.
int SetMapMode(HDC dc, int mode);
int GetMapMode(HDC dc);
BOOL LPtoDP(HDC dc, LPPOINT points, int count);
BOOL DPtoLP(HDC dc, LPPOINT points, int count);

// LOGPIXELSX/Y (96 unless the device says otherwise), HORZRES, VERTRES,
// BITSPIXEL, PLANES, HORZSIZE/VERTSIZE (millimetres), PHYSICALWIDTH/HEIGHT
// and PHYSICALOFFSETX/Y (0 for displays); 0 for anything else.
int GetDeviceCaps(HDC dc, int index);
