/*
 * Compresses an image surface to JPEG bytes in memory, dropping alpha. EncodeJpeg validates the
 * surface and prepares everything with a destructor, then CompressGuarded runs libjpeg inside one
 * setjmp frame and feeds it a row at a time through FillRow. The compressor state outlives that
 * frame, so the result can be copied out before its destructor frees the buffer.
 */
#include "platform/imaging/jpeg_encoder.h"

#include "platform/imaging/image_limits.h"
#include "platform/imaging/jpeg_error_handling.h"
#include "platform/imaging/pixel_access.h"

#include <algorithm>
#include <cstdlib>

namespace platform {
namespace {

struct JpegEncoderState {
    jpeg_compress_struct info;
    JpegErrorState error;
    unsigned char* output;  // malloc'd by libjpeg's memory destination
    unsigned long outputSize;
    bool created;
};

class JpegCompressor {
public:
    // Zeroed, so libjpeg sees a null output buffer and allocates its own.
    JpegCompressor() : state_{} {}
    ~JpegCompressor() {
        if (state_.created) jpeg_destroy_compress(&state_.info);
        std::free(state_.output);
    }
    JpegCompressor(const JpegCompressor&) = delete;
    JpegCompressor& operator=(const JpegCompressor&) = delete;
    JpegEncoderState& State() { return state_; }

private:
    JpegEncoderState state_;
};

// Plain pointers and numbers only, so the guarded frame has nothing to destroy if libjpeg jumps
// out.
struct EncodeJob {
    cairo_surface_t* surface;
    int quality;
    unsigned char* rowBuffer;  // width x 3 bytes, owned by the caller
};

void FillRow(cairo_surface_t* surface, int y, unsigned char* out) {
    const bool opaque = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24;
    for (std::uint32_t pixel : SurfaceRow(surface, y)) {
        // ARGB32 colours are multiplied by alpha and must be divided back; RGB24 pixels are
        // already straight and their top byte is undefined.
        const std::uint32_t straight = opaque ? pixel : UnpremultiplyArgb(pixel);
        *out++ = static_cast<unsigned char>(straight >> 16);
        *out++ = static_cast<unsigned char>(straight >> 8);
        *out++ = static_cast<unsigned char>(straight);
    }
}

// Guarded: no objects with destructors in this frame (see jpeg_error_handling.h).
bool CompressGuarded(JpegEncoderState& state, const EncodeJob& job) {
    state.info.err = InstallJpegErrorHandler(state.error);
    if (setjmp(state.error.jump)) return false;
    jpeg_create_compress(&state.info);
    state.created = true;
    jpeg_mem_dest(&state.info, &state.output, &state.outputSize);
    state.info.image_width = static_cast<JDIMENSION>(cairo_image_surface_get_width(job.surface));
    state.info.image_height = static_cast<JDIMENSION>(cairo_image_surface_get_height(job.surface));
    state.info.input_components = 3;
    state.info.in_color_space = JCS_RGB;
    // Needs in_color_space to be set, and must precede the quality call, whose tables it would
    // otherwise reset.
    jpeg_set_defaults(&state.info);
    jpeg_set_quality(&state.info, job.quality, TRUE);
    jpeg_start_compress(&state.info, TRUE);
    while (state.info.next_scanline < state.info.image_height) {
        // jpeg_write_scanlines advances next_scanline, so each pass fills the following row into
        // the same buffer.
        FillRow(job.surface, static_cast<int>(state.info.next_scanline), job.rowBuffer);
        JSAMPROW row = job.rowBuffer;
        jpeg_write_scanlines(&state.info, &row, 1);
    }
    // Writes out the remaining data and sets the final output pointer and size; neither is final
    // before this.
    jpeg_finish_compress(&state.info);
    return true;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> EncodeJpeg(cairo_surface_t* surface, int quality) {
    if (!IsPixelSurface(surface)) return std::nullopt;
    const int width = cairo_image_surface_get_width(surface);
    if (width <= 0 || cairo_image_surface_get_height(surface) <= 0) return std::nullopt;
    // Finishes pending cairo drawing before the pixels are read directly.
    cairo_surface_flush(surface);
    std::vector<unsigned char> rowBuffer(static_cast<std::size_t>(width) * 3);
    JpegCompressor compressor;
    // Quality outside 0 to 100 is pulled to the nearest end: 150 becomes 100.
    const EncodeJob job{surface, std::clamp(quality, 0, 100), rowBuffer.data()};
    if (!CompressGuarded(compressor.State(), job)) return std::nullopt;
    const JpegEncoderState& state = compressor.State();
    // A copy, because the compressor frees its buffer on return.
    return std::vector<std::uint8_t>(state.output, state.output + state.outputSize);
}

}  // namespace platform
