#pragma once

#include "platform/atl/atlimage.h"
#include "platform/win/types.h"

// A bitmap compatible with the screen holding the image over white, for
// programs that read the clipboard's bitmap without alpha. A 32-bit image
// with an alpha channel is composed over white in its own pixels (and
// left so); others are copied as they are. False, with bitmap null, when
// the image is null or the bitmap can't be made.
[[nodiscard]] bool FlattenImageToBitmap(CImage& image, HBITMAP& bitmap);
