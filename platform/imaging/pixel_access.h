#pragma once

// Pixels of 32-bit cairo image surfaces: one native-endian 0xAARRGGBB word
// per pixel, colour premultiplied by alpha.

#include <cairo.h>

#include <bit>
#include <cstdint>
#include <span>

namespace platform {

static_assert(std::endian::native == std::endian::little,
              "the decoders write cairo pixels as bytes B, G, R, A");

constexpr std::uint32_t PackArgb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Straight colour to cairo's premultiplied form, rounded.
constexpr std::uint32_t PremultiplyArgb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    if (a == 255) return PackArgb(a, r, g, b);
    auto scale = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    return PackArgb(a, scale(r), scale(g), scale(b));
}

// Premultiplied to straight colour; the inverse of PremultiplyArgb within rounding.
constexpr std::uint32_t UnpremultiplyArgb(std::uint32_t pixel) {
    const std::uint32_t a = pixel >> 24;
    if (a == 255) return pixel;
    if (a == 0) return 0;
    auto scale = [a](std::uint32_t c) {
        const std::uint32_t v = (c * 255 + a / 2) / a;
        return v > 255 ? 255u : v;
    };
    return PackArgb(a, scale((pixel >> 16) & 0xFF), scale((pixel >> 8) & 0xFF), scale(pixel & 0xFF));
}

// One row of a flushed image surface.
inline std::span<std::uint32_t> SurfaceRow(cairo_surface_t* surface, int y) {
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int width = cairo_image_surface_get_width(surface);
    return {reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(stride) * y),
            static_cast<std::size_t>(width)};
}

}  // namespace platform
