#pragma once

// Device-dependent bitmaps.

#include "platform/win/types.h"

// A bitmap for the DC's device: 32 bits, or monochrome when dc is a memory
// DC holding a monochrome bitmap (its first, default one included), as on
// Windows. A width or height of 0 gives the stock 1 × 1 monochrome bitmap.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);

// Monochrome (1 plane, 1 bit: rows WORD-aligned, a set bit is white) or
// 32-bit (BGRA rows) bitmaps; bits may be null for a black bitmap.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits);
