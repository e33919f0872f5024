#pragma once

// Calls that work on any GDI object: selection, deletion, description.

#include "platform/win/gdi_object.h"
#include "platform/win/gdi_stock_objects.h"
#include "platform/win/types.h"

// The previous object of that kind, or null on failure: a stale handle
// (ERROR_INVALID_HANDLE), a bitmap selected into another DC or into a DC
// that is not a memory DC.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);

// FALSE for a stale handle (ERROR_INVALID_HANDLE) or an object that is
// still selected into a DC, which stays valid. Stock objects report TRUE
// and stay.
BOOL DeleteObject(HGDIOBJ object);

// Copies the description (BITMAP or DIBSECTION, LOGFONTW, LOGPEN, LOGBRUSH)
// into buffer and returns the bytes written; with a null buffer the size
// needed. 0 on failure.
int GetObjectW(HGDIOBJ object, int size, LPVOID buffer);

// The object of a kind (OBJ_BRUSH, OBJ_PEN, OBJ_FONT, OBJ_BITMAP) selected
// into the DC; null for a stale DC or another kind.
HGDIOBJ GetCurrentObject(HDC dc, UINT type);
