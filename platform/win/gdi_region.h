#pragma once

// Regions and clipping. A DC's clip region is in device pixels; the
// rectangle calls take logical coordinates, as on Windows.

#include "platform/win/types.h"

constexpr int RGN_ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;

HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
// destination = source1 <mode> source2 (source2 unused for RGN_COPY); the
// destination region must exist. Returns the resulting region's kind.
int CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode);
int OffsetRgn(HRGN region, int dx, int dy);
int GetRgnBox(HRGN region, LPRECT box);
BOOL PtInRegion(HRGN region, int x, int y);

// A copy of region becomes the DC's clip region; null removes clipping.
int SelectClipRgn(HDC dc, HRGN region);
// 1 and a copy in region when the DC has a clip region, 0 when it has none,
// -1 on failure.
int GetClipRgn(HDC dc, HRGN region);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
// The smallest rectangle around the area the DC can draw on, logical units.
int GetClipBox(HDC dc, LPRECT box);
