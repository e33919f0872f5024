/*
 * Creates DIB sections from a caller's header. The header is first reduced to a DibLayout, which
 * settles size, row order, stride and masks and refuses anything but plain 24 or 32 bit pixels;
 * the bitmap is then built from that layout alone and registered for a handle. GdiFlush works on
 * bitmaps as a group, not on one handle.
 */
#include "platform/win/gdi_dib.h"

#include "platform/win/error.h"
#include "platform/win/gdi_bitmap_object.h"
#include "platform/win/gdi_dc_object.h"

#include <cstring>
#include <optional>

namespace {

constexpr DWORD kRedMask = 0x00FF0000;
constexpr DWORD kGreenMask = 0x0000FF00;
constexpr DWORD kBlueMask = 0x000000FF;
constexpr DWORD kMinimumHeaderSize = sizeof(BITMAPINFOHEADER);
// Headers from V2 on hold their colour masks themselves.
constexpr DWORD kHeaderWithMasksSize = 52;

std::optional<platform::DibLayout> LayoutFromHeader(const BITMAPINFO& info) {
    const BITMAPINFOHEADER& header = info.bmiHeader;
    if (header.biSize < kMinimumHeaderSize || header.biPlanes != 1) return std::nullopt;
    // The lowest LONG has no positive counterpart, so negating it for a top-down height would
    // overflow. A height of -20 becomes 20 rows with topDown set.
    if (header.biWidth <= 0 || header.biHeight == 0 || header.biHeight == LONG(0x80000000)) return std::nullopt;
    if (header.biBitCount != 24 && header.biBitCount != 32) return std::nullopt;
    platform::DibLayout layout;
    layout.width = header.biWidth;
    layout.height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    layout.topDown = header.biHeight < 0;
    layout.bitCount = header.biBitCount;
    layout.compression = header.biCompression;
    layout.stride = platform::DibStride(layout.width, layout.bitCount);
    if (header.biCompression == BI_BITFIELDS) {
        if (header.biBitCount != 32) return std::nullopt;
        // The masks start 40 bytes in for a 124-byte header, which contains them, and also for a
        // plain 40-byte header, where they follow in the colour table's place.
        const auto* masks = reinterpret_cast<const BYTE*>(&info) +
                            (header.biSize >= kHeaderWithMasksSize ? kMinimumHeaderSize : header.biSize);
        std::memcpy(layout.masks, masks, sizeof(layout.masks));
        // Only the standard order of the bytes is drawn as it stands.
        if (layout.masks[0] != kRedMask || layout.masks[1] != kGreenMask || layout.masks[2] != kBlueMask)
            return std::nullopt;
    } else if (header.biCompression != BI_RGB) {
        return std::nullopt;
    }
    return layout;
}

}  // namespace

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset) {
    // Cleared before the checks so that a failed call leaves the caller with null, not an old
    // pointer.
    if (bits) *bits = nullptr;
    if (dc && !platform::LookupDc(dc)) return nullptr;
    if (!info || usage != DIB_RGB_COLORS || section || offset) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::optional<platform::DibLayout> layout = LayoutFromHeader(*info);
    if (!layout) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto bitmap = platform::BitmapObject::CreateDib(*layout);
    if (!bitmap) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // The pointer is read before the next line moves the bitmap into the handle table and leaves
    // this variable empty.
    if (bits) *bits = bitmap->Bits();
    return static_cast<HBITMAP>(platform::RegisterGdiObject(std::move(bitmap)));
}

BOOL GdiFlush() {
    platform::FlushBitmapsWithOutsideSurfaces();
    return TRUE;
}
