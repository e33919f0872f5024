/*
 * Converts single pixels between cairo's premultiplied 32-bit value and four GDI+ layouts, with
 * WritePixel and ReadPixel as the two directions. Formats other than premultiplied ARGB hold plain
 * colour, so alpha is divided out or multiplied in on the way.
 */
#include "platform/imaging/gdiplus_pixels.h"

#include "platform/imaging/pixel_access.h"

#include <cstring>

namespace Gdiplus {

bool IsSupportedLayout(PixelFormat format) {
    return format == PixelFormat24bppRGB || format == PixelFormat32bppRGB || format == PixelFormat32bppARGB ||
           format == PixelFormat32bppPARGB;
}

UINT BytesPerPixel(PixelFormat format) { return GetPixelFormatSize(format) / 8; }

void WritePixel(std::uint32_t pixel, bool opaque, PixelFormat format, BYTE* out) {
    // The top byte of an RGB24 pixel is undefined in cairo, so it is set before any division by
    // alpha.
    if (opaque) pixel |= 0xFF000000;
    std::uint32_t value = pixel;
    if (format == PixelFormat32bppARGB) value = platform::UnpremultiplyArgb(pixel);
    if (format == PixelFormat24bppRGB || format == PixelFormat32bppRGB) {
        // The full colour is kept, not blended: half-transparent red 0x80800000 is written as pure
        // red.
        value = platform::UnpremultiplyArgb(pixel) | 0xFF000000;
    }
    if (format == PixelFormat24bppRGB) {
        out[0] = static_cast<BYTE>(value), out[1] = static_cast<BYTE>(value >> 8), out[2] = static_cast<BYTE>(value >> 16);
        return;
    }
    std::memcpy(out, &value, 4);
}

std::uint32_t ReadPixel(const BYTE* in, PixelFormat format) {
    if (format == PixelFormat24bppRGB) return platform::PackArgb(255, in[2], in[1], in[0]);
    std::uint32_t value;
    std::memcpy(&value, in, 4);
    if (format == PixelFormat32bppRGB) return value | 0xFF000000;
    if (format == PixelFormat32bppARGB)
        return platform::PremultiplyArgb(value >> 24, (value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
    // Premultiplied already; a colour above its alpha is clamped so cairo never sees it.
    const std::uint32_t a = value >> 24;
    // For example 0x40FF2000 becomes 0x40402000.
    auto clamp = [a](std::uint32_t c) { return c > a ? a : c; };
    return platform::PackArgb(a, clamp((value >> 16) & 0xFF), clamp((value >> 8) & 0xFF), clamp(value & 0xFF));
}

}  // namespace Gdiplus
