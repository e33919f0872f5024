#pragma once

// Copying pixels between DCs. Pixels of the destination whose source
// would lie outside the source's bitmap or surface are left as they were.

#include "platform/win/types.h"

constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD NOMIRRORBITMAP = 0x80000000;
constexpr DWORD CAPTUREBLT = 0x40000000;

constexpr BYTE AC_SRC_OVER = 0x00;
constexpr BYTE AC_SRC_ALPHA = 0x01;

struct BLENDFUNCTION {
    BYTE BlendOp = AC_SRC_OVER;
    BYTE BlendFlags = 0;
    BYTE SourceConstantAlpha = 255;
    BYTE AlphaFormat = 0;
};

// SRCCOPY, SRCPAINT (OR) and SRCINVERT (XOR), with CAPTUREBLT and
// NOMIRRORBITMAP accepted and ignored. The bitwise operations work on the
// colour channels and keep the destination's alpha. A monochrome
// destination takes white where the source has the source DC's background
// colour and black elsewhere; a monochrome source gives the destination
// DC's background colour for white and its text colour for black.
BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop);

// SRCCOPY only; a negative width or height mirrors. HALFTONE smooths,
// every other stretch mode takes the nearest pixel.
BOOL StretchBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop);

// Composes the source over the destination: with AC_SRC_ALPHA the source
// is premultiplied ARGB, without it the source counts as opaque; both are
// scaled by SourceConstantAlpha / 255. FALSE (ERROR_INVALID_PARAMETER) for
// a negative size or a source rectangle outside the source.
BOOL AlphaBlend(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, BLENDFUNCTION blend);
