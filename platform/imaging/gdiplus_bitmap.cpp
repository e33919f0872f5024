/*
 * Keeps a bitmap's pixels in a cairo surface and exchanges them with callers in several pixel
 * formats. The surface may be freshly allocated, laid directly over the caller's memory, or a copy
 * of that memory which CommitToExternalMemory writes back. LockBits hands out a converted buffer
 * and UnlockBits converts it back, with lock_ carrying the state between the two. Direct pixel
 * access is preceded by a cairo flush and, after writing to the surface, followed by marking it
 * dirty.
 */
#include "platform/imaging/gdiplus_bitmap.h"

#include "platform/imaging/gdiplus_pixels.h"
#include "platform/imaging/image_limits.h"
#include "platform/imaging/pixel_access.h"
#include "platform/win/gdi_dib.h"

#include <cstring>

namespace Gdiplus {
namespace {

// A negative stride walks to lower addresses: with -16, row 3 starts 48 bytes before scan0.
// Widening first keeps the product from overflowing INT.
BYTE* RowOf(BYTE* scan0, INT stride, INT y) { return scan0 + static_cast<std::ptrdiff_t>(stride) * y; }

bool InsideSurface(cairo_surface_t* surface, const Rect& r) {
    const INT w = cairo_image_surface_get_width(surface);
    const INT h = cairo_image_surface_get_height(surface);
    // Subtracting from the surface size, once X and Y are known not to be negative, avoids the
    // overflow that X + Width could cause.
    return r.X >= 0 && r.Y >= 0 && r.Width > 0 && r.Height > 0 && r.Width <= w - r.X && r.Height <= h - r.Y;
}

}  // namespace

// A new RGB24 surface is black, an ARGB32 one transparent: what GDI+ starts with.
Bitmap::Bitmap(INT width, INT height, PixelFormat format) { CreatePixels(width, height, format); }

// Without scan0 the bitmap allocates its own pixels. Otherwise it keeps the caller's pointer
// without owning it, so that memory must outlive the bitmap's use of it.
Bitmap::Bitmap(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0) {
    if (!scan0) {
        CreatePixels(width, height, format);
        return;
    }
    const std::int64_t rowBytes = static_cast<std::int64_t>(width) * BytesPerPixel(format);
    if (!IsSupportedLayout(format) || !platform::IsAcceptableImageSize(width, height) ||
        std::abs(static_cast<std::int64_t>(stride)) < rowBytes) {
        SetStatus(InvalidParameter);
        return;
    }
    format_ = format;
    scan0_ = scan0;
    stride_ = stride;
    // Premultiplied 32-bit rows with an aligned stride can serve as the cairo surface itself, so
    // drawing lands in the caller's memory. If cairo refuses them, or for other layouts, the
    // pixels are copied instead.
    if (format == PixelFormat32bppPARGB && stride > 0 && stride % 4 == 0) {
        surface_.reset(cairo_image_surface_create_for_data(scan0, CAIRO_FORMAT_ARGB32, width, height, stride));
        if (cairo_surface_status(surface_.get()) == CAIRO_STATUS_SUCCESS) return;
        surface_.reset();
    }
    copiesExternal_ = true;
    if (CreatePixels(width, height, format)) ImportExternalMemory();
}

Bitmap::Bitmap(IStream* stream, BOOL) { Load(stream); }

Bitmap::Bitmap(const WCHAR* filename, BOOL) { LoadFile(filename); }

Bitmap* Bitmap::FromStream(IStream* stream, BOOL useEmbeddedColorManagement) {
    return new Bitmap(stream, useEmbeddedColorManagement);
}

Bitmap* Bitmap::FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement) {
    return new Bitmap(filename, useEmbeddedColorManagement);
}

Bitmap::~Bitmap() = default;

bool Bitmap::CreatePixels(INT width, INT height, PixelFormat format) {
    if (!IsSupportedLayout(format) || width <= 0 || height <= 0) {
        SetStatus(InvalidParameter);
        return false;
    }
    surface_ = platform::CreateImageSurface(width, height,
                                            IsAlphaPixelFormat(format) ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24);
    if (!surface_) {
        // The size check tells a refused size from a failed allocation.
        SetStatus(platform::IsAcceptableImageSize(width, height) ? OutOfMemory : InvalidParameter);
        return false;
    }
    format_ = format;
    return true;
}

void Bitmap::ImportExternalMemory() {
    cairo_surface_flush(surface_.get());
    const INT height = cairo_image_surface_get_height(surface_.get());
    const UINT bytes = BytesPerPixel(format_);
    for (INT y = 0; y < height; ++y) {
        const BYTE* in = RowOf(scan0_, stride_, y);
        for (std::uint32_t& pixel : platform::SurfaceRow(surface_.get(), y)) {
            pixel = ReadPixel(in, format_);
            in += bytes;
        }
    }
    cairo_surface_mark_dirty(surface_.get());
}

// Does nothing for a surface laid over the caller's memory, which already holds the result.
void Bitmap::CommitToExternalMemory() {
    if (!copiesExternal_ || IsEmpty()) return;
    cairo_surface_flush(surface_.get());
    const bool opaque = cairo_image_surface_get_format(surface_.get()) == CAIRO_FORMAT_RGB24;
    const INT height = cairo_image_surface_get_height(surface_.get());
    const UINT bytes = BytesPerPixel(format_);
    for (INT y = 0; y < height; ++y) {
        BYTE* out = RowOf(scan0_, stride_, y);
        for (std::uint32_t pixel : platform::SurfaceRow(surface_.get(), y)) {
            WritePixel(pixel, opaque, format_, out);
            out += bytes;
        }
    }
}

// Opens one lock at a time and fills data for the caller. Nothing is stored in lock_ until the
// checks have passed, so a refused call leaves the lock state as it was.
Status Bitmap::LockBits(const Rect* rect, UINT flags, PixelFormat format, BitmapData* data) {
    if (IsEmpty() || !data || !IsSupportedLayout(format)) return SetStatus(InvalidParameter);
    if (lock_) return SetStatus(WrongState);
    const Rect area = rect ? *rect : Rect(0, 0, GetWidth(), GetHeight());
    if (!InsideSurface(surface_.get(), area)) return SetStatus(InvalidParameter);
    Lock lock{area, flags, format, {}, data};
    BYTE* scan0;
    INT stride;
    if (flags & ImageLockModeUserInputBuf) {
        if (!data->Scan0 || std::abs(static_cast<std::int64_t>(data->Stride)) <
                                static_cast<std::int64_t>(area.Width) * BytesPerPixel(format))
            return SetStatus(InvalidParameter);
        scan0 = static_cast<BYTE*>(data->Scan0);
        stride = data->Stride;
    } else {
        // Rounds rows up to 4 bytes: 5 pixels of 3 bytes are 15, giving a stride of 16.
        stride = static_cast<INT>((area.Width * BytesPerPixel(format) + 3) & ~3u);
        lock.buffer.assign(static_cast<std::size_t>(stride) * area.Height, 0);
        scan0 = lock.buffer.data();
    }
    // Without the read flag a buffer made here stays zero, and on a write lock whatever the caller
    // leaves untouched goes back as zeros.
    if (flags & ImageLockModeRead) {
        cairo_surface_flush(surface_.get());
        const bool opaque = cairo_image_surface_get_format(surface_.get()) == CAIRO_FORMAT_RGB24;
        for (INT y = 0; y < area.Height; ++y) {
            const auto row = platform::SurfaceRow(surface_.get(), area.Y + y);
            BYTE* out = RowOf(scan0, stride, y);
            for (INT x = 0; x < area.Width; ++x, out += BytesPerPixel(format)) WritePixel(row[area.X + x], opaque, format, out);
        }
    }
    data->Width = static_cast<UINT>(area.Width);
    data->Height = static_cast<UINT>(area.Height);
    data->Stride = stride;
    data->PixelFormat = format;
    data->Scan0 = scan0;
    data->Reserved = 0;
    // Scan0 may point into the buffer, which keeps its storage when moved.
    lock_ = std::move(lock);
    return Ok;
}

Status Bitmap::UnlockBits(BitmapData* data) {
    // The same BitmapData object must come back, not a copy of it.
    if (!lock_ || data != lock_->data) return SetStatus(WrongState);
    // The local lock keeps the buffer alive while it is read below; a Scan0 into that buffer is
    // dead once this returns.
    const Lock lock = std::move(*lock_);
    lock_.reset();
    if (!(lock.flags & ImageLockModeWrite)) return Ok;
    cairo_surface_flush(surface_.get());
    const bool opaque = cairo_image_surface_get_format(surface_.get()) == CAIRO_FORMAT_RGB24;
    for (INT y = 0; y < lock.rect.Height; ++y) {
        auto row = platform::SurfaceRow(surface_.get(), lock.rect.Y + y);
        const BYTE* in = RowOf(static_cast<BYTE*>(data->Scan0), data->Stride, y);
        for (INT x = 0; x < lock.rect.Width; ++x, in += BytesPerPixel(lock.format)) {
            const std::uint32_t pixel = ReadPixel(in, lock.format);
            // An RGB24 surface has no alpha, so the straight colour is stored: premultiplied
            // 0x80800000 becomes 0xFFFF0000, not a darkened red.
            row[lock.rect.X + x] = opaque ? (platform::UnpremultiplyArgb(pixel) | 0xFF000000) : pixel;
        }
    }
    cairo_surface_mark_dirty(surface_.get());
    CommitToExternalMemory();
    return Ok;
}

Status Bitmap::GetPixel(INT x, INT y, Color* color) {
    if (IsEmpty() || !color) return SetStatus(InvalidParameter);
    if (!InsideSurface(surface_.get(), Rect(x, y, 1, 1))) return SetStatus(InvalidParameter);
    cairo_surface_flush(surface_.get());
    std::uint32_t pixel = platform::SurfaceRow(surface_.get(), y)[x];
    // The top byte of an RGB24 pixel is undefined; left as it is, it would distort the
    // unpremultiplied colour.
    if (cairo_image_surface_get_format(surface_.get()) == CAIRO_FORMAT_RGB24) pixel |= 0xFF000000;
    color->SetValue(platform::UnpremultiplyArgb(pixel));
    return Ok;
}

Status Bitmap::GetHBITMAP(const Color& background, HBITMAP* bitmap) {
    if (!bitmap) return SetStatus(InvalidParameter);
    *bitmap = nullptr;
    if (IsEmpty()) return SetStatus(InvalidParameter);
    const INT width = cairo_image_surface_get_width(surface_.get());
    const INT height = cairo_image_surface_get_height(surface_.get());
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes the section top-down, matching cairo's row order.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!section || !bits) return SetStatus(Win32Error);
    platform::SurfacePtr target(cairo_image_surface_create_for_data(static_cast<unsigned char*>(bits),
                                                                    CAIRO_FORMAT_ARGB32, width, height, width * 4));
    platform::ContextPtr cr(cairo_create(target.get()));
    // SOURCE replaces the section's content with the background, alpha included; OVER then
    // composites the image on it.
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr.get(), background.GetR() / 255.0, background.GetG() / 255.0, background.GetB() / 255.0,
                          background.GetA() / 255.0);
    cairo_paint(cr.get());
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_OVER);
    cairo_set_source_surface(cr.get(), surface_.get(), 0, 0);
    cairo_paint(cr.get());
    // Drawing must reach the section's memory before the handle goes to the caller; destroying
    // target does not free that memory.
    cairo_surface_flush(target.get());
    *bitmap = section;
    return Ok;
}

}  // namespace Gdiplus
