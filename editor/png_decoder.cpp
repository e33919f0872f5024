// PngRaster::Decode. libpng reports errors by long-jumping, so every call
// that can fail runs inside a small function that holds no object with a
// destructor; allocation and ownership stay in the C++ code around them.
#include "editor/png_error.h"
#include "editor/png_palette.h"
#include "editor/png_raster.h"

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <new>

namespace CairoEditor {

namespace {

// The signature check, png_set_sig_bytes and the starting offset all use this and must agree, or
// libpng would look for the first chunk at the wrong place.
constexpr size_t kSignatureSize = 8;

// Points into the caller's data, which must stay alive while decoding. `offset` never passes
// `size`.
struct PngInput {
    const unsigned char* data;
    size_t size;
    size_t offset;
};

void ReadFromMemory(png_structp png, png_bytep out, size_t length) {
    auto* input = static_cast<PngInput*>(png_get_io_ptr(png));
    // Written as a subtraction because `offset + length` could overflow. png_error jumps back to
    // the setjmp in ReadHeader or ReadImage and does not return.
    if (length > input->size - input->offset) {
        png_error(png, "PNG data ends early");
    }
    std::memcpy(out, input->data + input->offset, length);
    input->offset += length;
}

// Frees libpng's structures on every way out of DecodeChecked, exceptions included. The palette
// and transparency pointers in PngHeader die with it.
class PngReadStructs {
public:
    PngReadStructs() {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngLongJumpOnError, PngIgnoreWarning);
        if (png) {
            info = png_create_info_struct(png);
        }
    }
    PngReadStructs(const PngReadStructs&) = delete;
    PngReadStructs& operator=(const PngReadStructs&) = delete;
    ~PngReadStructs() {
        if (png) {
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        }
    }
    bool IsValid() const { return png && info; }

    png_structp png = nullptr;
    png_infop info = nullptr;
};

// What the header says, with pointers into libpng's info structure.
struct PngHeader {
    png_uint_32 width;
    png_uint_32 height;
    int colorType;
    int bitDepth;
    // 1 for a plain picture, 7 for an interlaced one.
    int passes;
    size_t rowBytes;
    png_colorp palette;
    int paletteCount;
    png_bytep transparency;
    int transparencyCount;
    png_color_16p transparentColor;
};

bool ReadHeader(png_structp png, png_infop info, PngInput* input, PngHeader* header) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    // Set before the header is read, so libpng itself refuses larger pictures in png_read_info.
    png_set_user_limits(png, PngRaster::kMaxDimension, PngRaster::kMaxDimension);
    png_set_read_fn(png, input, ReadFromMemory);
    // DecodeChecked has checked these bytes and starts the input behind them, so libpng must not
    // expect them again.
    png_set_sig_bytes(png, kSignatureSize);
    png_read_info(png, info);
    header->width = png_get_image_width(png, info);
    header->height = png_get_image_height(png, info);
    header->colorType = png_get_color_type(png, info);
    header->bitDepth = png_get_bit_depth(png, info);
    // Has to come before png_read_update_info, which takes the requested handling into account;
    // the row size is right only after that.
    header->passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    header->rowBytes = png_get_rowbytes(png, info);
    // Without a palette the pointer stays null from the caller's initialisation, and the count of
    // 0 makes CopyHeader skip it.
    if (!png_get_PLTE(png, info, &header->palette, &header->paletteCount)) {
        header->paletteCount = 0;
    }
    if (!png_get_tRNS(png, info, &header->transparency, &header->transparencyCount, &header->transparentColor)) {
        header->transparencyCount = 0;
        header->transparentColor = nullptr;
    }
    return true;
}

// png_read_image goes through all the passes itself. `rows` needs one pointer for each row of the
// picture, each to `rowBytes` bytes.
bool ReadImage(png_structp png, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_read_image(png, rows);
    return true;
}

// Copies the palette and transparency out of libpng's memory, so the raster stays valid after the
// structures are freed.
void CopyHeader(const PngHeader& header, PngRaster& raster) {
    raster.width = header.width;
    raster.height = header.height;
    raster.colorType = static_cast<uint8_t>(header.colorType);
    raster.bitDepth = static_cast<uint8_t>(header.bitDepth);
    raster.passes = header.passes;
    if (header.paletteCount > 0) {
        raster.palette.assign(header.palette, header.palette + header.paletteCount);
    }
    // The same chunk means two things: a list of alpha values for palette entries here, a single
    // colour to be made transparent for the other colour types below.
    if (header.transparencyCount > 0 && header.transparency && header.colorType == PNG_COLOR_TYPE_PALETTE) {
        raster.transparency.assign(header.transparency, header.transparency + header.transparencyCount);
    }
    if (header.transparentColor && header.transparencyCount > 0 && header.colorType != PNG_COLOR_TYPE_PALETTE) {
        raster.transparentColor = *header.transparentColor;
    }
}

std::optional<PngRaster> DecodeChecked(const unsigned char* data, size_t size) {
    if (data == nullptr || size < kSignatureSize || png_sig_cmp(data, 0, kSignatureSize) != 0) {
        return std::nullopt;
    }
    PngReadStructs structs;
    if (!structs.IsValid()) {
        return std::nullopt;
    }
    PngInput input{data, size, kSignatureSize};
    PngHeader header{};
    if (!ReadHeader(structs.png, structs.info, &input, &header)) {
        return std::nullopt;
    }
    // Comes before Allocate, so a small file that claims a huge picture is turned down before
    // memory is taken for its rows.
    if (!PngRaster::WithinLimits(header.width, header.height, header.rowBytes)) {
        return std::nullopt;
    }
    PngRaster raster;
    CopyHeader(header, raster);
    if (!raster.rows.Allocate(header.height, header.rowBytes)) {
        return std::nullopt;
    }
    if (!ReadImage(structs.png, raster.rows.Data())) {
        return std::nullopt;
    }
    CoverPaletteIndices(raster);
    return raster;
}

}  // namespace

bool PngRaster::WithinLimits(uint32_t width, uint32_t height, size_t rowBytes) {
    // Ruling out a height of 0 also keeps the division below valid.
    if (width == 0 || height == 0 || rowBytes == 0 || width > kMaxDimension || height > kMaxDimension) {
        return false;
    }
    // The picture becomes 4 bytes a pixel in cairo; a 16-bit file's rows are
    // larger still.
    const uint64_t bytesPerRow = std::max<uint64_t>(rowBytes, uint64_t{width} * 4);
    // Dividing the limit avoids a product that could overflow. For a width of 1000, 8-bit grey
    // counts as 4000 bytes a row, not 1000, and 16-bit RGBA as 8000.
    return bytesPerRow <= kMaxDecodedBytes / height;
}

std::optional<PngRaster> PngRaster::Decode(const unsigned char* data, size_t size) {
    try {
        // Copying the palette or transparency can throw. The structures and rows are then released
        // on the way out, and the caller gets the same empty result as for a bad file.
        return DecodeChecked(data, size);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

}  // namespace CairoEditor
