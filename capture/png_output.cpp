/*
 * Turns pictures into PNG bytes and image bytes into pictures, reporting failure by an empty
 * vector or false.
 */
#include "capture/png_output.h"

#include "platform/imaging/image_decoder.h"
#include "platform/imaging/png_encoder.h"

namespace Screenshot {

std::vector<std::uint8_t> EncodeImageToPng(const Picture& picture) {
    if (picture.IsNull()) return {};
    cairo_surface_flush(picture.Surface());
    auto bytes = platform::EncodePng(picture.Surface());
    if (!bytes) return {};
    return std::move(*bytes);
}

bool LoadImageFromBytes(std::span<const std::uint8_t> bytes, Picture& picture) {
    if (bytes.empty()) return false;
    auto decoded = platform::DecodeImage(bytes);
    if (!decoded) return false;
    Picture loaded;
    if (!loaded.Attach(std::move(decoded->surface), 32)) return false;
    // Replaced only after decoding and attaching succeed, so a failure leaves the caller's picture
    // as it was.
    picture = std::move(loaded);
    return true;
}

}  // namespace Screenshot
