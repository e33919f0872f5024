/*
 * Holds a captured image in a cairo image surface and offers pixel access, GDI drawing, cropping
 * and flattening on it. Create goes through Attach, which checks each surface, so the rest can
 * rely on four-byte pixels and a positive size. Direct pixel access flushes cairo's pending
 * drawing first, and direct writes are marked dirty afterwards so that cairo notices them.
 */
#include "capture/picture.h"

#include "platform/win/gdi_surface_dc.h"

#include <cstring>

namespace Screenshot {
namespace {

bool IsSupported(cairo_surface_t* surface) {
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return false;
    if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return false;
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    return format == CAIRO_FORMAT_RGB24 || format == CAIRO_FORMAT_ARGB32;
}

std::uint32_t* PixelAddress(cairo_surface_t* surface, int x, int y) {
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // The stride counts bytes, so y is applied before the cast and x, in four-byte pixels, after
    // it; widening y keeps the product from overflowing int.
    return reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride) + x;
}

bool InBounds(cairo_surface_t* surface, int x, int y) {
    return x >= 0 && y >= 0 && x < cairo_image_surface_get_width(surface) && y < cairo_image_surface_get_height(surface);
}

}  // namespace

bool Picture::Create(int width, int height, int bitsPerPixel, bool hasAlpha) {
    Destroy();
    if (width <= 0 || height <= 0) return false;
    if (bitsPerPixel != 24 && bitsPerPixel != 32) return false;
    // RGB24 also takes four bytes per pixel; hasAlpha has no effect unless 32 bits are asked for.
    const cairo_format_t format = (bitsPerPixel == 32 && hasAlpha) ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24;
    platform::SurfacePtr surface(cairo_image_surface_create(format, width, height));
    // cairo reports a failed creation through an error surface rather than null; Attach rejects it
    // and the picture stays null.
    return Attach(std::move(surface), bitsPerPixel);
}

bool Picture::Attach(platform::SurfacePtr surface, int bitsPerPixel) {
    // The old image goes first, so a rejected surface leaves the picture null, not unchanged.
    Destroy();
    if (!IsSupported(surface.get())) return false;
    if (cairo_image_surface_get_width(surface.get()) <= 0 || cairo_image_surface_get_height(surface.get()) <= 0) {
        return false;
    }
    surface_ = std::move(surface);
    bitsPerPixel_ = bitsPerPixel;
    return true;
}

void Picture::Destroy() {
    surface_.reset();
    bitsPerPixel_ = 0;
}

int Picture::GetWidth() const { return surface_ ? cairo_image_surface_get_width(surface_.get()) : 0; }
int Picture::GetHeight() const { return surface_ ? cairo_image_surface_get_height(surface_.get()) : 0; }

std::uint32_t Picture::GetPixel(int x, int y) const {
    if (!surface_ || !InBounds(surface_.get(), x, y)) return 0;
    cairo_surface_flush(surface_.get());
    return *PixelAddress(surface_.get(), x, y);
}

void Picture::SetPixel(int x, int y, std::uint32_t argb) {
    if (!surface_ || !InBounds(surface_.get(), x, y)) return;
    cairo_surface_flush(surface_.get());
    *PixelAddress(surface_.get(), x, y) = argb;
    cairo_surface_mark_dirty_rectangle(surface_.get(), x, y, 1, 1);
}

void Picture::Fill(std::uint32_t argb) {
    if (!surface_) return;
    cairo_surface_flush(surface_.get());
    for (int y = 0; y < GetHeight(); ++y) {
        std::uint32_t* row = PixelAddress(surface_.get(), 0, y);
        for (int x = 0; x < GetWidth(); ++x) row[x] = argb;
    }
    cairo_surface_mark_dirty(surface_.get());
}

// The surface is borrowed, so the picture must keep it until this holder is destroyed.
PictureDC::PictureDC(const Picture& picture) : surface_(picture.Surface()) {
    if (!surface_) return;
    dc_ = platform::CreateSurfaceDC(surface_, POINT{0, 0}, RECT{0, 0, picture.GetWidth(), picture.GetHeight()});
}

PictureDC::~PictureDC() {
    if (!dc_) return;
    platform::DeleteSurfaceDC(dc_);
    // Direct pixel reads after GDI drew must see its work.
    cairo_surface_flush(surface_);
}

Picture CopySubImage(const Picture& source, int x, int y, int width, int height) {
    Picture copy;
    if (source.IsNull() || !copy.Create(width, height, 24)) return copy;
    platform::ContextPtr cr(cairo_create(copy.Surface()));
    // A new image is all zero: black where the source does not reach.
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    // The source is shifted by (-x, -y): with x = 10 its column 10 lands in column 0, and with x =
    // -5 columns 0 to 4 stay black.
    cairo_set_source_surface(cr.get(), source.Surface(), -x, -y);
    cairo_rectangle(cr.get(), -x, -y, source.GetWidth(), source.GetHeight());
    cairo_fill(cr.get());
    cairo_surface_flush(copy.Surface());
    return copy;
}

void FlattenAlphaOnWhite(Picture& picture) {
    if (picture.GetBPP() != 32 || !picture.HasAlpha()) return;
    Picture flat;
    // Without hasAlpha the new image is RGB24, so HasAlpha() turns false; if it can't be made, the
    // picture keeps its alpha.
    if (!flat.Create(picture.GetWidth(), picture.GetHeight(), 32)) return;
    platform::ContextPtr cr(cairo_create(flat.Surface()));
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    cairo_paint(cr.get());
    cairo_set_source_surface(cr.get(), picture.Surface(), 0, 0);
    // cairo's default operator blends over what is there: half-transparent black 0x80000000 on
    // white becomes grey 0x7F7F7F.
    cairo_paint(cr.get());
    cairo_surface_flush(flat.Surface());
    picture = std::move(flat);
}

}  // namespace Screenshot
