#pragma once

// The rectangle helpers of the window manager. Right and bottom edges are
// exclusive, as on Windows; a rectangle with no width or height is empty.

#include "platform/win/types.h"

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(LPRECT rect);
BOOL CopyRect(LPRECT destination, const RECT* source);
BOOL IsRectEmpty(const RECT* rect);
BOOL EqualRect(const RECT* a, const RECT* b);
BOOL PtInRect(const RECT* rect, POINT point);
BOOL OffsetRect(LPRECT rect, int dx, int dy);
BOOL InflateRect(LPRECT rect, int dx, int dy);
// FALSE and an empty result when the two do not overlap.
BOOL IntersectRect(LPRECT result, const RECT* a, const RECT* b);
// Empty rectangles are ignored; FALSE when the union is empty.
BOOL UnionRect(LPRECT result, const RECT* a, const RECT* b);
// The part of a not covered by b when that part is a rectangle, else a.
BOOL SubtractRect(LPRECT result, const RECT* a, const RECT* b);
