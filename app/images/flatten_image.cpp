/*
 * Draws an image onto a white, screen-compatible bitmap. With usable alpha the image's own pixels
 * are first made opaque over white; otherwise it is copied directly. The holders free everything
 * on an early return, and the bitmap is handed over only after the drawing succeeded.
 */
#include "app/images/flatten_image.h"

#include "app/images/gdi_holders.h"

namespace {

// Straight alpha over white, with the rounding the clipboard copy has always had.
BYTE OverWhite(unsigned channel, unsigned alpha) {
    // Alpha 0 gives 255 and alpha 255 gives the channel unchanged; channel 100 at alpha 128 gives
    // 50 + 127 = 177. The sum can't exceed 255.
    return static_cast<BYTE>((((channel + 1) * alpha) >> 8) + 255 - alpha);
}

void ComposeOverWhite(CImage& image) {
    // GDI may batch its drawing, so it is flushed before the pixels are touched directly.
    GdiFlush();
    for (int y = 0; y < image.GetHeight(); ++y) {
        auto* pixel = static_cast<BYTE*>(image.GetPixelAddress(0, y));
        if (!pixel) return;
        for (int x = 0; x < image.GetWidth(); ++x, pixel += 4) {
            const unsigned alpha = pixel[3];
            for (int c = 0; c < 3; ++c) pixel[c] = OverWhite(pixel[c], alpha);
            pixel[3] = 255;
        }
    }
}

void FillWhite(HDC dc, int width, int height) {
    SetBkColor(dc, 0xFFFFFF);
    const RECT all{0, 0, width, height};
    // An opaque text call with no text fills the rectangle with the background colour, so no brush
    // is needed.
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &all, L"", 0, nullptr);
}

}  // namespace

bool FlattenImageToBitmap(CImage& image, HBITMAP& bitmap) {
    bitmap = nullptr;
    if (image.IsNull()) return false;
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    ScreenDC screen;
    if (!screen.Get()) return false;
    GdiObjectHolder result(CreateCompatibleBitmap(screen.Get(), width, height));
    if (!result.Get()) return false;
    MemoryDC target(screen.Get(), result.Get());
    if (!target.Ready()) return false;
    FillWhite(target.Get(), width, height);
    const bool alpha = image.GetBPP() == 32 && image.HasAlphaChannel() && image.GetBits();
    if (alpha) ComposeOverWhite(image);
    // AlphaBlend expects premultiplied pixels; after the composition every alpha is 255, where
    // straight and premultiplied values are the same.
    const BOOL drawn = alpha ? image.AlphaBlend(target.Get(), 0, 0) : image.BitBlt(target.Get(), 0, 0, SRCCOPY);
    if (!drawn) return false;
    bitmap = static_cast<HBITMAP>(result.Release());
    return true;
}
