#pragma once

// Bitmaps that come from outside (the clipboard, a drop) turned into PNG
// bytes or a 24-bit CImage. Alpha is not carried: these bitmaps are opaque
// pictures.
//
// DIB blocks are read through the layer's bounds-checked decoder, so a
// block whose header claims more pixels than it holds gives nothing.

#include "platform/atl/atlimage.h"
#include "platform/win/types.h"

#include <cstdint>
#include <vector>

// PNG bytes of the bitmap into out; a null, stale or empty bitmap, or a
// failed encoding, leaves out empty.
void BitmapToPng(HBITMAP bitmap, std::vector<std::uint8_t>& out);
// The same for a CF_DIB or CF_DIBV5 block.
void DibToPng(HGLOBAL dib, std::vector<std::uint8_t>& out);

// A 24-bit copy of the bitmap; the image is left null when it can't be made.
void CopyBitmapToImage(HBITMAP bitmap, CImage& image);
void DibToImage(HGLOBAL dib, CImage& image);

// A 32-bit top-down DIB section with the pixels of a packed DIB (header,
// masks or colour table, pixels), owned by the caller; null for blocks of
// 44 bytes or less and for anything the decoder refuses.
HBITMAP CreateBitmapFromPackedDib(const std::vector<std::uint8_t>& packedDib);
