#pragma once

// Pictures added to image lists, for the panels' buttons.

#include "platform/controls/image_list.h"
#include "platform/win/types.h"

// Adds RCDATA picture id, at its own size, masked by its top-left pixel;
// the list is made (32 bits with a mask) when list is null. False, the
// list unchanged, when the picture is missing or can't be added.
[[nodiscard]] bool AddResourceImageToImageList(UINT id, HIMAGELIST& list);
// Adds the bitmap masked by black; the list is made (24 bits) when null.
[[nodiscard]] bool AddBitmapToImageList(HBITMAP bitmap, HIMAGELIST& list);
