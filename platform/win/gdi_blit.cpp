#include "platform/win/gdi_blit.h"

#include "platform/win/cairo_holder.h"
#include "platform/win/error.h"
#include "platform/win/gdi_dc.h"
#include "platform/win/gdi_dc_object.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using platform::BitmapObject;
using platform::CairoRegionHolder;
using platform::CairoSurfaceHolder;
using platform::DcDrawing;
using platform::DeviceContextObject;

// What a blit reads: the source DC's surface, brought up to date, with
// where its device (0, 0) lies and which part of it may be read.
struct BlitSource {
    explicit BlitSource(DeviceContextObject& dc) {
        if (dc.IsMemory()) {
            bitmap = dc.SelectedBitmapShared();
            surface = bitmap ? bitmap->BeginAccess() : nullptr;
            monochrome = bitmap && bitmap->IsMonochrome();
        } else {
            surface = dc.RawTarget();
            if (surface) cairo_surface_flush(surface);
        }
        origin = dc.Origin();
        area = dc.DeviceArea();
        bkColor = dc.State().bkColor;
    }
    bool IsImage() const { return surface && cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE; }

    std::shared_ptr<BitmapObject> bitmap;
    cairo_surface_t* surface = nullptr;
    POINT origin;
    RECT area;  // surface pixels
    bool monochrome = false;
    COLORREF bkColor = 0xFFFFFF;
};

bool IsMonochromeTarget(const DeviceContextObject& dc) {
    const BitmapObject* bitmap = dc.SelectedBitmap();
    return dc.IsMemory() && bitmap && bitmap->IsMonochrome();
}

// The source's readable area in destination device pixels, for an
// unscaled copy whose source point (surface pixels) lands on destination.
cairo_rectangle_int_t SourceAreaInDestination(const BlitSource& source, POINT sourcePoint, POINT destination) {
    const LONG dx = destination.x - sourcePoint.x;
    const LONG dy = destination.y - sourcePoint.y;
    return cairo_rectangle_int_t{source.area.left + dx, source.area.top + dy, source.area.right - source.area.left,
                                 source.area.bottom - source.area.top};
}

// A private copy of the source when it is the destination's own surface,
// so that overlapping copies read what was there before.
CairoSurfaceHolder SnapshotIfSame(cairo_surface_t* source, cairo_surface_t* target) {
    if (source != target) return CairoSurfaceHolder::Reference(source);
    CairoSurfaceHolder copy(cairo_surface_create_similar_image(source, cairo_image_surface_get_format(source),
                                                               cairo_image_surface_get_width(source),
                                                               cairo_image_surface_get_height(source)));
    cairo_t* cr = cairo_create(copy.Get());
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return copy;
}

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kBlack = 0xFF000000u;

std::uint32_t ColorToPixel(COLORREF color) {
    return 0xFF000000u | (std::uint32_t(GetRValue(color)) << 16) | (std::uint32_t(GetGValue(color)) << 8) |
           GetBValue(color);
}

// The source pixel as the destination sees it, after the monochrome rules.
std::uint32_t ConvertSourcePixel(std::uint32_t pixel, bool sourceMono, bool targetMono, COLORREF sourceBk,
                                 const DeviceContextObject& target) {
    if (sourceMono && !targetMono)
        return (pixel & 0xFFFFFF) == 0xFFFFFF ? ColorToPixel(target.State().bkColor)
                                              : ColorToPixel(target.State().textColor);
    if (!sourceMono && targetMono) return (pixel & 0xFFFFFF) == (ColorToPixel(sourceBk) & 0xFFFFFF) ? kWhite : kBlack;
    return pixel;
}

std::uint32_t ApplyRop(DWORD rop, std::uint32_t source, std::uint32_t destination, bool sourceOpaque) {
    const std::uint32_t alpha = destination & 0xFF000000u;
    switch (rop) {
    case SRCPAINT: return alpha | ((source | destination) & 0xFFFFFF);
    case SRCINVERT: return alpha | ((source ^ destination) & 0xFFFFFF);
    default: return sourceOpaque ? (source | 0xFF000000u) : source;
    }
}

// Raster operations and monochrome conversions, pixel by pixel, within the
// destination's clip.
BOOL BlitPixels(DeviceContextObject& target, RECT destination, BlitSource& source, POINT sourcePoint, DWORD rop) {
    DcDrawing drawing(target);
    if (!drawing.IsValid()) return FALSE;
    cairo_surface_t* surface = drawing.Target();
    if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE || !source.IsImage()) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    CairoSurfaceHolder sourceCopy = SnapshotIfSame(source.surface, surface);
    cairo_surface_flush(surface);
    const POINT origin = target.Origin();
    CairoRegionHolder area = target.EffectiveClip();
    const cairo_rectangle_int_t box{destination.left, destination.top, destination.right - destination.left,
                                    destination.bottom - destination.top};
    cairo_region_intersect_rectangle(area.Get(), &box);
    const cairo_rectangle_int_t readable =
        SourceAreaInDestination(source, sourcePoint, POINT{destination.left, destination.top});
    cairo_region_intersect_rectangle(area.Get(), &readable);

    const bool targetMono = IsMonochromeTarget(target);
    const bool sourceOpaque = cairo_image_surface_get_format(sourceCopy.Get()) != CAIRO_FORMAT_ARGB32;
    std::uint8_t* targetData = cairo_image_surface_get_data(surface);
    const int targetStride = cairo_image_surface_get_stride(surface);
    const std::uint8_t* sourceData = cairo_image_surface_get_data(sourceCopy.Get());
    const int sourceStride = cairo_image_surface_get_stride(sourceCopy.Get());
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
    cairo_surface_mark_dirty(surface);
    return TRUE;
}

// An unscaled or scaled copy through cairo: pattern space = source surface
// pixels, user space = destination device pixels.
struct CopyGeometry {
    RECT destination;   // device pixels, normalised
    cairo_matrix_t toSource;
};

CopyGeometry Geometry(const DeviceContextObject& target, int x, int y, int width, int height, const BlitSource& source,
                      const DeviceContextObject& sourceDc, int sourceX, int sourceY, int sourceWidth, int sourceHeight) {
    const POINT d1 = target.LogicalToDevice(POINT{x, y});
    const POINT d2 = target.LogicalToDevice(POINT{x + width, y + height});
    POINT s1 = sourceDc.LogicalToDevice(POINT{sourceX, sourceY});
    POINT s2 = sourceDc.LogicalToDevice(POINT{sourceX + sourceWidth, sourceY + sourceHeight});
    s1.x += source.origin.x, s1.y += source.origin.y, s2.x += source.origin.x, s2.y += source.origin.y;
    CopyGeometry geometry;
    geometry.destination = RECT{std::min(d1.x, d2.x), std::min(d1.y, d2.y), std::max(d1.x, d2.x), std::max(d1.y, d2.y)};
    const double scaleX = double(s2.x - s1.x) / double(d2.x - d1.x);
    const double scaleY = double(s2.y - s1.y) / double(d2.y - d1.y);
    cairo_matrix_init(&geometry.toSource, scaleX, 0, 0, scaleY, s1.x - d1.x * scaleX, s1.y - d1.y * scaleY);
    return geometry;
}

// Limits drawing to the destination rectangle and to where the source has pixels.
void ClipToCopy(cairo_t* cr, const CopyGeometry& geometry, const BlitSource& source) {
    const RECT& d = geometry.destination;
    cairo_rectangle(cr, d.left, d.top, d.right - d.left, d.bottom - d.top);
    cairo_clip(cr);
    cairo_matrix_t toDestination = geometry.toSource;
    cairo_matrix_invert(&toDestination);
    cairo_save(cr);
    cairo_transform(cr, &toDestination);
    cairo_rectangle(cr, source.area.left, source.area.top, source.area.right - source.area.left,
                    source.area.bottom - source.area.top);
    cairo_restore(cr);
    cairo_clip(cr);
}

void SetCopySource(cairo_t* cr, cairo_surface_t* surface, const CopyGeometry& geometry, cairo_filter_t filter) {
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    cairo_pattern_set_matrix(pattern, &geometry.toSource);
    cairo_pattern_set_filter(pattern, filter);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);  // edge pixels, never transparent, inside the clip
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
}

BOOL CopyThroughCairo(DeviceContextObject& target, const CopyGeometry& geometry, BlitSource& source,
                      cairo_filter_t filter) {
    DcDrawing drawing(target);
    if (!drawing.IsValid()) return FALSE;
    cairo_t* cr = drawing.Cr();
    CairoSurfaceHolder sourceCopy = source.IsImage() ? SnapshotIfSame(source.surface, drawing.Target())
                                                     : CairoSurfaceHolder::Reference(source.surface);
    ClipToCopy(cr, geometry, source);
    SetCopySource(cr, sourceCopy.Get(), geometry, filter);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    return TRUE;
}

const cairo_user_data_key_t kAliasedCopyKey{};

// Without AC_SRC_ALPHA the fourth byte is not alpha: the same pixels read
// as opaque through an RGB24 view that keeps the ARGB32 surface alive.
CairoSurfaceHolder OpaqueView(CairoSurfaceHolder source) {
    cairo_surface_t* surface = source.Get();
    if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
        return source;
    cairo_surface_flush(surface);
    CairoSurfaceHolder opaque(cairo_image_surface_create_for_data(
        cairo_image_surface_get_data(surface), CAIRO_FORMAT_RGB24, cairo_image_surface_get_width(surface),
        cairo_image_surface_get_height(surface), cairo_image_surface_get_stride(surface)));
    if (!opaque.IsValid()) return source;
    cairo_surface_set_user_data(opaque.Get(), &kAliasedCopyKey, cairo_surface_reference(surface),
                                [](void* data) { cairo_surface_destroy(static_cast<cairo_surface_t*>(data)); });
    return opaque;
}

struct BlitPair {
    std::shared_ptr<DeviceContextObject> target;
    std::shared_ptr<DeviceContextObject> source;
    bool IsValid() const { return target && source; }
};

BlitPair Lookup(HDC destination, HDC source) {
    BlitPair pair;
    pair.target = platform::LookupDc(destination);
    if (pair.target) pair.source = platform::LookupDc(source);
    return pair;
}

constexpr DWORD kIgnoredRopFlags = CAPTUREBLT | NOMIRRORBITMAP;

}  // namespace

BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop) {
    BlitPair pair = Lookup(destination, source);
    if (!pair.IsValid()) return FALSE;
    rop &= ~kIgnoredRopFlags;
    if (rop != SRCCOPY && rop != SRCPAINT && rop != SRCINVERT) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (width <= 0 || height <= 0) return TRUE;
    BlitSource from(*pair.source);
    if (!from.surface) return FALSE;
    const bool pixelwise = rop != SRCCOPY || from.monochrome || IsMonochromeTarget(*pair.target);
    if (pixelwise && pair.target->IsMapModeText() && pair.source->IsMapModeText()) {
        const RECT d = pair.target->LogicalToDevice(RECT{x, y, x + width, y + height});
        POINT s = pair.source->LogicalToDevice(POINT{sourceX, sourceY});
        s.x += from.origin.x, s.y += from.origin.y;
        return BlitPixels(*pair.target, d, from, s, rop);
    }
    if (pixelwise) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    const CopyGeometry geometry =
        Geometry(*pair.target, x, y, width, height, from, *pair.source, sourceX, sourceY, width, height);
    return CopyThroughCairo(*pair.target, geometry, from, CAIRO_FILTER_NEAREST);
}

BOOL StretchBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop) {
    BlitPair pair = Lookup(destination, source);
    if (!pair.IsValid()) return FALSE;
    if ((rop & ~kIgnoredRopFlags) != SRCCOPY) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (width == 0 || height == 0 || sourceWidth == 0 || sourceHeight == 0) return TRUE;
    BlitSource from(*pair.source);
    if (!from.surface) return FALSE;
    const CopyGeometry geometry = Geometry(*pair.target, x, y, width, height, from, *pair.source, sourceX, sourceY,
                                           sourceWidth, sourceHeight);
    const cairo_filter_t filter =
        pair.target->State().stretchMode == HALFTONE ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST;
    return CopyThroughCairo(*pair.target, geometry, from, filter);
}

BOOL AlphaBlend(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, BLENDFUNCTION blend) {
    BlitPair pair = Lookup(destination, source);
    if (!pair.IsValid()) return FALSE;
    if (blend.BlendOp != AC_SRC_OVER || width < 0 || height < 0 || sourceWidth < 0 || sourceHeight < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    BlitSource from(*pair.source);
    if (!from.surface) return FALSE;
    const POINT s1 = pair.source->LogicalToDevice(POINT{sourceX, sourceY});
    const POINT s2 = pair.source->LogicalToDevice(POINT{sourceX + sourceWidth, sourceY + sourceHeight});
    const RECT& a = from.area;
    // The source rectangle has to lie within the source, as on Windows.
    if (s1.x + from.origin.x < a.left || s1.y + from.origin.y < a.top || s2.x + from.origin.x > a.right ||
        s2.y + from.origin.y > a.bottom) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (width == 0 || height == 0 || sourceWidth == 0 || sourceHeight == 0) return TRUE;
    const CopyGeometry geometry = Geometry(*pair.target, x, y, width, height, from, *pair.source, sourceX, sourceY,
                                           sourceWidth, sourceHeight);
    DcDrawing drawing(*pair.target);
    if (!drawing.IsValid()) return FALSE;
    cairo_t* cr = drawing.Cr();
    CairoSurfaceHolder sourceCopy = from.IsImage() ? SnapshotIfSame(from.surface, drawing.Target())
                                                   : CairoSurfaceHolder::Reference(from.surface);
    if (!(blend.AlphaFormat & AC_SRC_ALPHA)) sourceCopy = OpaqueView(std::move(sourceCopy));
    ClipToCopy(cr, geometry, from);
    const bool scaled = sourceWidth != width || sourceHeight != height;
    SetCopySource(cr, sourceCopy.Get(), geometry, scaled ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_paint_with_alpha(cr, blend.SourceConstantAlpha / 255.0);
    return TRUE;
}
