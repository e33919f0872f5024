/*
 * Makes cairo surfaces that share pixels with GDI bitmaps and DCs instead of copying them. The DC
 * functions go through SurfaceForDc, which finds the pixels, cuts them to the clip box and shifts
 * the origin; a bitmap handle gets a view of its whole area. What must outlive a surface hangs on
 * it as user data and is freed by cairo when the surface goes. The DC is stored under a second
 * key, which GetCairoSurfaceDC reads back.
 */
#include "platform/win/cairo_dc_surface.h"

#include "platform/win/gdi_bitmap_object.h"
#include "platform/win/gdi_dc.h"
#include "platform/win/gdi_dc_object.h"
#include "platform/win/gdi_dib.h"
#include "platform/win/gdi_objects.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace platform {
namespace {

// Cairo tells user data keys apart by address, so these two need no contents but must stay
// separate objects.
const cairo_user_data_key_t kKeepAliveKey{};
const cairo_user_data_key_t kDcKey{};

// An invalid format makes cairo return a surface in an error state, not null.
cairo_surface_t* ErrorSurface() { return cairo_image_surface_create(CAIRO_FORMAT_INVALID, 0, 0); }

// What a handed-out surface keeps alive: the bitmap or surface whose
// pixels it draws on, and the count of surfaces drawing on a shadow.
struct KeepAlive {
    std::shared_ptr<BitmapObject> bitmap;
    CairoSurfaceHolder surface;
    ~KeepAlive() {
        if (bitmap) bitmap->RemoveOutsideSurface();
    }
};

// The count goes up before the data is attached, so deleting keep after a failed attach takes it
// down again and the two stay balanced. A null bitmap, as for window DCs, is not counted.
void AttachKeepAlive(cairo_surface_t* surface, std::shared_ptr<BitmapObject> bitmap, cairo_surface_t* target) {
    auto* keep = new KeepAlive{std::move(bitmap), CairoSurfaceHolder::Reference(target)};
    if (keep->bitmap) keep->bitmap->AddOutsideSurface();
    if (cairo_surface_set_user_data(surface, &kKeepAliveKey, keep, [](void* data) { delete static_cast<KeepAlive*>(data); }) !=
        CAIRO_STATUS_SUCCESS)
        delete keep;
}

// An image surface over the rectangle box (surface pixels) of target.
cairo_surface_t* ImageView(cairo_surface_t* target, cairo_format_t format, const cairo_rectangle_int_t& box) {
    // Cairo requires a flush before the pixels are reached directly, or pending drawing could be
    // missed.
    cairo_surface_flush(target);
    const int stride = cairo_image_surface_get_stride(target);
    unsigned char* data = cairo_image_surface_get_data(target);
    if (!data || box.width <= 0 || box.height <= 0) return ErrorSurface();
    // Four bytes a pixel: with a stride of 400, a box at (3, 2) starts at byte 2 * 400 + 3 * 4 =
    // 812. The view keeps the full stride, so each of its rows steps over the pixels outside the
    // box.
    unsigned char* first = data + static_cast<std::ptrdiff_t>(box.y) * stride + static_cast<std::ptrdiff_t>(box.x) * 4;
    return cairo_image_surface_create_for_data(first, format, box.width, box.height, stride);
}

cairo_rectangle_int_t ClipBoxOnSurface(const DeviceContextObject& dc) {
    CairoRegionHolder clip = dc.EffectiveClip();
    cairo_rectangle_int_t box;
    cairo_region_get_extents(clip.Get(), &box);
    // The clip is in the DC's device coordinates; adding the origin turns it into pixels of the
    // target.
    box.x += dc.Origin().x;
    box.y += dc.Origin().y;
    return box;
}

cairo_surface_t* SurfaceForDc(HDC handle, std::optional<cairo_format_t> requested) {
    auto dc = LookupDc(handle);
    if (!dc) return ErrorSurface();
    // Only a memory DC has a bitmap to hold on to; other DCs draw on their raw target.
    std::shared_ptr<BitmapObject> bitmap = dc->IsMemory() ? dc->SelectedBitmapShared() : nullptr;
    cairo_surface_t* target = bitmap ? bitmap->BeginAccess() : dc->RawTarget();
    if (!target) return ErrorSurface();
    // With the origin at (10, 20) and a clip starting at device (5, 0), the box starts at (15,
    // 20). The device offset set below is then (-5, 0), so device (0, 0) lies five pixels left of
    // the view.
    const cairo_rectangle_int_t box = ClipBoxOnSurface(*dc);
    cairo_surface_t* surface;
    if (cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE) {
        const cairo_format_t own = cairo_image_surface_get_format(target);
        // The view reads the same bytes as the target, so it has the target's format whatever was
        // requested.
        surface = ImageView(target, requested && *requested == own ? *requested : own, box);
    } else {
        surface = cairo_surface_create_for_rectangle(target, box.x, box.y, box.width, box.height);
    }
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return surface;
    // User (0, 0) is the DC's device (0, 0).
    cairo_surface_set_device_offset(surface, dc->Origin().x - box.x, dc->Origin().y - box.y);
    AttachKeepAlive(surface, bitmap, target);
    // Stored without a destroy function: the surface remembers the DC but does not own it.
    cairo_surface_set_user_data(surface, &kDcKey, handle, nullptr);
    return surface;
}

// Owns the DC and bitmap behind a DIB surface. The old bitmap is selected back first, because GDI
// does not delete a bitmap that is still selected into a DC.
struct OwnedDib {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    ~OwnedDib() {
        if (dc) {
            SelectObject(dc, previous);
            DeleteDC(dc);
        }
        if (bitmap) DeleteObject(bitmap);
    }
};

}  // namespace

cairo_surface_t* CreateCairoSurfaceForDC(HDC dc) { return SurfaceForDc(dc, std::nullopt); }

cairo_surface_t* CreateCairoSurfaceForDCWithFormat(HDC dc, cairo_format_t format) { return SurfaceForDc(dc, format); }

cairo_surface_t* CreateCairoDibSurface(cairo_format_t format, int width, int height) {
    if ((format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) || width <= 0 || height <= 0)
        return ErrorSurface();
    DibLayout layout;
    layout.width = width;
    layout.height = height;
    layout.topDown = true;
    layout.bitCount = 32;
    layout.compression = BI_RGB;
    layout.stride = DibStride(width, 32);
    // The top byte of an RGB24 pixel is unused in cairo and must not be taken for alpha.
    layout.opaque = format == CAIRO_FORMAT_RGB24;
    auto bitmapObject = BitmapObject::CreateDib(layout);
    if (!bitmapObject) return ErrorSurface();
    // Held here until the surface takes over, so each early return below releases whatever was
    // made so far.
    auto owned = std::make_unique<OwnedDib>();
    owned->bitmap = static_cast<HBITMAP>(RegisterGdiObject(bitmapObject));
    owned->dc = CreateCompatibleDC(nullptr);
    owned->previous = SelectObject(owned->dc, owned->bitmap);
    if (!owned->previous) return ErrorSurface();
    cairo_surface_t* surface = cairo_image_surface_create_for_data(static_cast<unsigned char*>(bitmapObject->Bits()),
                                                                   format, width, height, layout.stride);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return surface;
    cairo_surface_set_user_data(surface, &kDcKey, owned->dc, nullptr);
    // Ownership passes to the surface only when the attach succeeds; until then raw has to be
    // deleted by hand.
    OwnedDib* raw = owned.release();
    if (cairo_surface_set_user_data(surface, &kKeepAliveKey, raw, [](void* data) { delete static_cast<OwnedDib*>(data); }) !=
        CAIRO_STATUS_SUCCESS) {
        delete raw;
        cairo_surface_destroy(surface);
        return ErrorSurface();
    }
    return surface;
}

// Surfaces from CreateCairoSurfaceForBitmap carry no DC key, so they give null too.
HDC GetCairoSurfaceDC(cairo_surface_t* surface) {
    if (!surface) return nullptr;
    return static_cast<HDC>(cairo_surface_get_user_data(surface, &kDcKey));
}

cairo_surface_t* CreateCairoSurfaceForBitmap(HBITMAP handle) {
    auto bitmap = LookupGdiObjectAs<BitmapObject>(handle, OBJ_BITMAP);
    if (!bitmap) return ErrorSurface();
    cairo_surface_t* target = bitmap->BeginAccess();
    if (!target) return ErrorSurface();
    const cairo_rectangle_int_t box{0, 0, bitmap->Width(), bitmap->Height()};
    cairo_surface_t* surface = ImageView(target, cairo_image_surface_get_format(target), box);
    // Attached only to a good surface; an error surface has no pixels to keep alive.
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) AttachKeepAlive(surface, bitmap, target);
    return surface;
}

}  // namespace platform
