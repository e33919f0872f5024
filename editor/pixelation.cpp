#include "editor/pixelation.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace CairoEditor {

namespace {

// The sums of one cell. 64-bit, so that cells of any size cannot overflow.
struct pixelization_info {
    uint64_t sumRed = 0;
    uint64_t sumGreen = 0;
    uint64_t sumBlue = 0;
    uint64_t count = 0;
    uint32_t average = 0;  // the opaque pixel word written back
};

struct ImageView {
    unsigned char* data;
    size_t width;
    size_t height;
    size_t stride;
};

bool IsPixelatable(cairo_surface_t* surface) {
    if (surface == nullptr || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return false;
    if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return false;
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    return format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_RGB24;
}

uint32_t* Row(const ImageView& image, size_t y) {
    return reinterpret_cast<uint32_t*>(image.data + y * image.stride);
}

// Cells are summed and written one band of rows at a time, so only one row
// of records is live and each pixel is touched twice, in memory order.
void SumBand(const ImageView& image, size_t top, size_t bottom, size_t cell, std::vector<pixelization_info>& cells) {
    for (auto& info : cells) info = pixelization_info();
    for (size_t y = top; y < bottom; ++y) {
        const uint32_t* row = Row(image, y);
        for (size_t index = 0, left = 0; left < image.width; ++index, left += cell) {
            const size_t right = std::min(left + cell, image.width);
            uint32_t red = 0, green = 0, blue = 0;
            for (size_t x = left; x < right; ++x) {
                const uint32_t pixel = row[x];
                red += (pixel >> 16) & 0xFF;
                green += (pixel >> 8) & 0xFF;
                blue += pixel & 0xFF;
            }
            pixelization_info& info = cells[index];
            info.sumRed += red;
            info.sumGreen += green;
            info.sumBlue += blue;
            info.count += right - left;
        }
    }
}

void AverageCells(std::vector<pixelization_info>& cells) {
    for (auto& info : cells) {
        if (info.count == 0) continue;
        const auto red = static_cast<uint32_t>(info.sumRed / info.count);
        const auto green = static_cast<uint32_t>(info.sumGreen / info.count);
        const auto blue = static_cast<uint32_t>(info.sumBlue / info.count);
        info.average = 0xFF000000u | red << 16 | green << 8 | blue;
    }
}

void WriteBand(const ImageView& image, size_t top, size_t bottom, size_t cell,
               const std::vector<pixelization_info>& cells) {
    for (size_t y = top; y < bottom; ++y) {
        uint32_t* row = Row(image, y);
        for (size_t index = 0, left = 0; left < image.width; ++index, left += cell) {
            const size_t right = std::min(left + cell, image.width);
            std::fill(row + left, row + right, cells[index].average);
        }
    }
}

}  // namespace

bool PixelateImageSurface(cairo_surface_t* surface, unsigned cellSize) {
    if (cellSize == 0 || !IsPixelatable(surface)) return false;
    // Drawing still pending in cairo must reach the bytes before they are read.
    cairo_surface_flush(surface);
    const ImageView image{cairo_image_surface_get_data(surface),
                          static_cast<size_t>(cairo_image_surface_get_width(surface)),
                          static_cast<size_t>(cairo_image_surface_get_height(surface)),
                          static_cast<size_t>(cairo_image_surface_get_stride(surface))};
    if (image.data == nullptr || image.width == 0 || image.height == 0) return false;

    const size_t cell = cellSize;
    std::vector<pixelization_info> cells(image.width / cell + 1);
    for (size_t top = 0; top < image.height; top += cell) {
        const size_t bottom = std::min(top + cell, image.height);
        SumBand(image, top, bottom, cell, cells);
        AverageCells(cells);
        WriteBand(image, top, bottom, cell, cells);
    }
    // cairo may cache what it last knew of the surface.
    cairo_surface_mark_dirty(surface);
    return true;
}

}  // namespace CairoEditor
