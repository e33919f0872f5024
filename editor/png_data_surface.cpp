// As elsewhere, the libpng calls that may long-jump run in functions that
// hold no object with a destructor.
#include "editor/png_data_surface.h"

#include "editor/png_data_deflate.h"
#include "editor/png_error.h"
#include "editor/png_surface_rows.h"

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace CairoEditor {
namespace {

// ReadHeader turns down wider or taller files before any surface is made, so the later casts of
// width and height to int can't overflow.
constexpr png_uint_32 kMaxSide = 32767;  // cairo's largest image side

// The caller's bytes, which are not copied, and how far libpng has read. ReadFromMemory keeps
// `offset` at or below `size`, so `size - offset` can't wrap.
struct MemoryInput {
    const unsigned char* data;
    size_t size;
    size_t offset;
};

void ReadFromMemory(png_structp png, png_bytep out, size_t length) {
    auto* input = static_cast<MemoryInput*>(png_get_io_ptr(png));
    // Comparing with what is left avoids the sum `offset + length`, which could overflow.
    // png_error doesn't return: control goes back to the setjmp of the function that is reading.
    if (length > input->size - input->offset) png_error(png, "truncated");
    std::memcpy(out, input->data + input->offset, length);
    input->offset += length;
}

// cairo's rounding of a premultiplied channel.
inline uint32_t MultiplyAlpha(uint32_t alpha, uint32_t color) {
    // Divides by 255 with rounding, without a division. Alpha 128 and colour 200 give t = 25728,
    // then (25728 + 100) >> 8 = 100, where 128 * 200 / 255 is 100.4.
    const uint32_t t = alpha * color + 0x80;
    return (t + (t >> 8)) >> 8;
}

// A row read as the file holds it (R, G, B or R, G, B, A bytes) as cairo's
// native words, premultiplied. One pass of our own does what libpng's
// channel swap, filler and a premultiply pass would do in three.
inline uint32_t OpaqueWord(const unsigned char* rgb) {
    return 0xff000000u | uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2];
}

// The words are put together by value, so the result is right in either byte order. `row` must be
// aligned for 32-bit words, as the rows of a cairo image surface are.
void RowToCairo(const unsigned char* in, bool alpha, png_uint_32 width, unsigned char* row) {
    auto* words = reinterpret_cast<uint32_t*>(row);
    if (!alpha) {
        for (png_uint_32 x = 0; x < width; ++x, in += 3) words[x] = OpaqueWord(in);
        return;
    }
    // The two ends of the alpha range skip the multiplications but give the same words:
    // MultiplyAlpha(255, c) is c, and MultiplyAlpha(0, c) is 0.
    for (png_uint_32 x = 0; x < width; ++x, in += 4) {
        const uint32_t a = in[3];
        if (a == 0xff) {
            words[x] = OpaqueWord(in);
        } else if (a == 0) {
            words[x] = 0;
        } else {
            // R, G, B, A of 200, 100, 50, 128 become 100, 50, 25 under alpha 128, the word
            // 0x80643219.
            words[x] = a << 24 | MultiplyAlpha(a, in[0]) << 16 | MultiplyAlpha(a, in[1]) << 8 | MultiplyAlpha(a, in[2]);
        }
    }
}

// Owns libpng's two structures. It lives in ReadCommonPng, outside the functions that call setjmp,
// so a long jump out of libpng never skips its destructor.
class ReadStructs {
public:
    ReadStructs() {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngLongJumpOnError, PngIgnoreWarning);
        // Either creation can give null, so IsValid must be asked before the pointers are used.
        // The destructor copes with a missing `info`.
        if (png) info = png_create_info_struct(png);
    }
    ReadStructs(const ReadStructs&) = delete;
    ReadStructs& operator=(const ReadStructs&) = delete;
    ~ReadStructs() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
    bool IsValid() const { return png && info; }

    png_structp png = nullptr;
    png_infop info = nullptr;
};

struct Header {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    bool alpha = false;
};

// Any one of these sends the file to the general reader: RowToCairo knows neither a transparent
// colour nor a colour space.
constexpr png_uint_32 kOtherKinds = PNG_INFO_tRNS | PNG_INFO_gAMA | PNG_INFO_sRGB | PNG_INFO_iCCP | PNG_INFO_cHRM;

// Reads the header; false for anything but the pictures read here.
bool ReadHeader(png_structp png, png_infop info, MemoryInput* input, Header* header) {
    // A libpng error inside this function comes back here with a non-zero value. ReadRows needs
    // its own setjmp, because a jump into a function that has returned is undefined.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, input, ReadFromMemory);
    png_read_info(png, info);
    int depth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &header->width, &header->height, &depth, &colorType, &interlace, nullptr, nullptr);
    // png_read_info has read the chunks up to the image data, so the flags tell which of the
    // unwanted ones came before it.
    if (depth != 8 || interlace != PNG_INTERLACE_NONE || png_get_valid(png, info, kOtherKinds)) return false;
    if (colorType != PNG_COLOR_TYPE_RGB && colorType != PNG_COLOR_TYPE_RGB_ALPHA) return false;
    if (header->width == 0 || header->height == 0 || header->width > kMaxSide || header->height > kMaxSide) return false;
    header->alpha = colorType == PNG_COLOR_TYPE_RGB_ALPHA;
    png_read_update_info(png, info);
    // Confirms the row size that RowToCairo steps through and that `scratch` must hold: 30 bytes
    // for 10 RGB pixels, 40 for RGBA.
    return png_get_rowbytes(png, info) == size_t{header->width} * (header->alpha ? 4 : 3);
}

// `scratch` holds one row as the file has it.
bool ReadRows(png_structp png, const Header* header, unsigned char* scratch, unsigned char* pixels, size_t stride) {
    if (setjmp(png_jmpbuf(png))) return false;
    // One pass from top to bottom is enough, since ReadHeader lets no interlaced file through.
    for (png_uint_32 y = 0; y < header->height; ++y) {
        png_read_row(png, scratch, nullptr);
        RowToCairo(scratch, header->alpha, header->width, pixels + y * stride);
    }
    // Reads on to the end of the file, so one that is cut off after its pixels fails here too.
    png_read_end(png, nullptr);
    return true;
}

// A view of the surface's memory that owns nothing. The encoder gets it as `source`, so it and the
// surface must outlive the encoding.
struct SurfacePixels {
    const unsigned char* data;
    size_t stride;
    uint32_t width;
};

// Writes three bytes a pixel into `out`. It changes nothing in `source`, so rows can be asked for
// in any order.
void ConvertOpaque(const void* source, uint32_t row, unsigned char* out) {
    const auto* pixels = static_cast<const SurfacePixels*>(source);
    ConvertOpaqueRow(pixels->data + row * pixels->stride, pixels->width, out);
}

void ConvertAlpha(const void* source, uint32_t row, unsigned char* out) {
    const auto* pixels = static_cast<const SurfacePixels*>(source);
    ConvertAlphaRow(pixels->data + row * pixels->stride, pixels->width, out);
}

// Running out of memory becomes a plain false here, so no exception passes through the code that
// calls back.
bool AppendBytes(void* closure, const unsigned char* data, size_t length) noexcept {
    try {
        auto& out = *static_cast<std::vector<unsigned char>*>(closure);
        out.insert(out.end(), data, data + length);
        return true;
    } catch (...) {
        return false;
    }
}

// The band of rows the encoder reads, and the next one, drawn while the
// encoder still reads the one before.
class Band {
public:
    // Makes no surface yet; each slot gets its own when Draw first needs it.
    Band(int width, PngBandPainter paint, void* closure) : width_(width), paint_(paint), closure_(closure) {}
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;
    ~Band() {
        for (Slot& slot : slots_) {
            if (slot.surface) cairo_surface_destroy(slot.surface);
        }
    }

    static bool Prepare(void* closure, uint32_t first, uint32_t end) {
        return static_cast<Band*>(closure)->Draw(first, end);
    }
    // Only switches the index, with no lock. That is enough because PngImageRows promises that no
    // row is being read at this moment. The first Prepare draws into slot 1, Publish makes it the
    // one read, and the next Prepare draws into slot 0.
    static void Publish(void* closure) {
        auto* band = static_cast<Band*>(closure);
        band->read_ = band->drawn_;
    }
    static void Convert(const void* source, uint32_t row, unsigned char* out) {
        const auto* band = static_cast<const Band*>(source);
        const Slot& slot = band->slots_[band->read_];
        // Rows are numbered within the whole picture: with `top` 192, row 200 is the ninth of the
        // slot. `row` must lie in the band published last.
        ConvertOpaqueRow(slot.data + (row - slot.top) * slot.stride, static_cast<uint32_t>(band->width_), out);
    }

private:
    // `data` belongs to `surface` and goes with it. `capacity` counts the rows there is room for,
    // which can be more than the band has, and `top` is the picture row held first.
    struct Slot {
        cairo_surface_t* surface = nullptr;
        unsigned char* data = nullptr;
        size_t stride = 0;
        int capacity = 0;
        uint32_t top = 0;
    };

    // Into the slot that is not read.
    bool Draw(uint32_t first, uint32_t end) {
        const int rows = static_cast<int>(end - first);
        // The other of the two slots, 0 or 1. `read_` stays as it is, so Convert can go on reading
        // the old band while this one is drawn.
        drawn_ = read_ ^ 1;
        Slot& slot = slots_[drawn_];
        if (!Reserve(slot, rows)) return false;
        // A slot used before still holds an older band, and the painter is promised black.
        std::memset(slot.data, 0, slot.stride * static_cast<size_t>(slot.capacity));
        cairo_surface_mark_dirty(slot.surface);
        slot.top = first;
        // The painter sees a band exactly as tall as the rows asked for.
        cairo_surface_t* view = cairo_image_surface_create_for_data(slot.data, CAIRO_FORMAT_RGB24, width_, rows,
                                                                    static_cast<int>(slot.stride));
        // A view that could not be made is never handed to the painter. The view shares the slot's
        // memory, so what is painted lands there without a copy.
        bool drawn = cairo_surface_status(view) == CAIRO_STATUS_SUCCESS &&
                     paint_(closure_, view, static_cast<int>(first));
        // Finishes any pending drawing into the slot's memory before Convert reads it directly.
        cairo_surface_flush(view);
        cairo_surface_destroy(view);
        return drawn;
    }

    // Keeps the surface while the band fits. The old contents needn't be saved when it is
    // replaced, since Draw clears the slot anyway.
    bool Reserve(Slot& slot, int rows) {
        if (slot.surface && rows <= slot.capacity) return true;
        if (slot.surface) cairo_surface_destroy(slot.surface);
        // A little room, so that a band that reaches further back than the
        // first one needs no new surface.
        slot.capacity = rows + 8;
        // A first band of 100 rows gets room for 108, so later ones of up to 108 rows reuse it.
        slot.surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_, slot.capacity);
        // cairo reports failure with an error surface, not null. It stays in the slot, and the
        // destructor releases it.
        if (cairo_surface_status(slot.surface) != CAIRO_STATUS_SUCCESS) return false;
        slot.data = cairo_image_surface_get_data(slot.surface);
        slot.stride = static_cast<size_t>(cairo_image_surface_get_stride(slot.surface));
        return slot.data != nullptr;
    }

    const int width_;
    const PngBandPainter paint_;
    void* const closure_;
    Slot slots_[2];
    int read_ = 0;
    // Differs from `read_` only between Prepare and Publish.
    int drawn_ = 0;
};

bool WriteBands(int width, int height, PngBandPainter paint, void* closure, const PngTexts& texts,
                const PngCompression& compression, std::vector<unsigned char>& out) {
    PngRaster header;  // the header alone: its rows stay empty
    header.width = static_cast<uint32_t>(width);
    header.height = static_cast<uint32_t>(height);
    header.colorType = PNG_COLOR_TYPE_RGB;
    header.bitDepth = 8;
    PngImageRows image;
    image.count = header.height;
    image.rowBytes = size_t{header.width} * 3;
    image.bytesPerPixel = 3;
    // Checked before the encoder can ask for a band, so an oversized picture costs no surface.
    if (!PngRaster::WithinLimits(header.width, header.height, image.rowBytes)) return false;
    // The encoder holds plain pointers to this object, so it must live until EncodeRows returns.
    Band band(width, paint, closure);
    image.convert = &Band::Convert;
    image.source = &band;
    image.prepare = &Band::Prepare;
    image.publish = &Band::Publish;
    image.closure = &band;
    return header.EncodeRows(image, texts, compression, &AppendBytes, &out);
}

bool WriteImageSurface(cairo_surface_t* surface, const PngTexts& texts, const PngCompression& compression,
                       std::vector<unsigned char>& out) {
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return false;
    // Pending drawing has to reach the memory before the rows are read from it directly.
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const SurfacePixels pixels{cairo_image_surface_get_data(surface),
                               static_cast<size_t>(cairo_image_surface_get_stride(surface)),
                               static_cast<uint32_t>(width)};
    if (!pixels.data || width <= 0 || height <= 0) return false;
    PngRaster header;  // the header alone: its rows stay empty
    header.width = pixels.width;
    header.height = static_cast<uint32_t>(height);
    // RGB24 needs no scan. An ARGB32 surface found opaque is written as RGB, and the colour type,
    // row size, filter distance and converter below must all follow this one choice.
    const bool opaque =
        format == CAIRO_FORMAT_RGB24 || IsOpaqueSurfaceData(pixels.data, pixels.stride, header.width, header.height);
    header.colorType = opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA;
    header.bitDepth = 8;
    PngImageRows image;
    image.count = header.height;
    image.rowBytes = size_t{header.width} * (opaque ? 3 : 4);
    image.bytesPerPixel = opaque ? 3 : 4;
    image.convert = opaque ? &ConvertOpaque : &ConvertAlpha;
    image.source = &pixels;
    if (!PngRaster::WithinLimits(header.width, header.height, image.rowBytes)) return false;
    return header.EncodeRows(image, texts, compression, &AppendBytes, &out);
}

}  // namespace

bool WriteSurfacePng(cairo_surface_t* surface, const PngTexts& texts, const PngCompression& compression,
                     std::vector<unsigned char>& out) {
    out.clear();
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) {
        return false;
    }
    try {
        if (WriteImageSurface(surface, texts, compression, out)) return true;
    } catch (const std::bad_alloc&) {
    }
    // Swapping with an empty vector also frees the memory of a half-written file, which clear()
    // would keep.
    std::vector<unsigned char>().swap(out);
    return false;
}

bool WriteBandedPng(int width, int height, PngBandPainter paint, void* closure, const PngTexts& texts,
                    const PngCompression& compression, std::vector<unsigned char>& out) {
    out.clear();
    // Sizes are tested while still signed: cast to uint32_t, a negative one would turn into a huge
    // width.
    if (!paint || width <= 0 || height <= 0) return false;
    try {
        if (WriteBands(width, height, paint, closure, texts, compression, out)) return true;
    } catch (const std::bad_alloc&) {
    }
    std::vector<unsigned char>().swap(out);
    return false;
}

cairo_surface_t* ReadCommonPng(const unsigned char* data, size_t size) {
    // The size is tested first, so the signature check never reads past the end.
    if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) return nullptr;
    ReadStructs structs;
    if (!structs.IsValid()) return nullptr;
    // Starts at 0, because libpng is not told that the signature was looked at and reads it again.
    MemoryInput input{data, size, 0};
    Header header;
    if (!ReadHeader(structs.png, structs.info, &input, &header)) return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(header.alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24,
                                                          static_cast<int>(header.width),
                                                          static_cast<int>(header.height));
    // Even an error surface has to be destroyed.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    const size_t stride = static_cast<size_t>(cairo_image_surface_get_stride(surface));
    // Four bytes a pixel are enough for both kinds of row. With nothrow a failure is null, so the
    // surface can still be destroyed below; an exception would leak it.
    std::unique_ptr<unsigned char[]> scratch(new (std::nothrow) unsigned char[size_t{header.width} * 4]);
    if (!scratch || !ReadRows(structs.png, &header, scratch.get(), cairo_image_surface_get_data(surface), stride)) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    // The pixels were written without cairo's knowledge, so it must be told before the surface is
    // drawn from.
    cairo_surface_mark_dirty(surface);
    return surface;
}

}  // namespace CairoEditor
