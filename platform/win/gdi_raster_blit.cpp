/*
 * Copies pixels unscaled between two image surfaces, for raster operations and monochrome
 * conversions worked out pixel by pixel. BlitPixels narrows the target's clip to the destination
 * box and to the part the source can supply, then walks the remaining rectangles. Each pixel
 * passes through ConvertSourcePixel and then ApplyRop. Coordinates in the loop are device pixels;
 * the DC's origin leads to the target surface and a fixed shift to the source.
 */
#include "platform/win/gdi_blit_source.h"

#include "platform/win/error.h"
#include "platform/win/gdi_blit.h"

#include <cstdint>

namespace platform {
namespace {

// The source's readable area in destination device pixels, for an
// unscaled copy whose source point (surface pixels) lands on destination.
cairo_rectangle_int_t SourceAreaInDestination(const BlitSource& source, POINT sourcePoint, POINT destination) {
    // With source point 10 and destination 50 the shift is 40, so a source area from 0 to 100
    // covers 40 to 140 in the destination.
    const LONG dx = destination.x - sourcePoint.x;
    const LONG dy = destination.y - sourcePoint.y;
    return cairo_rectangle_int_t{source.area.left + dx, source.area.top + dy, source.area.right - source.area.left,
                                 source.area.bottom - source.area.top};
}

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kBlack = 0xFF000000u;

// COLORREF keeps red in its low byte, the pixel keeps blue there: 0x000080FF becomes 0xFFFF8000.
std::uint32_t ColorToPixel(COLORREF color) {
    return 0xFF000000u | (std::uint32_t(GetRValue(color)) << 16) | (std::uint32_t(GetGValue(color)) << 8) |
           GetBValue(color);
}

// The source pixel as the destination sees it, after the monochrome rules.
std::uint32_t ConvertSourcePixel(std::uint32_t pixel, bool sourceMono, bool targetMono, COLORREF sourceBk,
                                 const DeviceContextObject& target) {
    // From monochrome to colour, white takes the target's background colour and anything else its
    // text colour. The other way round, pixels of the source's background colour turn white and
    // the rest black. The top byte is masked out because it is no part of the colour.
    if (sourceMono && !targetMono)
        return (pixel & 0xFFFFFF) == 0xFFFFFF ? ColorToPixel(target.State().bkColor)
                                              : ColorToPixel(target.State().textColor);
    if (!sourceMono && targetMono) return (pixel & 0xFFFFFF) == (ColorToPixel(sourceBk) & 0xFFFFFF) ? kWhite : kBlack;
    return pixel;
}

std::uint32_t ApplyRop(DWORD rop, std::uint32_t source, std::uint32_t destination, bool sourceOpaque) {
    // Combining operations work on the colour bits and keep the destination's alpha: SRCINVERT of
    // white over 0xFF112233 gives 0xFFEEDDCC.
    const std::uint32_t alpha = destination & 0xFF000000u;
    switch (rop) {
    case SRCPAINT: return alpha | ((source | destination) & 0xFFFFFF);
    case SRCINVERT: return alpha | ((source ^ destination) & 0xFFFFFF);
    // Formats without alpha leave the top byte undefined, so it is set to opaque; an ARGB32 source
    // keeps its own alpha.
    default: return sourceOpaque ? (source | 0xFF000000u) : source;
    }
}

}  // namespace

BOOL BlitPixels(DeviceContextObject& target, RECT destination, BlitSource& source, POINT sourcePoint, DWORD rop) {
    DcDrawing drawing(target);
    if (!drawing.IsValid()) return FALSE;
    cairo_surface_t* surface = drawing.Target();
    if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE || !source.IsImage()) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    // Within one surface, a copy to the right would otherwise read pixels this loop has already
    // overwritten.
    CairoSurfaceHolder sourceCopy = SnapshotIfSame(source.surface, surface);
    cairo_surface_flush(surface);
    const POINT origin = target.Origin();
    CairoRegionHolder area = target.EffectiveClip();
    const cairo_rectangle_int_t box{destination.left, destination.top, destination.right - destination.left,
                                    destination.bottom - destination.top};
    cairo_region_intersect_rectangle(area.Get(), &box);
    const cairo_rectangle_int_t readable =
        SourceAreaInDestination(source, sourcePoint, POINT{destination.left, destination.top});
    // Destination pixels without a source pixel stay as they are. The loop has no bounds check of
    // its own, so these intersections are what limit its reads and writes.
    cairo_region_intersect_rectangle(area.Get(), &readable);

    const bool targetMono = IsMonochromeTarget(target);
    const bool sourceOpaque = cairo_image_surface_get_format(sourceCopy.Get()) != CAIRO_FORMAT_ARGB32;
    std::uint8_t* targetData = cairo_image_surface_get_data(surface);
    const int targetStride = cairo_image_surface_get_stride(surface);
    const std::uint8_t* sourceData = cairo_image_surface_get_data(sourceCopy.Get());
    const int sourceStride = cairo_image_surface_get_stride(sourceCopy.Get());
    // At x = destination.left this leads back to sourcePoint.x: with 10 and 50 the shift is -40,
    // and 50 - 40 = 10.
    const LONG shiftX = sourcePoint.x - destination.left;
    const LONG shiftY = sourcePoint.y - destination.top;
    for (int i = 0; i < cairo_region_num_rectangles(area.Get()); ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(area.Get(), i, &r);
        for (int y = r.y; y < r.y + r.height; ++y) {
            auto* to = reinterpret_cast<std::uint32_t*>(targetData + std::ptrdiff_t(y + origin.y) * targetStride);
            const auto* from =
                reinterpret_cast<const std::uint32_t*>(sourceData + std::ptrdiff_t(y + shiftY) * sourceStride);
            for (int x = r.x; x < r.x + r.width; ++x) {
                const std::uint32_t pixel =
                    ConvertSourcePixel(from[x + shiftX], source.monochrome, targetMono, source.bkColor, target);
                to[x + origin.x] = ApplyRop(rop, pixel, to[x + origin.x], sourceOpaque);
            }
        }
    }
    // cairo has to be told of pixels written behind its back, just as the flush above had to come
    // before touching them.
    cairo_surface_mark_dirty(surface);
    return TRUE;
}

}  // namespace platform
