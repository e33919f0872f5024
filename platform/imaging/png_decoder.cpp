#include "platform/imaging/png_decoder.h"

#include "platform/imaging/image_limits.h"
#include "platform/imaging/pixel_access.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <vector>

namespace platform {
namespace {

constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// libpng reports errors by long-jumping: every call that can fail runs in a
// small function below that holds no object with a destructor.
void LongJumpOnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void IgnoreWarning(png_structp, png_const_charp) {}

struct MemoryInput {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t offset;
};

void ReadFromMemory(png_structp png, png_bytep out, std::size_t length) {
    auto* input = static_cast<MemoryInput*>(png_get_io_ptr(png));
    if (length > input->size - input->offset) png_error(png, "PNG data ends early");
    std::memcpy(out, input->data + input->offset, length);
    input->offset += length;
}

class PngReadHolder {
public:
    PngReadHolder() {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, LongJumpOnError, IgnoreWarning);
        if (png_) info_ = png_create_info_struct(png_);
    }
    ~PngReadHolder() {
        if (png_) png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr);
    }
    PngReadHolder(const PngReadHolder&) = delete;
    PngReadHolder& operator=(const PngReadHolder&) = delete;
    bool IsValid() const { return png_ && info_; }
    png_structp Png() const { return png_; }
    png_infop Info() const { return info_; }

private:
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

struct PngHeader {
    png_uint_32 width;
    png_uint_32 height;
    int colorType;
    int bitDepth;
    bool hasTransparency;
    std::size_t rowBytes;
};

// Every file is read as the sample values it stores, as sRGB, whatever its
// gAMA, cHRM or iCCP chunks say: the editor's own PNG path does the same,
// so a picture looks alike however it is opened, and 16-bit samples are
// scaled to 8 bits rather than taken as linear light.
bool ReadHeader(png_structp png, png_infop info, MemoryInput* input, PngHeader* header) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_user_limits(png, static_cast<png_uint_32>(kMaxImageSide), static_cast<png_uint_32>(kMaxImageSide));
    png_set_read_fn(png, input, ReadFromMemory);
    png_set_sig_bytes(png, sizeof kPngSignature);
    png_read_info(png, info);
    header->width = png_get_image_width(png, info);
    header->height = png_get_image_height(png, info);
    header->colorType = png_get_color_type(png, info);
    header->bitDepth = png_get_bit_depth(png, info);
    header->hasTransparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    png_set_expand(png);
    if (header->bitDepth == 16) png_set_scale_16(png);
    if ((header->colorType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
    png_set_bgr(png);
    if ((header->colorType & PNG_COLOR_MASK_ALPHA) == 0 && !header->hasTransparency)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    header->rowBytes = png_get_rowbytes(png, info);
    return true;
}

bool ReadRows(png_structp png, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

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

// The size of the file's own pixels: one byte for a palette index, else
// the channels (with alpha when the file has any) at 8 or 16 bits.
int FileBitsPerPixel(const PngHeader& header) {
    if (header.colorType == PNG_COLOR_TYPE_PALETTE) return 8;
    int channels = (header.colorType & PNG_COLOR_MASK_COLOR) ? 3 : 1;
    if ((header.colorType & PNG_COLOR_MASK_ALPHA) || header.hasTransparency) ++channels;
    return channels * (header.bitDepth == 16 ? 16 : 8);
}

}  // namespace

bool HasPngSignature(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= sizeof kPngSignature &&
           std::equal(std::begin(kPngSignature), std::end(kPngSignature), bytes.begin());
}

std::optional<DecodedImage> DecodePng(std::span<const std::uint8_t> bytes) {
    if (!HasPngSignature(bytes)) return std::nullopt;
    PngReadHolder holder;
    if (!holder.IsValid()) return std::nullopt;
    MemoryInput input{bytes.data(), bytes.size(), sizeof kPngSignature};
    PngHeader header{};
    if (!ReadHeader(holder.Png(), holder.Info(), &input, &header)) return std::nullopt;
    // Checked before a single pixel is allocated.
    if (!IsAcceptableImageSize(header.width, header.height)) return std::nullopt;
    if (header.rowBytes != std::size_t{header.width} * 4) return std::nullopt;

    DecodedImage result;
    result.format = ImageFileFormat::Png;
    result.hasAlpha = (header.colorType & PNG_COLOR_MASK_ALPHA) != 0 || header.hasTransparency;
    result.bitsPerPixel = FileBitsPerPixel(header);
    result.surface = CreateImageSurface(header.width, header.height);
    if (!result.surface) return std::nullopt;

    cairo_surface_t* surface = result.surface.get();
    cairo_surface_flush(surface);
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface));
    std::vector<png_bytep> rows(header.height);
    for (png_uint_32 y = 0; y < header.height; ++y) rows[y] = pixels + y * stride;
    if (!ReadRows(holder.Png(), rows.data())) return std::nullopt;
    PremultiplyInPlace(surface);
    cairo_surface_mark_dirty(surface);
    return result;
}

}  // namespace platform
