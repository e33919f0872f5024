// CreateIconIndirect over the layer's bitmaps: a colour bitmap with alpha
// becomes the cursor's picture as it is; a monochrome mask of twice the
// height (AND above XOR) is read back into the two planes CreateCursor
// takes, so both ways give the same cursor.

#include "platform/win/cursor.h"
#include "platform/win/cursor_object.h"
#include "platform/win/error.h"
#include "platform/win/gdi_bitmap_object.h"
#include "platform/win/gdi_object.h"

#include <vector>

namespace {

using platform::BitmapObject;

std::shared_ptr<BitmapObject> LookupBitmap(HBITMAP bitmap) {
    if (!bitmap) return nullptr;
    return platform::LookupGdiObjectAs<BitmapObject>(bitmap, OBJ_BITMAP);
}

// One plane of rows padded to 16 bits, a set bit for a white pixel.
std::vector<BYTE> ReadPlane(cairo_surface_t* surface, int width, int top, int height) {
    const int planeStride = ((width + 15) / 16) * 2;
    std::vector<BYTE> plane(static_cast<std::size_t>(planeStride) * height, 0);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(top + y) * stride);
        for (int x = 0; x < width; ++x) {
            if ((row[x] & 0xFFFFFF) == 0) continue;
            plane[static_cast<std::size_t>(y) * planeStride + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
        }
    }
    return plane;
}

HICON FromMask(BitmapObject& mask, POINT hotSpot) {
    cairo_surface_t* surface = mask.BeginAccess();
    const int width = mask.Width();
    const int height = mask.Height() / 2;
    if (!surface || !mask.IsMonochrome() || width <= 0 || height <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const auto andPlane = ReadPlane(surface, width, 0, height);
    const auto xorPlane = ReadPlane(surface, width, height, height);
    return CreateCursor(nullptr, hotSpot.x, hotSpot.y, width, height, andPlane.data(), xorPlane.data());
}

}  // namespace

HICON CreateIconIndirect(PICONINFO info) {
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const POINT hotSpot{static_cast<LONG>(info->xHotspot), static_cast<LONG>(info->yHotspot)};
    if (auto colour = LookupBitmap(info->hbmColor)) {
        cairo_surface_t* surface = colour->BeginAccess();
        if (!surface || colour->Format() != CAIRO_FORMAT_ARGB32) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        return platform::CreateIconFromSurface(surface, hotSpot, info->fIcon != FALSE);
    }
    auto mask = LookupBitmap(info->hbmMask);
    if (!mask) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return FromMask(*mask, hotSpot);
}
