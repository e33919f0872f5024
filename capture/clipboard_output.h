#pragma once

// A captured picture, or a part of it, as a bitmap for the clipboard.

#include "capture/picture.h"
#include "platform/win/types.h"

namespace Screenshot {

// A device-dependent bitmap of the part (left, top, right, bottom) of the
// picture; an all-zero rectangle means the whole picture. Null on failure
// or for an empty part. The caller owns the bitmap.
HBITMAP CopyImageToBitmap(const Picture& picture, const RECT& part);

// Puts that bitmap on the clipboard (which then owns it). False when the
// picture is null, the part empty or the clipboard can't be opened.
[[nodiscard]] bool CopyImageToClipboard(const Picture& picture, const RECT& part);

}  // namespace Screenshot
