#pragma once

// Pictures between PNG bytes and the clipboard's bitmap formats.

#include "platform/win/types.h"

#include <cstdint>
#include <vector>

// A screen-compatible bitmap of the PNG's picture composed over white, for
// programs that read only bitmaps; null when the bytes do not decode.
HBITMAP PngToClipboardBitmap(const std::vector<std::uint8_t>& png);
// The bitmap's pixels as PNG bytes (opaque: bitmaps carry no alpha); empty
// for a stale bitmap.
std::vector<std::uint8_t> ClipboardBitmapToPng(HBITMAP bitmap);
// A packed DIB (CF_DIB or CF_DIBV5 block) as PNG bytes; empty when the
// block's header, sizes or offsets do not fit its bytes.
std::vector<std::uint8_t> PackedDibToPng(const std::vector<std::uint8_t>& dib);
