#pragma once

// Filling and outlining with brushes and pens. Every call fails with
// ERROR_INVALID_HANDLE for a stale DC, brush or pen.

#include "platform/win/types.h"

// Fills the rectangle without its right and bottom edges. brush may be a
// system colour index + 1 (COLOR_WINDOW + 1).
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
// A frame one logical unit wide, inside the rectangle.
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
// Outlined with the selected pen and filled with the selected brush.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous);
// A line from the current position up to, not including, (x, y).
BOOL LineTo(HDC dc, int x, int y);
// The colour at a logical point; CLR_INVALID outside the DC's clip.
COLORREF GetPixel(HDC dc, int x, int y);
