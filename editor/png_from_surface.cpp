// PngRaster::FromSurface: the pixel conversion of cairo's PNG writer, so that
// the editor can encode its picture without writing and decoding a PNG first.
#include "editor/png_raster.h"
#include "editor/png_surface_rows.h"
#include "editor/surface.h"

#include <bit>
#include <cstring>
#include <new>

namespace CairoEditor {

namespace {

// Copying with memcpy avoids any alignment or aliasing demand on the row, and widening x keeps 4 *
// x from wrapping in 32 bits.
uint32_t PixelAt(const unsigned char* row, uint32_t x) {
    uint32_t pixel;
    std::memcpy(&pixel, row + 4 * size_t{x}, sizeof pixel);
    return pixel;
}

}  // namespace

// Stops at the first pixel whose top byte is not 0xff; an empty area counts as opaque. The result
// only means something for ARGB32, since RGB24 leaves that byte undefined.
bool IsOpaqueSurfaceData(const unsigned char* data, size_t stride, uint32_t width, uint32_t height) {
    for (uint32_t y = 0; y < height; ++y) {
        const unsigned char* row = data + y * stride;
        for (uint32_t x = 0; x < width; ++x) {
            if ((PixelAt(row, x) >> 24) != 0xff) {
                return false;
            }
        }
    }
    return true;
}

// Bytes R, G, B, 0 in memory order of a native pixel 0xXXRRGGBB.
inline uint32_t RgbBytes(uint32_t pixel) {
    // 0x00112233 becomes 0x00332211, which little-endian memory holds as 11 22 33 00. The zero top
    // byte leaves room for the next pixel's bits in ConvertOpaqueRow.
    return (pixel >> 16 & 0xffu) | (pixel & 0xff00u) | (pixel & 0xffu) << 16;
}

// Writes 3 * width bytes to out. A width of 10 takes the word loop twice and leaves two pixels for
// the byte loop, which does the whole row on a big-endian machine.
void ConvertOpaqueRow(const unsigned char* source, uint32_t width, unsigned char* out) {
    uint32_t x = 0;
    // Four pixels make three whole words: far fewer stores than byte by
    // byte. The words are laid out for a little-endian memory.
    for (; std::endian::native == std::endian::little && x + 4 <= width; x += 4, out += 12) {
        const uint32_t a = RgbBytes(PixelAt(source, x));
        const uint32_t b = RgbBytes(PixelAt(source, x + 1));
        const uint32_t c = RgbBytes(PixelAt(source, x + 2));
        const uint32_t d = RgbBytes(PixelAt(source, x + 3));
        // In memory order: R0 G0 B0 R1, G1 B1 R2 G2, B2 R3 G3 B3.
        const uint32_t words[3] = {a | b << 24, b >> 8 | c << 16, c >> 16 | d << 8};
        std::memcpy(out, words, sizeof words);
    }
    for (; x < width; ++x, out += 3) {
        const uint32_t pixel = PixelAt(source, x);
        out[0] = static_cast<unsigned char>(pixel >> 16);
        out[1] = static_cast<unsigned char>(pixel >> 8);
        out[2] = static_cast<unsigned char>(pixel);
    }
}

namespace {

// Divides the premultiplied colour by alpha with cairo's rounding.
unsigned char Unpremultiply(uint32_t channel, uint32_t alpha) {
    // Adding half of alpha rounds to nearest: channel 64 at alpha 128 gives (16320 + 64) / 128 =
    // 128. Alpha must not be 0, and a channel no larger than alpha keeps the result within 255.
    return static_cast<unsigned char>((channel * 255 + alpha / 2) / alpha);
}

}  // namespace

void ConvertAlphaRow(const unsigned char* source, uint32_t width, unsigned char* out) {
    for (uint32_t x = 0; x < width; ++x, out += 4) {
        const uint32_t pixel = PixelAt(source, x);
        const uint32_t alpha = pixel >> 24;
        // Keeps the zero alpha away from the division and stores all four bytes as 0, whatever
        // colour the pixel carried.
        if (alpha == 0) {
            std::memset(out, 0, 4);
            continue;
        }
        const uint32_t red = (pixel >> 16) & 0xff, green = (pixel >> 8) & 0xff, blue = pixel & 0xff;
        // At full alpha the formula would return the channel itself, so the division is skipped.
        out[0] = alpha == 0xff ? static_cast<unsigned char>(red) : Unpremultiply(red, alpha);
        out[1] = alpha == 0xff ? static_cast<unsigned char>(green) : Unpremultiply(green, alpha);
        out[2] = alpha == 0xff ? static_cast<unsigned char>(blue) : Unpremultiply(blue, alpha);
        out[3] = static_cast<unsigned char>(alpha);
    }
}

namespace {

std::optional<PngRaster> ConvertSurface(cairo_surface_t* surface) {
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) {
        return std::nullopt;
    }
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const size_t stride = static_cast<size_t>(cairo_image_surface_get_stride(surface));
    if (data == nullptr || width <= 0 || height <= 0) {
        return std::nullopt;
    }
    PngRaster raster;
    raster.width = static_cast<uint32_t>(width);
    raster.height = static_cast<uint32_t>(height);
    // RGB24 skips the scan because its top byte carries no alpha. The answer fixes the colour
    // type, the row size and the converter together, so they must stay in step.
    const bool opaque = format == CAIRO_FORMAT_RGB24 || IsOpaqueSurfaceData(data, stride, raster.width, raster.height);
    raster.colorType = opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA;
    raster.bitDepth = 8;
    const size_t rowBytes = size_t{raster.width} * (opaque ? 3 : 4);
    if (!PngRaster::WithinLimits(raster.width, raster.height, rowBytes) ||
        !raster.rows.Allocate(raster.height, rowBytes)) {
        return std::nullopt;
    }
    for (uint32_t y = 0; y < raster.height; ++y) {
        const unsigned char* source = data + y * stride;
        if (opaque) {
            ConvertOpaqueRow(source, raster.width, raster.rows.Data()[y]);
        } else {
            ConvertAlphaRow(source, raster.width, raster.rows.Data()[y]);
        }
    }
    return raster;
}

}  // namespace

std::optional<PngRaster> PngRaster::FromSurface(const Surface& surface) {
    cairo_surface_t* handle = surface.GetCairoSurface();
    if (!surface.IsValid() || cairo_surface_get_type(handle) != CAIRO_SURFACE_TYPE_IMAGE) {
        return std::nullopt;
    }
    // Pending cairo drawing must reach the pixel buffer before ConvertSurface reads it directly.
    cairo_surface_flush(handle);
    try {
        return ConvertSurface(handle);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

}  // namespace CairoEditor
