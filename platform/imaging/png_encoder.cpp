/*
 * Has cairo encode the surface as PNG and hand over the file in pieces, which a callback appends
 * in order to one byte vector; a failed write discards whatever was gathered.
 */
#include "platform/imaging/png_encoder.h"

#include "platform/imaging/image_limits.h"

namespace platform {
namespace {

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> EncodePng(cairo_surface_t* surface) {
    if (!IsPixelSurface(surface)) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    if (cairo_surface_write_to_png_stream(surface, AppendBytes, &bytes) != CAIRO_STATUS_SUCCESS) return std::nullopt;
    return bytes;
}

}  // namespace platform
