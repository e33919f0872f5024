/*
 * Builds test images pixel by pixel in cairo ARGB32 surfaces, compares pixels, and assembles JPEG
 * and EXIF bytes in memory. Output of MakeExifOrientation is meant as the payload of InsertApp1,
 * which splices it into an existing JPEG. Direct pixel access keeps to cairo's protocol: flush
 * before touching the data, mark dirty after writing.
 */
#include "support/imaging_samples.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace testing_support {

platform::SurfacePtr MakeQuadrants(int width, int height) {
    platform::SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < height; ++y) {
        // The stride counts bytes and may exceed width * 4, so it is added to the byte pointer
        // before the cast.
        auto* row = reinterpret_cast<std::uint32_t*>(data + stride * y);
        for (int x = 0; x < width; ++x) {
            // Bit 1 picks the bottom half and bit 0 the right half. Odd sizes give the extra row
            // and column to the bottom and right: at 5 x 5, x = 2 is already right, and pixel (2,
            // 1) gets index 1.
            const int quadrant = (y >= height / 2 ? 2 : 0) + (x >= width / 2 ? 1 : 0);
            row[x] = kQuadrantColors[quadrant];
        }
    }
    // Tells cairo the pixels changed behind its back, so that it drops anything it cached from
    // them.
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

platform::SurfacePtr MakeSolid(int width, int height, std::uint32_t premultipliedArgb) {
    platform::SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + stride * y);
        std::fill(row, row + width, premultipliedArgb);
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

std::uint32_t PixelAt(cairo_surface_t* surface, int x, int y) {
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const std::uint32_t*>(data + stride * y)[x];
}

bool NearPixel(std::uint32_t a, std::uint32_t b, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8) {
        // Channels are widened to int so that the difference can go negative before abs.
        const int ca = static_cast<int>((a >> shift) & 0xFF);
        const int cb = static_cast<int>((b >> shift) & 0xFF);
        if (std::abs(ca - cb) > tolerance) return false;
    }
    return true;
}

Bytes InsertApp1(const Bytes& jpeg, const Bytes& payload) {
    // Keeps the two SOI bytes in front, so jpeg must hold at least two bytes.
    Bytes out(jpeg.begin(), jpeg.begin() + 2);
    // The segment length counts its own two bytes but not the marker. A 32-byte payload gives 34,
    // written high byte first as 00 22; the field's 16 bits limit the payload to 65533 bytes.
    const std::size_t length = payload.size() + 2;
    // Byte by byte: GCC 12 misreads small initializer-list inserts at -O2
    // (stringop-overread and -overflow).
    for (const std::uint8_t byte : {std::uint8_t{0xFF}, std::uint8_t{0xE1}, static_cast<std::uint8_t>(length >> 8),
                                    static_cast<std::uint8_t>(length)}) {
        out.push_back(byte);
    }
    out.insert(out.end(), payload.begin(), payload.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

Bytes MakeExifOrientation(std::uint16_t value, bool bigEndian, std::uint16_t type) {
    // This prefix lies outside the TIFF block, whose offsets count from the byte-order mark after
    // it.
    Bytes out = {'E', 'x', 'i', 'f', 0, 0};
    auto put16 = [&](std::uint16_t v) {
        out.push_back(static_cast<std::uint8_t>(bigEndian ? v >> 8 : v));
        out.push_back(static_cast<std::uint8_t>(bigEndian ? v : v >> 8));
    };
    auto put32 = [&](std::uint32_t v) {
        if (bigEndian) {
            put16(static_cast<std::uint16_t>(v >> 16));
            put16(static_cast<std::uint16_t>(v));
        } else {
            put16(static_cast<std::uint16_t>(v));
            put16(static_cast<std::uint16_t>(v >> 16));
        }
    };
    out.push_back(bigEndian ? 'M' : 'I');
    out.push_back(bigEndian ? 'M' : 'I');
    put16(42);
    // The mark, the 42 and this offset take 2 + 2 + 4 = 8 bytes.
    put32(8);   // IFD0 right after the header
    put16(1);   // one entry
    put16(0x0112);
    put16(type);
    put32(1);
    // The value field always takes four bytes. A 32-bit value fills it, while a short sits at its
    // start with padding after: 6 in big-endian is 00 00 00 06 for type 4, but 00 06 00 00
    // otherwise.
    if (type == 4) {
        put32(value);
    } else {
        put16(value);
        put16(0);
    }
    put32(0);  // no next IFD
    return out;
}

Bytes ReadDataFile(const std::string& name) {
    std::ifstream in(std::filesystem::path(PICTRIX_TEST_DATA_DIR) / "platform" / "data" / name, std::ios::binary);
    // A file that cannot be opened yields an empty vector, not an error.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace testing_support
