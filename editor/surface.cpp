/*
 * Manages the reference count of one cairo surface and moves pictures in and out of it as PNG
 * bytes or single pixels. Copying and SetCairoSurface add a reference, moving transfers it, and
 * Adopt takes over one that already exists; the destructor gives back whatever is held. PNG data
 * passes through two callbacks that cairo calls block by block, with a vector or a PngReader as
 * the closure. The accessors check cairo's status and surface type before they touch image data.
 */
#include "editor/surface.h"

#include "editor/png_data_surface.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace CairoEditor {

namespace {

// Reads a PNG held in memory; a request past the end is a read error.
struct PngReader {
    const std::vector<unsigned char>& bytes;
    size_t offset = 0;
};

cairo_status_t ReadPngBytes(void* closure, unsigned char* data, unsigned int length) {
    auto& reader = *static_cast<PngReader*>(closure);
    // The offset never exceeds the size, so the subtraction can't wrap. With 10 bytes and offset
    // 8, a request for 4 exceeds the 2 left and fails without consuming anything.
    if (length > reader.bytes.size() - reader.offset) {
        return CAIRO_STATUS_READ_ERROR;
    }
    if (length != 0) {
        std::memcpy(data, reader.bytes.data() + reader.offset, length);
    }
    reader.offset += length;
    return CAIRO_STATUS_SUCCESS;
}

bool IsImageSurface(cairo_surface_t* surface) {
    return surface != nullptr && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
           cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE;
}

// cairo keeps a pixel as one native-endian word, alpha in the top byte.
Color ArgbPixel(const unsigned char* pixel, bool opaque) {
    // Copied rather than cast, which keeps the read free of alignment and aliasing trouble.
    uint32_t word;
    std::memcpy(&word, pixel, sizeof word);
    auto channel = [word](int shift) { return ((word >> shift) & 0xffu) / 255.0; };
    // The word 0x80400000 gives red 64/255 and alpha 128/255, about 0.25 and 0.5. In an RGB24
    // pixel the top byte is unused, so opaque replaces it with 1.
    return Color(channel(16), channel(8), channel(0), opaque ? 1.0 : channel(24));
}

}  // namespace

cairo_status_t AppendPngBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto& out = *static_cast<std::vector<unsigned char>*>(closure);
    // No exception may cross cairo's C frames.
    try {
        out.insert(out.end(), data, data + length);
    } catch (const std::bad_alloc&) {
        return CAIRO_STATUS_NO_MEMORY;
    } catch (...) {
        return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
}

Surface::Surface(cairo_surface_t* surface) : surface_(surface ? cairo_surface_reference(surface) : nullptr) {}

// The create call already returns a reference, so none is added here.
Surface::Surface(int width, int height)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {}

Surface::Surface(const Surface& other) : Surface(other.surface_) {}

Surface::Surface(Surface&& other) noexcept : surface_(std::exchange(other.surface_, nullptr)) {}

Surface& Surface::operator=(const Surface& other) {
    SetCairoSurface(other.surface_);
    return *this;
}

Surface& Surface::operator=(Surface&& other) noexcept {
    if (this != &other) {
        // The source is emptied before the old surface is released, so exactly one owner remains.
        cairo_surface_t* previous = std::exchange(surface_, std::exchange(other.surface_, nullptr));
        if (previous) {
            cairo_surface_destroy(previous);
        }
    }
    return *this;
}

Surface::~Surface() {
    if (surface_) {
        cairo_surface_destroy(surface_);
    }
}

Surface Surface::Adopt(cairo_surface_t* surface) {
    Surface result;
    result.surface_ = surface;
    return result;
}

void Surface::SetCairoSurface(cairo_surface_t* surface) {
    // Reference first: the new surface may be the one held now.
    cairo_surface_t* added = surface ? cairo_surface_reference(surface) : nullptr;
    cairo_surface_t* previous = std::exchange(surface_, added);
    if (previous) {
        cairo_surface_destroy(previous);
    }
}

bool Surface::IsValid() const {
    // cairo's create functions report failure through an error surface rather than null, hence
    // both checks.
    return surface_ != nullptr && cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS;
}

Status Surface::GetStatus() const {
    if (!surface_) {
        return Status(CAIRO_STATUS_NULL_POINTER);
    }
    return Status(cairo_surface_status(surface_));
}

int Surface::GetWidth() const {
    return IsImageSurface(surface_) ? cairo_image_surface_get_width(surface_) : 0;
}

int Surface::GetHeight() const {
    return IsImageSurface(surface_) ? cairo_image_surface_get_height(surface_) : 0;
}

Status Surface::WritePng(std::vector<unsigned char>& out) const {
    out.clear();
    if (!surface_) {
        return Status(CAIRO_STATUS_NULL_POINTER);
    }
    const cairo_status_t status = cairo_surface_write_to_png_stream(surface_, AppendPngBytes, &out);
    if (status != CAIRO_STATUS_SUCCESS) {
        // A half-written file is worse than none.
        out.clear();
    }
    return Status(status);
}

Status Surface::ReadPng(const std::vector<unsigned char>& in) {
    Reset();
    // The pictures the editor itself writes open the quick way.
    if ((surface_ = ReadCommonPng(in.data(), in.size()))) {
        return Status(CAIRO_STATUS_SUCCESS);
    }
    PngReader reader{in};
    // The reader may live on the stack because cairo calls back only during this call.
    surface_ = cairo_image_surface_create_from_png_stream(ReadPngBytes, &reader);
    return Status(cairo_surface_status(surface_));
}

Color Surface::GetPixel(unsigned x, unsigned y) const {
    if (!IsImageSurface(surface_)) {
        return Color();
    }
    // Pending drawing must reach the pixel memory before it is read directly.
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const unsigned width = static_cast<unsigned>(cairo_image_surface_get_width(surface_));
    const unsigned height = static_cast<unsigned>(cairo_image_surface_get_height(surface_));
    if (data == nullptr || x >= width || y >= height) {
        return Color();
    }
    const size_t stride = static_cast<size_t>(cairo_image_surface_get_stride(surface_));
    // Rows are stride bytes apart, which can be more than 4 * width. With a stride of 16, pixel
    // (2, 1) starts at byte 1 * 16 + 4 * 2 = 24.
    const unsigned char* pixel = data + y * stride + 4 * static_cast<size_t>(x);
    switch (cairo_image_surface_get_format(surface_)) {
    case CAIRO_FORMAT_ARGB32:
        return ArgbPixel(pixel, false);
    case CAIRO_FORMAT_RGB24:
        return ArgbPixel(pixel, true);
    default:
        return Color();
    }
}

}  // namespace CairoEditor
