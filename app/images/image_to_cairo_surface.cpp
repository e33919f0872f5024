/*
 * Copies the pixels of a CImage into a new cairo surface. A DIB section of 24 or 32 bits is read
 * straight from memory, row by row; a bitmap without readable memory is copied first and the
 * conversion runs again on the copy. Other depths give null.
 */
#include "app/images/image_to_cairo_surface.h"

#include "app/images/bitmap_conversions.h"
#include "platform/win/gdi_dib.h"

#include <cstdint>

namespace {

// Divides channel * alpha by 255 without a division. For 255 and 128: 32640 + 128 = 32768, plus
// 32768 >> 8 = 128 gives 32896, and >> 8 gives 128.
std::uint32_t Premultiply(std::uint32_t channel, std::uint32_t alpha) {
    // Rounded, as cairo and pixman round.
    const std::uint32_t product = channel * alpha + 0x80;
    return (product + (product >> 8)) >> 8;
}

// One pixel from the image's bytes (blue, green, red[, alpha]).
std::uint32_t ArgbOf(const BYTE* pixel, bool straightAlpha) {
    if (!straightAlpha) return 0xFF000000u | (pixel[2] << 16) | (pixel[1] << 8) | pixel[0];
    const std::uint32_t alpha = pixel[3];
    return (alpha << 24) | (Premultiply(pixel[2], alpha) << 16) | (Premultiply(pixel[1], alpha) << 8) |
           Premultiply(pixel[0], alpha);
}

void CopyPixels(const CImage& image, cairo_surface_t* surface) {
    const auto* top = static_cast<const BYTE*>(image.GetBits());
    const int pitch = image.GetPitch();
    const int bytesPerPixel = image.GetBPP() / 8;
    const bool straightAlpha = image.GetBPP() == 32 && image.HasAlphaChannel();
    unsigned char* target = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < image.GetHeight(); ++y) {
        // The pitch is negative for a bottom-up image and GetBits points at its top row, so this
        // one formula walks down the picture in both layouts.
        const BYTE* row = top + static_cast<std::ptrdiff_t>(pitch) * y;
        auto* out = reinterpret_cast<std::uint32_t*>(target + static_cast<std::ptrdiff_t>(stride) * y);
        for (int x = 0; x < image.GetWidth(); ++x) out[x] = ArgbOf(row + x * bytesPerPixel, straightAlpha);
    }
    cairo_surface_mark_dirty(surface);
}

}  // namespace

platform::SurfacePtr ImageToCairoSurface(const CImage& image) {
    if (image.IsNull()) return {};
    // A device bitmap has no memory to read: go through a 24-bit copy.
    if (!image.IsDIBSection() || !image.GetBits()) {
        CImage copy;
        CopyBitmapToImage(static_cast<HBITMAP>(image), copy);
        // Only a DIB section goes on, so that the second call reads the copy directly instead of
        // copying again.
        if (copy.IsNull() || !copy.IsDIBSection()) return {};
        return ImageToCairoSurface(copy);
    }
    if (image.GetBPP() != 24 && image.GetBPP() != 32) return {};
    platform::SurfacePtr surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.GetWidth(), image.GetHeight()));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return {};
    // GDI may still hold drawing calls in its batch; they must reach the bitmap's memory before it
    // is read directly.
    GdiFlush();
    cairo_surface_flush(surface.get());
    CopyPixels(image, surface.get());
    return surface;
}
