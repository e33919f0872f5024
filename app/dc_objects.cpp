/*
 * Shares handles instead of copying objects, so source's objects must outlive their use in target.
 */
#include "app/dc_objects.h"

#include "platform/win/gdi_objects.h"

void CopySelectedObjects(HDC target, HDC source) {
    for (const UINT kind : {OBJ_BRUSH, OBJ_FONT, OBJ_PEN}) {
        if (HGDIOBJ object = GetCurrentObject(source, kind)) SelectObject(target, object);
    }
}
