#include "platform/imaging/png_decoder.h"

#include "platform/imaging/image_limits.h"
#include "platform/imaging/pixel_access.h"

#include <png.h>

#include <algorithm>

namespace platform {
namespace {

constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// libpng's simplified reader keeps its own error jumps inside the library,
// so no jump ever crosses our frames; this frees what it holds.
class PngImageHolder {
public:
    PngImageHolder() {
        image_.version = PNG_IMAGE_VERSION;
    }
    ~PngImageHolder() { png_image_free(&image_); }
    PngImageHolder(const PngImageHolder&) = delete;
    PngImageHolder& operator=(const PngImageHolder&) = delete;
    png_image* Get() { return &image_; }

private:
    png_image image_{};
};

// The reader gives straight BGRA bytes; cairo wants them premultiplied.
void PremultiplyInPlace(cairo_surface_t* surface) {
    const int height = cairo_image_surface_get_height(surface);
    for (int y = 0; y < height; ++y) {
        for (std::uint32_t& pixel : SurfaceRow(surface, y)) {
            const std::uint32_t a = pixel >> 24;
            if (a != 255) pixel = PremultiplyArgb(a, (pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
        }
    }
}

}  // namespace

bool HasPngSignature(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= sizeof kPngSignature &&
           std::equal(std::begin(kPngSignature), std::end(kPngSignature), bytes.begin());
}

std::optional<DecodedImage> DecodePng(std::span<const std::uint8_t> bytes) {
    if (!HasPngSignature(bytes)) return std::nullopt;
    PngImageHolder holder;
    png_image* image = holder.Get();
    if (!png_image_begin_read_from_memory(image, bytes.data(), bytes.size())) return std::nullopt;
    // Checked before a single pixel is allocated.
    if (!IsAcceptableImageSize(image->width, image->height)) return std::nullopt;

    DecodedImage result;
    result.format = ImageFileFormat::Png;
    result.hasAlpha = (image->format & PNG_FORMAT_FLAG_ALPHA) != 0;
    result.bitsPerPixel = static_cast<int>(PNG_IMAGE_PIXEL_SIZE(image->format) * 8);
    result.surface = CreateImageSurface(image->width, image->height);
    if (!result.surface) return std::nullopt;

    image->format = PNG_FORMAT_BGRA;
    cairo_surface_flush(result.surface.get());
    unsigned char* pixels = cairo_image_surface_get_data(result.surface.get());
    const int stride = cairo_image_surface_get_stride(result.surface.get());
    if (!png_image_finish_read(image, nullptr, pixels, stride, nullptr)) return std::nullopt;
    PremultiplyInPlace(result.surface.get());
    cairo_surface_mark_dirty(result.surface.get());
    return result;
}

}  // namespace platform
