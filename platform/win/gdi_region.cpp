/*
 * Implements GDI regions and DC clipping on top of cairo's integer regions. Region calls look up
 * the object behind a handle, change or measure its rectangles and report the kind of the outcome.
 * Clip calls work on the optional clip in the DC's state, where no value means no clip region, and
 * report the kind of the DC's effective clip instead. Logical rectangles are converted to device
 * pixels before they meet a clip, and converted back in GetClipBox.
 */
#include "platform/win/gdi_region.h"

#include "platform/win/error.h"
#include "platform/win/gdi_dc_object.h"
#include "platform/win/gdi_region_object.h"

#include <algorithm>

namespace {

using platform::CairoRegionHolder;
using platform::RegionObject;

// Accepts corners in either order, since cairo needs a width and height that are not negative:
// (10, 20, 5, 0) becomes x 5, y 0, width 5, height 20.
cairo_rectangle_int_t Box(LONG left, LONG top, LONG right, LONG bottom) {
    const LONG x1 = std::min(left, right), x2 = std::max(left, right);
    const LONG y1 = std::min(top, bottom), y2 = std::max(top, bottom);
    return cairo_rectangle_int_t{x1, y1, x2 - x1, y2 - y1};
}

// Counts the rectangles cairo stores, so an L shape is complex although it is one connected area.
int Kind(const cairo_region_t* region) {
    const int count = cairo_region_num_rectangles(region);
    return count == 0 ? NULLREGION : count == 1 ? SIMPLEREGION : COMPLEXREGION;
}

std::shared_ptr<RegionObject> LookupRegion(HRGN region) {
    return platform::LookupGdiObjectAs<RegionObject>(region, OBJ_REGION);
}

HRGN RegisterRegion(const cairo_rectangle_int_t& box) {
    auto region = std::make_shared<RegionObject>(CairoRegionHolder(cairo_region_create_rectangle(&box)));
    return static_cast<HRGN>(platform::RegisterGdiObject(std::move(region)));
}

// The whole area of the device in device pixels, for clip calls on a DC
// that has no clip region yet.
CairoRegionHolder DeviceRegion(const platform::DeviceContextObject& dc) {
    const RECT area = dc.DeviceArea();
    const POINT origin = dc.Origin();
    // Shifts the area from surface pixels to device pixels: 80 to 4880 with origin 80 becomes 0 to
    // 4800.
    const cairo_rectangle_int_t box = Box(area.left - origin.x, area.top - origin.y, area.right - origin.x,
                                          area.bottom - origin.y);
    return CairoRegionHolder(cairo_region_create_rectangle(&box));
}

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) { return RegisterRegion(Box(left, top, right, bottom)); }

HRGN CreateRectRgnIndirect(const RECT* rect) {
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

int CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode) {
    auto target = LookupRegion(destination);
    auto first = LookupRegion(source1);
    if (!target || !first) return RGN_ERROR;
    // Handled before the second source is looked up, so source2 may be null for a copy.
    if (mode == RGN_COPY) {
        target->Region() = first->Region();
        return Kind(target->Region().Get());
    }
    auto second = LookupRegion(source2);
    if (!second) return RGN_ERROR;
    // The result is built apart from the destination and assigned last, so the destination may
    // also be one of the sources, and an unknown mode leaves it unchanged.
    CairoRegionHolder result = first->Region();
    const cairo_region_t* other = second->Region().Get();
    switch (mode) {
    case RGN_AND: cairo_region_intersect(result.Get(), other); break;
    case RGN_OR: cairo_region_union(result.Get(), other); break;
    case RGN_XOR: cairo_region_xor(result.Get(), other); break;
    // The one mode where order counts: 0 to 10 minus 5 to 15 leaves 0 to 5, the reverse leaves 10
    // to 15.
    case RGN_DIFF: cairo_region_subtract(result.Get(), other); break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return RGN_ERROR;
    }
    target->Region() = result;
    return Kind(result.Get());
}

int OffsetRgn(HRGN region, int dx, int dy) {
    auto target = LookupRegion(region);
    if (!target) return RGN_ERROR;
    cairo_region_translate(target->Region().Get(), dx, dy);
    return Kind(target->Region().Get());
}

int GetRgnBox(HRGN region, LPRECT box) {
    auto target = LookupRegion(region);
    if (!target || !box) return RGN_ERROR;
    cairo_rectangle_int_t extents;
    // Right and bottom come from adding the size, so they lie just outside the region: x 5 with
    // width 5 gives right 10, though the last column is 9.
    cairo_region_get_extents(target->Region().Get(), &extents);
    *box = RECT{extents.x, extents.y, extents.x + extents.width, extents.y + extents.height};
    return Kind(target->Region().Get());
}

BOOL PtInRegion(HRGN region, int x, int y) {
    auto target = LookupRegion(region);
    // A stale handle gives FALSE too, so the result alone does not tell it from a point outside.
    return target && cairo_region_contains_point(target->Region().Get(), x, y) ? TRUE : FALSE;
}

int SelectClipRgn(HDC dc, HRGN region) {
    auto context = platform::LookupDc(dc);
    if (!context) return RGN_ERROR;
    // Null is a request here, not a bad handle, so it must be caught before LookupRegion. A stale
    // region handle leaves the old clip in place.
    if (!region) {
        context->State().clip.reset();
        return Kind(context->EffectiveClip().Get());
    }
    auto source = LookupRegion(region);
    if (!source) return RGN_ERROR;
    context->State().clip = source->Region();
    return Kind(context->EffectiveClip().Get());
}

int GetClipRgn(HDC dc, HRGN region) {
    auto context = platform::LookupDc(dc);
    if (!context) return -1;
    auto target = LookupRegion(region);
    if (!target) return -1;
    // The caller's region is left untouched here. Since 0 means no clip region, failures above
    // need -1 rather than RGN_ERROR.
    if (!context->State().clip) return 0;
    target->Region() = *context->State().clip;
    return 1;
}

namespace {

// Shared body of the two rectangle calls; combine is the cairo function that changes the clip in
// place.
template <typename Combine>
int ChangeClip(HDC dc, int left, int top, int right, int bottom, Combine combine) {
    auto context = platform::LookupDc(dc);
    if (!context) return RGN_ERROR;
    const RECT device = context->LogicalToDevice(RECT{left, top, right, bottom});
    // A mapping that flips an axis can swap the edges, so they are put in order again after the
    // conversion.
    const cairo_rectangle_int_t box = Box(device.left, device.top, device.right, device.bottom);
    std::optional<CairoRegionHolder>& clip = context->State().clip;
    // Excluding needs something to cut from, so a DC without a clip starts from its whole area. It
    // has a clip region from then on, and GetClipRgn returns 1.
    if (!clip) clip = DeviceRegion(*context);
    combine(clip->Get(), &box);
    return Kind(context->EffectiveClip().Get());
}

}  // namespace

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
    return ChangeClip(dc, left, top, right, bottom, cairo_region_intersect_rectangle);
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
    return ChangeClip(dc, left, top, right, bottom, cairo_region_subtract_rectangle);
}

int GetClipBox(HDC dc, LPRECT box) {
    auto context = platform::LookupDc(dc);
    if (!context || !box) return RGN_ERROR;
    CairoRegionHolder clip = context->EffectiveClip();
    cairo_rectangle_int_t extents;
    cairo_region_get_extents(clip.Get(), &extents);
    *box = context->DeviceToLogical(
        RECT{extents.x, extents.y, extents.x + extents.width, extents.y + extents.height});
    return Kind(clip.Get());
}
