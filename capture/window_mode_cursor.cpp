/*
 * Builds a colour cursor from PNG bytes held in memory and owns it for window mode. The bytes are
 * decoded to a cairo surface, copied into a 32-bit colour bitmap, paired with a zeroed mask and
 * joined by CreateIconIndirect. The bitmaps live only for that construction, while the cursor
 * lives as long as its WindowModeCursor. If any step yields null, the system arrow takes its
 * place, and a flag records that it must not be destroyed.
 */
#include "capture/window_mode_cursor.h"

#include "platform/imaging/png_decoder.h"
#include "platform/win/cursor.h"
#include "platform/win/gdi.h"

#include <cstring>
#include <vector>

namespace Screenshot {

namespace {

// A dark camera with a light halo on a transparent background.
constexpr std::uint8_t kCameraPng[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x1A, 0x00, 0x00, 0x00, 0x15, 0x08, 0x06, 0x00, 0x00, 0x00, 0x58, 0x1C, 0xFE,
    0x1B, 0x00, 0x00, 0x00, 0x81, 0x49, 0x44, 0x41, 0x54, 0x78, 0xDA, 0xD5, 0xD5, 0x61, 0x0A, 0xC0,
    0x20, 0x08, 0x06, 0xD0, 0xEE, 0xE3, 0xE5, 0x3A, 0xD2, 0x8E, 0xE8, 0x0D, 0x1C, 0x0C, 0x1A, 0x35,
    0x14, 0x35, 0x54, 0x5A, 0xF0, 0xFD, 0xA9, 0xE5, 0xA3, 0xB6, 0x55, 0x6B, 0x27, 0x35, 0x22, 0xBA,
    0xA4, 0x84, 0x22, 0x00, 0x40, 0x52, 0x42, 0x30, 0x0D, 0xD9, 0xC2, 0xA4, 0xAD, 0xB1, 0x42, 0xA6,
    0xAD, 0xB5, 0x16, 0xDC, 0xC9, 0x8B, 0x65, 0x22, 0x0B, 0xE6, 0x85, 0x10, 0xF1, 0x89, 0x36, 0x3E,
    0x3F, 0xE3, 0x82, 0xE6, 0x02, 0x5C, 0xB1, 0x10, 0x68, 0x4C, 0xEC, 0xBD, 0x2F, 0xD1, 0x56, 0xE7,
    0x82, 0x24, 0xC4, 0x83, 0x6D, 0x41, 0xA3, 0x3F, 0x05, 0xFA, 0x22, 0x1C, 0xF6, 0xAF, 0x15, 0x95,
    0xBC, 0xA3, 0xB2, 0xAF, 0xCE, 0xFB, 0x1F, 0x95, 0x9D, 0x0C, 0x61, 0xD0, 0xB1, 0x07, 0x2B, 0x7B,
    0x55, 0x64, 0x64, 0xD4, 0xBF, 0x01, 0xCD, 0xE5, 0xD6, 0xFA, 0x50, 0x9A, 0x4A, 0x47, 0x00, 0x00,
    0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82,
};

// Owns a GDI bitmap for the length of one cursor construction.
class BitmapHolder {
public:
    // Takes ownership of the bitmap, null included, so MakeCursorFromPng can return early when
    // just one of its two bitmaps was made.
    explicit BitmapHolder(HBITMAP bitmap) : bitmap_(bitmap) {}
    ~BitmapHolder() {
        if (bitmap_) DeleteObject(bitmap_);
    }
    BitmapHolder(const BitmapHolder&) = delete;
    BitmapHolder& operator=(const BitmapHolder&) = delete;
    HBITMAP Get() const { return bitmap_; }

private:
    HBITMAP bitmap_;
};

// A top-down 32-bit section with alpha, filled with the decoded
// (premultiplied) pixels.
HBITMAP MakeColourBitmap(cairo_surface_t* pixels, int width, int height) {
    BITMAPV5HEADER header;
    header.bV5Size = sizeof(BITMAPV5HEADER);
    header.bV5Width = width;
    // A negative height makes the rows run top-down, the order cairo uses, so they can be copied
    // without flipping.
    header.bV5Height = -height;
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;
    void* bits = nullptr;
    HBITMAP bitmap =
        CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) return bitmap;
    // Cairo must finish pending drawing before its pixel memory is read directly.
    cairo_surface_flush(pixels);
    const auto* source = cairo_image_surface_get_data(pixels);
    const int sourceStride = cairo_image_surface_get_stride(pixels);
    auto* target = static_cast<std::uint8_t*>(bits);
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    // Copied row by row because cairo's stride may be wider than the pixels, while a 32-bit
    // section has no padding: 26 pixels take exactly 104 bytes.
    for (int y = 0; y < height; ++y) std::memcpy(target + y * row, source + static_cast<std::ptrdiff_t>(y) * sourceStride, row);
    return bitmap;
}

// All zeros: the colour bitmap's alpha alone decides what shows. Left
// unset the mask's bits would be whatever memory held.
HBITMAP MakeMaskBitmap(int width, int height) {
    // CreateBitmap expects each row padded to 16 bits. For a width of 26, (26 + 15) / 16 = 2
    // words, so 4 bytes a row and 84 for 21 rows.
    const std::size_t rowBytes = static_cast<std::size_t>((width + 15) / 16) * 2;
    std::vector<std::uint8_t> zeros(rowBytes * static_cast<std::size_t>(height), 0);
    return CreateBitmap(width, height, 1, 1, zeros.data());
}

}  // namespace

std::span<const std::uint8_t> WindowModeCursorImage() { return kCameraPng; }

HCURSOR MakeCursorFromPng(std::span<const std::uint8_t> png) {
    auto image = platform::DecodePng(png);
    if (!image) return nullptr;
    const int width = image->Width();
    const int height = image->Height();
    BitmapHolder colour(MakeColourBitmap(image->surface.get(), width, height));
    BitmapHolder mask(MakeMaskBitmap(width, height));
    // Returning here still frees whichever bitmap exists, through its holder.
    if (!colour.Get() || !mask.Get()) return nullptr;
    ICONINFO info;
    // FALSE asks for a cursor rather than an icon; only then does the hot spot count.
    info.fIcon = FALSE;
    // Integer halves: a 26 x 21 picture gets its hot spot at (13, 10).
    info.xHotspot = static_cast<DWORD>(width / 2);
    info.yHotspot = static_cast<DWORD>(height / 2);
    info.hbmMask = mask.Get();
    info.hbmColor = colour.Get();
    // CreateIconIndirect copies both bitmaps, so the holders may delete theirs on return.
    return CreateIconIndirect(&info);
}

HCURSOR LoadCursorFromImageResource() { return MakeCursorFromPng(WindowModeCursorImage()); }

WindowModeCursor::WindowModeCursor(std::span<const std::uint8_t> png) : cursor_(MakeCursorFromPng(png)) {
    if (cursor_) return;
    fallback_ = true;
    // The arrow is a shared system cursor that this object doesn't own, hence the flag set just
    // before.
    cursor_ = LoadCursorW(nullptr, IDC_ARROW);
}

WindowModeCursor::~WindowModeCursor() {
    if (cursor_ && !fallback_) DestroyCursor(cursor_);
}

}  // namespace Screenshot
