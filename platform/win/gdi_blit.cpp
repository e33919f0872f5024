/*
 * Copies a rectangle of pixels from one DC to another, plain, stretched or blended. The three
 * entry points resolve both handles, check their arguments, open the source as a BlitSource and
 * then turn logical coordinates into device pixels. Cairo copies go through Geometry, which yields
 * a destination rectangle and a matrix back to source pixels; ClipToCopy and SetCopySource both
 * rely on that one matrix, so clip and pixels stay aligned. BitBlt sends raster operations and
 * monochrome copies to BlitPixels instead. The DcDrawing must outlive the painting, because its
 * destructor completes the write.
 */
#include "platform/win/gdi_blit.h"

#include "platform/imaging/cairo_holders.h"
#include "platform/win/error.h"
#include "platform/win/gdi_blit_source.h"
#include "platform/win/gdi_dc.h"
#include "platform/win/gdi_dc_object.h"

#include <algorithm>

namespace {

using platform::BlitSource;
using platform::CairoSurfaceHolder;
using platform::DcDrawing;
using platform::DeviceContextObject;
using platform::IsMonochromeTarget;
using platform::SnapshotIfSame;

// An unscaled or scaled copy through cairo: pattern space = source surface
// pixels, user space = destination device pixels.
struct CopyGeometry {
    // Left is at most right and top at most bottom, even for a mirrored copy; the mirroring
    // survives only in the sign of the scales in toSource.
    RECT destination;   // device pixels, normalised
    cairo_matrix_t toSource;
};

// Maps two opposite corners of each rectangle and derives the matrix from the unsorted corners, so
// a flip in either DC becomes a negative scale. Destination x 10 to 30 from source x 0 to 40 gives
// scale 2 and offset 0 - 10 * 2 = -20, hence 10 maps to 0 and 30 to 40. With x = 30 and width -20
// the scale is -2 and the offset 60, so 30 maps to 0 and 10 to 40.
CopyGeometry Geometry(const DeviceContextObject& target, int x, int y, int width, int height, const BlitSource& source,
                      const DeviceContextObject& sourceDc, int sourceX, int sourceY, int sourceWidth, int sourceHeight) {
    const POINT d1 = target.LogicalToDevice(POINT{x, y});
    const POINT d2 = target.LogicalToDevice(POINT{x + width, y + height});
    POINT s1 = sourceDc.LogicalToDevice(POINT{sourceX, sourceY});
    POINT s2 = sourceDc.LogicalToDevice(POINT{sourceX + sourceWidth, sourceY + sourceHeight});
    // Device coordinates become surface pixels here, since cairo reads the source by surface
    // position. The destination needs no such step, because DcDrawing translates its context by
    // the target's origin.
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
    // The matrix runs from destination to source, but the source area has to be drawn in
    // destination space, hence the inverse of a copy.
    cairo_matrix_t toDestination = geometry.toSource;
    cairo_matrix_invert(&toDestination);
    // Cairo stores path points already transformed, so the rectangle added under the temporary
    // matrix keeps its place after the restore. Clipping after the restore intersects it with the
    // destination clip set above.
    cairo_save(cr);
    cairo_transform(cr, &toDestination);
    cairo_rectangle(cr, source.area.left, source.area.top, source.area.right - source.area.left,
                    source.area.bottom - source.area.top);
    cairo_restore(cr);
    cairo_clip(cr);
}

void SetCopySource(cairo_t* cr, cairo_surface_t* surface, const CopyGeometry& geometry, cairo_filter_t filter) {
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    // Cairo pattern matrices map user space to pattern space, so toSource goes in as it is,
    // without inversion.
    cairo_pattern_set_matrix(pattern, &geometry.toSource);
    cairo_pattern_set_filter(pattern, filter);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);  // edge pixels, never transparent, inside the clip
    cairo_set_source(cr, pattern);
    // The context holds its own reference to the pattern from cairo_set_source on, so the local
    // one can be dropped.
    cairo_pattern_destroy(pattern);
}

BOOL CopyThroughCairo(DeviceContextObject& target, const CopyGeometry& geometry, BlitSource& source,
                      cairo_filter_t filter) {
    DcDrawing drawing(target);
    if (!drawing.IsValid()) return FALSE;
    cairo_t* cr = drawing.Cr();
    // SnapshotIfSame asks a surface for its image format and size when both are the same, which
    // only works on image surfaces; other kinds are read by reference.
    CairoSurfaceHolder sourceCopy = source.IsImage() ? SnapshotIfSame(source.surface, drawing.Target())
                                                     : CairoSurfaceHolder::Reference(source.surface);
    ClipToCopy(cr, geometry, source);
    SetCopySource(cr, sourceCopy.Get(), geometry, filter);
    // SOURCE replaces destination pixels, alpha included, instead of blending. The clip confines
    // this, so pixels outside it keep their values.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    return TRUE;
}

// Cairo identifies user data by the address of the key, so only the identity of this object
// matters, not its content.
const cairo_user_data_key_t kAliasedCopyKey{};

// Without AC_SRC_ALPHA the fourth byte is not alpha: the same pixels read
// as opaque through an RGB24 view that keeps the ARGB32 surface alive.
CairoSurfaceHolder OpaqueView(CairoSurfaceHolder source) {
    cairo_surface_t* surface = source.Get();
    if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
        return source;
    // Pending drawing has to reach memory before the pixels are read through the second surface,
    // which shares the same buffer and stride.
    cairo_surface_flush(surface);
    CairoSurfaceHolder opaque(cairo_image_surface_create_for_data(
        cairo_image_surface_get_data(surface), CAIRO_FORMAT_RGB24, cairo_image_surface_get_width(surface),
        cairo_image_surface_get_height(surface), cairo_image_surface_get_stride(surface)));
    if (!opaque.IsValid()) return source;
    // The view does not own the buffer. The extra reference to the ARGB32 surface is released when
    // the view is destroyed, so the pixels outlive the holder passed in.
    cairo_surface_set_user_data(opaque.Get(), &kAliasedCopyKey, cairo_surface_reference(surface),
                                [](void* data) { cairo_surface_destroy(static_cast<cairo_surface_t*>(data)); });
    return opaque;
}

struct BlitPair {
    std::shared_ptr<DeviceContextObject> target;
    std::shared_ptr<DeviceContextObject> source;
    bool IsValid() const { return target && source; }
};

// The shared pointers keep both DCs alive for the whole call. The source is looked up only once
// the destination has been found.
BlitPair Lookup(HDC destination, HDC source) {
    BlitPair pair;
    pair.target = platform::LookupDc(destination);
    if (pair.target) pair.source = platform::LookupDc(source);
    return pair;
}

// Cleared before the operation code is compared: SRCCOPY with CAPTUREBLT is 0x40CC0020 and becomes
// 0x00CC0020.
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
    // The operation is checked first, so an unsupported one fails even for an empty rectangle.
    // Unlike StretchBlt, a negative size copies nothing and succeeds.
    if (width <= 0 || height <= 0) return TRUE;
    BlitSource from(*pair.source);
    if (!from.surface) return FALSE;
    // OR and XOR combine with existing destination bits and monochrome copies convert colours,
    // neither of which the plain cairo copy does.
    const bool pixelwise = rop != SRCCOPY || from.monochrome || IsMonochromeTarget(*pair.target);
    // BlitPixels receives one source point and no source size, so it can neither scale nor flip.
    // Both DCs must therefore be in MM_TEXT, where one logical unit is one pixel; other mapping
    // modes end in ERROR_NOT_SUPPORTED.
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
    // Zero extents leave before Geometry divides by the destination size. Negative ones go on,
    // since they ask for mirroring.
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
    // Done after the snapshot, so that the opaque view aliases the pixels that will really be
    // read.
    if (!(blend.AlphaFormat & AC_SRC_ALPHA)) sourceCopy = OpaqueView(std::move(sourceCopy));
    ClipToCopy(cr, geometry, from);
    // Compares logical sizes; equal sizes take the nearest pixel, which keeps an unscaled blend
    // sharp.
    const bool scaled = sourceWidth != width || sourceHeight != height;
    SetCopySource(cr, sourceCopy.Get(), geometry, scaled ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    // The constant alpha multiplies the source's own coverage: 255 leaves it unchanged, 0 leaves
    // the destination as it was, and 51 gives 0.2.
    cairo_paint_with_alpha(cr, blend.SourceConstantAlpha / 255.0);
    return TRUE;
}
