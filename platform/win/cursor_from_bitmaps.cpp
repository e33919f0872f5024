/*
 * Turns GDI bitmaps into one ARGB surface and registers it as a cursor or icon. Each bitmap is
 * first blitted into a cairo surface, so the later steps see 32-bit pixels whatever the source
 * depth. A colour bitmap then gets its transparency from its own alpha or the mask, while a lone
 * mask supplies both shape and colour. The temporary surfaces belong to the functions here and are
 * released before returning.
 */
#include "platform/win/cursor.h"

#include "platform/win/cursor_object.h"
#include "platform/win/error.h"
#include "platform/win/gdi.h"
#include "platform/win/gdi_surface_dc.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// An ARGB copy of a bitmap, read through the GDI layer: colour bitmaps
// keep their alpha, monochrome ones come out black and white.
cairo_surface_t* ReadBitmap(HBITMAP bitmap, int& width, int& height, int* bitsPerPixel = nullptr) {
    BITMAP description{};
    if (!GetObjectW(bitmap, sizeof description, &description) || description.bmWidth <= 0 || description.bmHeight == 0) {
        return nullptr;
    }
    width = description.bmWidth;
    // A negative height is accepted and only its size is used, so -32 gives 32 rows.
    height = description.bmHeight < 0 ? -description.bmHeight : description.bmHeight;
    if (bitsPerPixel) *bitsPerPixel = description.bmBitsPixel;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    HDC target = platform::CreateSurfaceDC(surface, POINT{0, 0}, RECT{0, 0, width, height});
    HDC source = CreateCompatibleDC(nullptr);
    // A null result means the bitmap could not be selected; the blit is then skipped and the
    // function returns null.
    HGDIOBJ previous = SelectObject(source, bitmap);
    const bool copied = target && source && previous && BitBlt(target, 0, 0, width, height, source, 0, 0, SRCCOPY);
    // The bitmap belongs to the caller, so it is taken out of the temporary DC before that DC is
    // deleted.
    if (source && previous) SelectObject(source, previous);
    if (source) DeleteDC(source);
    if (target) platform::DeleteSurfaceDC(target);
    if (!copied) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    // Completes pending drawing, because the callers read the pixels directly from memory.
    cairo_surface_flush(surface);
    return surface;
}

// One row of an image surface's pixels.
const std::uint32_t* RowOf(cairo_surface_t* surface, int y) {
    const unsigned char* data = cairo_image_surface_get_data(surface);
    return reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(surface));
}

// Ignores the top byte, so white counts as a set mask bit whatever alpha the blit left there.
bool IsWhite(std::uint32_t pixel) { return (pixel & 0x00FFFFFF) == 0x00FFFFFF; }

// A cursor from a mask of twice the height: AND above, XOR below.
cairo_surface_t* FromMask(cairo_surface_t* mask, int width, int doubleHeight) {
    // A mask 64 rows high gives a 32-row cursor, whose row 0 combines mask rows 0 and 32. With an
    // odd height the last row is not used, and a height of 1 leaves nothing to build.
    const int height = doubleHeight / 2;
    if (height <= 0) return nullptr;
    cairo_surface_t* result = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    unsigned char* data = cairo_image_surface_get_data(result);
    const int stride = cairo_image_surface_get_stride(result);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        const std::uint32_t* andRow = RowOf(mask, y);
        const std::uint32_t* xorRow = RowOf(mask, y + height);
        for (int x = 0; x < width; ++x) {
            const bool andBit = IsWhite(andRow[x]);
            const bool xorBit = IsWhite(xorRow[x]);
            // Kept screen is transparent; inverted pixels show black.
            row[x] = andBit && !xorBit ? 0u : (!andBit && xorBit ? 0xFFFFFFFFu : 0xFF000000u);
        }
    }
    cairo_surface_mark_dirty(result);
    return result;
}

// A 32-bit colour bitmap with any alpha keeps it, as on Windows; others
// take their transparency from the mask.
void ApplyMask(cairo_surface_t* color, cairo_surface_t* mask, int width, int height, int bitsPerPixel) {
    unsigned char* data = cairo_image_surface_get_data(color);
    const int stride = cairo_image_surface_get_stride(color);
    bool anyAlpha = false;
    // The depth test in the loop condition skips the scan for other depths, whose top byte is not
    // taken as alpha. One pixel with nonzero alpha is enough to keep the whole bitmap as it is.
    for (int y = 0; bitsPerPixel == 32 && y < height && !anyAlpha; ++y) {
        const std::uint32_t* row = RowOf(color, y);
        for (int x = 0; x < width; ++x) {
            if (row[x] >> 24) anyAlpha = true;
        }
    }
    if (anyAlpha || !mask) return;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        const std::uint32_t* maskRow = RowOf(mask, y);
        // White in the mask clears the pixel completely, colour included; elsewhere the colour
        // stays and becomes opaque.
        for (int x = 0; x < width; ++x) row[x] = IsWhite(maskRow[x]) ? 0u : (row[x] | 0xFF000000u);
    }
    cairo_surface_mark_dirty(color);
}

}  // namespace

HICON CreateIconIndirect(PICONINFO info) {
    // The mask is required even when a colour bitmap is given.
    if (!info || !info->hbmMask) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    int maskWidth = 0;
    int maskHeight = 0;
    cairo_surface_t* mask = ReadBitmap(info->hbmMask, maskWidth, maskHeight);
    cairo_surface_t* pixels = nullptr;
    if (info->hbmColor) {
        int width = 0;
        int height = 0;
        int bitsPerPixel = 0;
        pixels = ReadBitmap(info->hbmColor, width, height, &bitsPerPixel);
        // The smaller of the two sizes keeps row and column indexes inside both surfaces; colour
        // pixels beyond the mask stay as they were read. If the mask could not be read, the colour
        // bitmap is used unchanged.
        if (pixels) ApplyMask(pixels, mask, std::min(width, maskWidth), std::min(height, maskHeight), bitsPerPixel);
    } else if (mask) {
        pixels = FromMask(mask, maskWidth, maskHeight);
    }
    if (mask) cairo_surface_destroy(mask);
    if (!pixels) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Icons have their hot spot in the middle.
    POINT hotSpot{static_cast<LONG>(info->xHotspot), static_cast<LONG>(info->yHotspot)};
    // A 32 by 32 icon gets (16, 16), whatever hot spot the caller passed.
    if (info->fIcon) hotSpot = POINT{cairo_image_surface_get_width(pixels) / 2, cairo_image_surface_get_height(pixels) / 2};
    HICON icon = platform::CreateIconFromSurface(pixels, hotSpot, info->fIcon != FALSE);
    // The registered object holds its own reference, so this releases only the local one, and does
    // so even if registration failed.
    cairo_surface_destroy(pixels);
    return icon;
}
