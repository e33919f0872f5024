#pragma once

#include "platform/win/types.h"

// A new bitmap with the pixels of bitmap, owned by the caller; null for a
// null or stale bitmap, one that is selected into a DC, or when the copy
// can't be made.
HBITMAP CopyBitmap(HBITMAP bitmap);
