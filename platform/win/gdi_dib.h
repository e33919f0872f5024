#pragma once

// Device-independent bitmaps: the header records in their Windows layout,
// DIB sections and the calls that move pixels between DIB memory and bitmaps.

#include "platform/win/types.h"

constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_BITFIELDS = 3;
constexpr UINT DIB_RGB_COLORS = 0;

struct BITMAPINFOHEADER {
    DWORD biSize = 0;
    LONG biWidth = 0;
    LONG biHeight = 0;  // negative: rows run top-down
    WORD biPlanes = 0;
    WORD biBitCount = 0;
    DWORD biCompression = 0;
    DWORD biSizeImage = 0;
    LONG biXPelsPerMeter = 0;
    LONG biYPelsPerMeter = 0;
    DWORD biClrUsed = 0;
    DWORD biClrImportant = 0;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
    BYTE rgbBlue = 0;
    BYTE rgbGreen = 0;
    BYTE rgbRed = 0;
    BYTE rgbReserved = 0;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

struct CIEXYZ {
    LONG ciexyzX = 0;
    LONG ciexyzY = 0;
    LONG ciexyzZ = 0;
};

struct CIEXYZTRIPLE {
    CIEXYZ ciexyzRed;
    CIEXYZ ciexyzGreen;
    CIEXYZ ciexyzBlue;
};

struct BITMAPV5HEADER {
    DWORD bV5Size = 0;
    LONG bV5Width = 0;
    LONG bV5Height = 0;
    WORD bV5Planes = 0;
    WORD bV5BitCount = 0;
    DWORD bV5Compression = 0;
    DWORD bV5SizeImage = 0;
    LONG bV5XPelsPerMeter = 0;
    LONG bV5YPelsPerMeter = 0;
    DWORD bV5ClrUsed = 0;
    DWORD bV5ClrImportant = 0;
    DWORD bV5RedMask = 0;
    DWORD bV5GreenMask = 0;
    DWORD bV5BlueMask = 0;
    DWORD bV5AlphaMask = 0;
    DWORD bV5CSType = 0;
    CIEXYZTRIPLE bV5Endpoints;
    DWORD bV5GammaRed = 0;
    DWORD bV5GammaGreen = 0;
    DWORD bV5GammaBlue = 0;
    DWORD bV5Intent = 0;
    DWORD bV5ProfileData = 0;
    DWORD bV5ProfileSize = 0;
    DWORD bV5Reserved = 0;
};
static_assert(sizeof(BITMAPV5HEADER) == 124);

// What GetObjectW reports about a bitmap.
struct BITMAP {
    LONG bmType = 0;
    LONG bmWidth = 0;
    LONG bmHeight = 0;
    LONG bmWidthBytes = 0;
    WORD bmPlanes = 0;
    WORD bmBitsPixel = 0;
    LPVOID bmBits = nullptr;
};

struct DIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;  // biHeight keeps the sign the section was made with
    DWORD dsBitfields[3] = {0, 0, 0};
    HANDLE dshSection = nullptr;
    DWORD dsOffset = 0;
};

// A DIB section of 24 or 32 bits, BI_RGB or (32 bits) BI_BITFIELDS with the
// masks 0xFF0000, 0xFF00, 0xFF. *bits receives the pixel memory: rows of
// ((width × bits + 31) / 32) × 4 bytes, top row first when the height is
// negative, bottom row first otherwise. The memory stays valid until the
// bitmap is deleted; after GDI drew on it, GdiFlush makes it current.
// Fails with null (ERROR_INVALID_PARAMETER) for other layouts.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);

// Makes the pixel memory of every DIB section show what GDI and cairo drew.
BOOL GdiFlush();
