#pragma once

// Icons and cursors from the program's resources. The resource compiler
// keeps each ICON and CURSOR file as it is (ICO, CUR or a bare PNG) under
// RT_GROUP_ICON and RT_GROUP_CURSOR; a load decodes the picture that suits
// the size asked for and scales it to that size exactly, as Windows does.

#include "platform/win/cursor.h"
#include "platform/win/types.h"

constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT IMAGE_ICON = 1;
constexpr UINT IMAGE_CURSOR = 2;

constexpr UINT LR_DEFAULTCOLOR = 0x0000;
constexpr UINT LR_DEFAULTSIZE = 0x0040;
constexpr UINT LR_SHARED = 0x8000;

// IMAGE_ICON or IMAGE_CURSOR from the program's module (or null) by
// integer name. A size of 0 takes the picture's own size, or the system
// icon or cursor size with LR_DEFAULTSIZE. LR_SHARED hands out one handle
// per resource and size, which DestroyIcon leaves alone. Fails with null:
// the lookup's ERROR_RESOURCE_*_NOT_FOUND, ERROR_INVALID_DATA for a
// damaged file, ERROR_INVALID_PARAMETER for other types, flags or sizes.
HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags);

// A shared icon of the system icon size from the program's resources.
HICON LoadIconW(HINSTANCE instance, LPCWSTR name);

namespace platform {

// A shared cursor of the system cursor size from the program's resources;
// null (with the lookup's error) when the program has none of that name.
// LoadCursorW asks it first for a name in a module.
HCURSOR LoadResourceCursor(HINSTANCE instance, LPCWSTR name);

}  // namespace platform
