/*
 * Decodes a JPEG in two guarded steps, with the size check and surface allocation between them.
 * ReadHeaderGuarded creates the libjpeg object and reads the header, then DecompressGuarded writes
 * rows straight into the surface's memory. Both work on one JpegDecoderState, owned by a
 * JpegDecompressor in DecodeJpeg's frame, so an error that jumps out of libjpeg still leaves
 * something to clean up. CMYK pictures are converted in place afterwards.
 */
#include "platform/imaging/jpeg_decoder.h"

#include "platform/imaging/exif_orientation.h"
#include "platform/imaging/image_limits.h"
#include "platform/imaging/jpeg_error_handling.h"
#include "platform/imaging/pixel_access.h"

namespace platform {
namespace {

// Progressive files with endless scans are a known way to make a decoder
// spin; real pictures use a dozen or so.
constexpr int kMaxScans = 500;

struct JpegDecoderState {
    jpeg_decompress_struct info;
    JpegErrorState error;
    jpeg_progress_mgr progress;
    bool created;
};

// Owns the libjpeg object for the frames that may see a longjmp.
class JpegDecompressor {
public:
    // Zeroes the state, so created is false until libjpeg has set up its object.
    JpegDecompressor() : state_{} {}
    ~JpegDecompressor() {
        if (state_.created) jpeg_destroy_decompress(&state_.info);
    }
    JpegDecompressor(const JpegDecompressor&) = delete;
    JpegDecompressor& operator=(const JpegDecompressor&) = delete;
    JpegDecoderState& State() { return state_; }

private:
    JpegDecoderState state_;
};

void LimitScans(j_common_ptr info) {
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    // Called by libjpeg as its progress monitor. error_exit does not return, so decoding stops
    // there.
    if (decompress->input_scan_number > kMaxScans) info->err->error_exit(info);
}

// Guarded: no objects with destructors below this line's frame.
bool ReadHeaderGuarded(JpegDecoderState& state, const std::uint8_t* data, std::size_t size) {
    // Set before the create call, which can already report an error.
    state.info.err = InstallJpegErrorHandler(state.error);
    if (setjmp(state.error.jump)) return false;
    jpeg_create_decompress(&state.info);
    state.created = true;
    state.progress.progress_monitor = LimitScans;
    // Attached after creation, because jpeg_create_decompress clears the structure apart from a
    // few fields such as err.
    state.info.progress = &state.progress;
    jpeg_mem_src(&state.info, data, static_cast<unsigned long>(size));
    // Must come before the header is read, or the EXIF marker is skipped. 0xFFFF keeps it at full
    // length.
    jpeg_save_markers(&state.info, JPEG_APP0 + 1, 0xFFFF);
    return jpeg_read_header(&state.info, TRUE) == JPEG_HEADER_OK;
}

// Guarded: decodes every line into the surface's pixels, 4 bytes a pixel.
bool DecompressGuarded(JpegDecoderState& state, unsigned char* pixels, int stride, bool cmyk) {
    // Set again because the earlier jump target died when ReadHeaderGuarded returned; jumping
    // there would be undefined.
    if (setjmp(state.error.jump)) return false;
    // B, G, R, A in memory is a little-endian ARGB32 pixel. CMYK also takes 4 bytes, so it fits
    // the same rows until CmykToArgb runs.
    state.info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    // Full size, so that the output matches the surface made from the header's dimensions.
    state.info.scale_num = 1;
    state.info.scale_denom = 1;
    if (!jpeg_start_decompress(&state.info)) return false;
    if (state.info.output_components != 4) return false;
    while (state.info.output_scanline < state.info.output_height) {
        JSAMPROW row = pixels + static_cast<std::ptrdiff_t>(stride) * state.info.output_scanline;
        if (jpeg_read_scanlines(&state.info, &row, 1) != 1) return false;
    }
    return true;
}

// Adobe writers store CMYK inverted; others store it plainly.
void CmykToArgb(cairo_surface_t* surface, bool inverted) {
    const int height = cairo_image_surface_get_height(surface);
    for (int y = 0; y < height; ++y) {
        for (std::uint32_t& pixel : SurfaceRow(surface, y)) {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(&pixel);
            // All four bytes are copied out before the pixel they share is overwritten.
            std::uint32_t c = bytes[0], m = bytes[1], ye = bytes[2], k = bytes[3];
            if (!inverted) {
                c = 255 - c, m = 255 - m, ye = 255 - ye, k = 255 - k;
            }
            // Works on inverted values, where 255 means no ink. Plain c = 0 and k = 127 become 255
            // and 128, giving red 128.
            pixel = PackArgb(255, c * k / 255, m * k / 255, ye * k / 255);
        }
    }
}

std::vector<ImageProperty> ReadProperties(const jpeg_decompress_struct& info) {
    std::vector<ImageProperty> properties;
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next) {
        // The first APP1 marker that yields an orientation wins; others, such as XMP, are passed
        // over. The list belongs to libjpeg, so it is read while the decompressor lives.
        if (marker->marker != JPEG_APP0 + 1) continue;
        auto orientation = ReadExifOrientation({marker->data, marker->data_length});
        if (orientation) {
            properties.push_back(std::move(*orientation));
            break;
        }
    }
    return properties;
}

}  // namespace

bool HasJpegSignature(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

std::optional<DecodedImage> DecodeJpeg(std::span<const std::uint8_t> bytes) {
    if (!HasJpegSignature(bytes)) return std::nullopt;
    JpegDecompressor decompressor;
    JpegDecoderState& state = decompressor.State();
    if (!ReadHeaderGuarded(state, bytes.data(), bytes.size())) return std::nullopt;
    // Checked on the header alone, before pixel memory is allocated.
    if (!IsAcceptableImageSize(state.info.image_width, state.info.image_height)) return std::nullopt;

    DecodedImage result;
    result.format = ImageFileFormat::Jpeg;
    result.bitsPerPixel = state.info.num_components == 1 ? 8 : 24;
    result.properties = ReadProperties(state.info);
    result.surface = CreateImageSurface(state.info.image_width, state.info.image_height);
    if (!result.surface) return std::nullopt;

    // YCCK counts too, as libjpeg can turn it into CMYK but not into RGB.
    const bool cmyk = state.info.jpeg_color_space == JCS_CMYK || state.info.jpeg_color_space == JCS_YCCK;
    cairo_surface_flush(result.surface.get());
    unsigned char* pixels = cairo_image_surface_get_data(result.surface.get());
    const int stride = cairo_image_surface_get_stride(result.surface.get());
    if (!DecompressGuarded(state, pixels, stride, cmyk)) return std::nullopt;
    if (cmyk) CmykToArgb(result.surface.get(), state.info.saw_Adobe_marker);
    cairo_surface_mark_dirty(result.surface.get());
    return result;
}

}  // namespace platform
