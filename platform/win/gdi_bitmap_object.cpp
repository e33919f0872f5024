/*
 * Holds the pixels behind bitmap handles in cairo surfaces and keeps them in step with the memory
 * of DIB sections. An operation brackets its work with BeginAccess and, if it wrote, EndWrite; for
 * 24-bit sections these convert between the packed memory and a 32-bit shadow. While outside
 * surfaces draw on a shadow, it counts as the newer copy, so importing stops and flushing exports
 * instead. A process-wide set, guarded by its own mutex, records the bitmaps in that state.
 */
#include "platform/win/gdi_bitmap_object.h"

#include <cstring>
#include <new>
#include <mutex>
#include <set>

namespace platform {
namespace {

// The largest side cairo's image surfaces take.
constexpr LONG kMaxDimension = 32767;

// The upper bound also keeps the LONG arithmetic in WidthBytes from overflowing: 32767 × 32 is
// about a million.
bool ValidSize(LONG width, LONG height) {
    return width > 0 && height > 0 && width <= kMaxDimension && height <= kMaxDimension;
}

// Weak pointers, so that registration doesn't keep a bitmap alive. Ordering by owner keeps an
// entry's place in the set stable even after its bitmap has expired.
struct OutsideSurfaceBitmaps {
    std::mutex mutex;
    std::set<std::weak_ptr<BitmapObject>, std::owner_less<std::weak_ptr<BitmapObject>>> bitmaps;
};

OutsideSurfaceBitmaps& Outside() {
    // Never destroyed, so bitmaps released during process exit can still reach the set and its
    // mutex.
    static OutsideSurfaceBitmaps* outside = new OutsideSurfaceBitmaps;
    return *outside;
}

}  // namespace

void FlushBitmapsWithOutsideSurfaces() {
    // Declared outside the locked block: the strong references keep each bitmap alive through its
    // Flush, and the last one is never dropped while the mutex is held, when a destructor needing
    // the same mutex would deadlock.
    std::vector<std::shared_ptr<BitmapObject>> live;
    {
        OutsideSurfaceBitmaps& outside = Outside();
        std::lock_guard lock(outside.mutex);
        for (const auto& weak : outside.bitmaps)
            if (auto bitmap = weak.lock()) live.push_back(std::move(bitmap));
    }
    for (const auto& bitmap : live) bitmap->Flush();
}

std::shared_ptr<BitmapObject> BitmapObject::CreateDevice(LONG width, LONG height, WORD bitsPixel) {
    if (!ValidSize(width, height) || (bitsPixel != 1 && bitsPixel != 32)) return nullptr;
    // The constructor is private, which rules out make_shared. The object must still be owned by a
    // shared_ptr, because AddOutsideSurface relies on weak_from_this.
    std::shared_ptr<BitmapObject> bitmap(new BitmapObject);
    bitmap->width_ = width;
    bitmap->height_ = height;
    bitmap->bitsPixel_ = bitsPixel;
    // Monochrome pixels are kept as black or white RGB so that blits to
    // and from colour bitmaps need no special surface kind.
    bitmap->surface_ = CairoSurfaceHolder(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    if (!bitmap->surface_.IsValid()) return nullptr;
    return bitmap;
}

std::shared_ptr<BitmapObject> BitmapObject::CreateDib(const DibLayout& layout) {
    if (!ValidSize(layout.width, layout.height) || (layout.bitCount != 24 && layout.bitCount != 32)) return nullptr;
    std::shared_ptr<BitmapObject> bitmap(new BitmapObject);
    bitmap->width_ = layout.width;
    bitmap->height_ = layout.height;
    bitmap->bitsPixel_ = layout.bitCount;
    bitmap->isDib_ = true;
    bitmap->layout_ = layout;
    // The bits_ member is declared before surface_, so destruction releases the surface before
    // freeing the memory it may point into.
    bitmap->bits_.reset(static_cast<std::uint8_t*>(std::calloc(layout.ImageSize(), 1)));
    if (!bitmap->bits_) return nullptr;
    if (layout.bitCount == 32) {
        // The first row in memory is the bottom row of a bottom-up DIB.
        std::uint8_t* firstRow = bitmap->bits_.get();
        int stride = layout.stride;
        // Cairo wants the top row first. With 3 rows of 400 bytes stored bottom-up, the surface
        // starts at byte 800 with stride -400, so its last row lands on byte 0.
        if (!layout.topDown) {
            firstRow += static_cast<std::size_t>(layout.height - 1) * layout.stride;
            stride = -stride;
        }
        bitmap->surface_ = CairoSurfaceHolder(
            cairo_image_surface_create_for_data(firstRow, layout.opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, layout.width, layout.height, stride));
    } else {
        // A separate shadow, since cairo's RGB24 takes 4 bytes per pixel and can't lie over 3-byte
        // pixels. Shadow and memory both start zeroed, so they agree without an import.
        bitmap->surface_ = CairoSurfaceHolder(cairo_image_surface_create(CAIRO_FORMAT_RGB24, layout.width, layout.height));
    }
    if (!bitmap->surface_.IsValid()) return nullptr;
    return bitmap;
}

LONG BitmapObject::WidthBytes() const {
    if (isDib_) return layout_.stride;
    // Rounds the row's bits up to whole 16-bit words: 17 monochrome pixels give (17 + 15) / 16 = 2
    // words, or 4 bytes.
    return ((width_ * bitsPixel_ + 15) / 16) * 2;
}

cairo_surface_t* BitmapObject::BeginAccess() {
    if (!surface_.IsValid()) return nullptr;
    // With an outside surface active the shadow may hold drawing not yet exported, and importing
    // would overwrite it with older memory.
    if (isDib_ && !SharesMemory() && outsideSurfaces_ == 0) ImportBits();
    // Shared memory can be written directly by the program, so cairo is told to drop anything it
    // cached about the pixels.
    cairo_surface_mark_dirty(surface_.Get());
    return surface_.Get();
}

void BitmapObject::EndWrite() {
    if (!surface_.IsValid()) return;
    // Pending drawing has to reach the image data before ExportBits reads it.
    cairo_surface_flush(surface_.Get());
    if (isDib_ && !SharesMemory()) ExportBits();
}

void BitmapObject::AddOutsideSurface() {
    // The count rises for every kind of bitmap, but only the first outside surface on a shadowed
    // DIB registers it. Shared memory needs no later write-back.
    if (outsideSurfaces_++ > 0 || !isDib_ || SharesMemory()) return;
    OutsideSurfaceBitmaps& outside = Outside();
    std::lock_guard lock(outside.mutex);
    outside.bitmaps.insert(weak_from_this());
}

void BitmapObject::RemoveOutsideSurface() {
    if (outsideSurfaces_ == 0) return;
    // Must come before the decrement: Flush exports only while the count is above zero, so the
    // last surface's drawing would otherwise be lost.
    Flush();
    if (--outsideSurfaces_ > 0 || !isDib_ || SharesMemory()) return;
    OutsideSurfaceBitmaps& outside = Outside();
    std::lock_guard lock(outside.mutex);
    outside.bitmaps.erase(weak_from_this());
}

void BitmapObject::Flush() {
    if (!surface_.IsValid()) return;
    cairo_surface_flush(surface_.Get());
    // Only a cairo surface of the program can have left the shadow newer
    // than the memory; otherwise the memory may hold the program's own writes.
    if (isDib_ && !SharesMemory() && outsideSurfaces_ > 0) ExportBits();
}

// Fills the shadow from the packed 24-bit memory, reversing the row order for bottom-up layouts:
// with 3 rows, surface row 0 reads memory row 2.
void BitmapObject::ImportBits() {
    cairo_surface_t* surface = surface_.Get();
    cairo_surface_flush(surface);
    std::uint8_t* data = cairo_image_surface_get_data(surface);
    const int surfaceStride = cairo_image_surface_get_stride(surface);
    for (LONG y = 0; y < height_; ++y) {
        const LONG memoryRow = layout_.topDown ? y : height_ - 1 - y;
        const std::uint8_t* from = bits_.get() + static_cast<std::size_t>(memoryRow) * layout_.stride;
        auto* to = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * surfaceStride);
        // Memory holds blue, green, red: bytes 10 20 30 (hex) become 0xFF302010.
        for (LONG x = 0; x < width_; ++x, from += 3)
            to[x] = 0xFF000000u | (std::uint32_t(from[2]) << 16) | (std::uint32_t(from[1]) << 8) | from[0];
    }
    cairo_surface_mark_dirty(surface);
}

// The reverse of ImportBits. It doesn't flush the surface itself, so callers do that first. The
// padding at the end of each memory row is left untouched.
void BitmapObject::ExportBits() {
    cairo_surface_t* surface = surface_.Get();
    const std::uint8_t* data = cairo_image_surface_get_data(surface);
    const int surfaceStride = cairo_image_surface_get_stride(surface);
    for (LONG y = 0; y < height_; ++y) {
        const LONG memoryRow = layout_.topDown ? y : height_ - 1 - y;
        std::uint8_t* to = bits_.get() + static_cast<std::size_t>(memoryRow) * layout_.stride;
        const auto* from = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * surfaceStride);
        for (LONG x = 0; x < width_; ++x, to += 3) {
            to[0] = static_cast<std::uint8_t>(from[x]);
            to[1] = static_cast<std::uint8_t>(from[x] >> 8);
            to[2] = static_cast<std::uint8_t>(from[x] >> 16);
        }
    }
}

void BitmapObject::NormaliseMonochrome() {
    cairo_surface_t* surface = surface_.Get();
    cairo_surface_flush(surface);
    std::uint8_t* data = cairo_image_surface_get_data(surface);
    const int surfaceStride = cairo_image_surface_get_stride(surface);
    for (LONG y = 0; y < height_; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * surfaceStride);
        for (LONG x = 0; x < width_; ++x) {
            const std::uint32_t p = row[x];
            // Most pixels are black or white already: drawing touched few.
            const std::uint32_t colour = p & 0x00FFFFFFu;
            // Rewritten even when the colour is right, because RGB24 leaves the top byte
            // undefined; afterwards each pixel is exactly one of two 32-bit values.
            if (colour == 0x00FFFFFFu || colour == 0) {
                row[x] = colour | 0xFF000000u;
                continue;
            }
            // The weights add up to 100, so the result stays within 0 to 255. Pure green gives 255
            // × 59 / 100 = 150 and turns white; pure red gives 76 and turns black.
            const unsigned luminance = (((p >> 16) & 0xFF) * 30 + ((p >> 8) & 0xFF) * 59 + (p & 0xFF) * 11) / 100;
            row[x] = luminance >= 128 ? 0xFFFFFFFFu : 0xFF000000u;
        }
    }
    cairo_surface_mark_dirty(surface);
}

// Expects top-down rows of WidthBytes() bytes each, so the caller's buffer must hold that times
// the height.
void BitmapObject::LoadMonochromeRows(const BYTE* rows) {
    cairo_surface_t* surface = surface_.Get();
    cairo_surface_flush(surface);
    std::uint8_t* data = cairo_image_surface_get_data(surface);
    const int surfaceStride = cairo_image_surface_get_stride(surface);
    const LONG rowBytes = WidthBytes();
    for (LONG y = 0; y < height_; ++y) {
        auto* to = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * surfaceStride);
        const BYTE* from = rows + static_cast<std::size_t>(y) * rowBytes;
        for (LONG x = 0; x < width_; ++x) {
            // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 5.
            const bool set = (from[x / 8] >> (7 - x % 8)) & 1;
            to[x] = set ? 0xFFFFFFFFu : 0xFF000000u;
        }
    }
    cairo_surface_mark_dirty(surface);
}

void BitmapObject::Load32BitRows(const BYTE* rows) {
    cairo_surface_t* surface = surface_.Get();
    cairo_surface_flush(surface);
    std::uint8_t* data = cairo_image_surface_get_data(surface);
    const int surfaceStride = cairo_image_surface_get_stride(surface);
    // Copied row by row because the source is packed at width × 4 bytes, while the distance
    // between surface rows is cairo's choice.
    for (LONG y = 0; y < height_; ++y)
        std::memcpy(data + static_cast<std::size_t>(y) * surfaceStride, rows + static_cast<std::size_t>(y) * width_ * 4,
                    static_cast<std::size_t>(width_) * 4);
    cairo_surface_mark_dirty(surface);
}

CairoSurfaceHolder CopyOfBitmap(BitmapObject& bitmap) {
    // No EndWrite follows, since the source is only read.
    cairo_surface_t* source = bitmap.BeginAccess();
    if (!source) return {};
    CairoSurfaceHolder copy(cairo_image_surface_create(cairo_image_surface_get_format(source), bitmap.Width(), bitmap.Height()));
    if (!copy.IsValid()) return {};
    cairo_t* cr = cairo_create(copy.Get());
    // SOURCE replaces the pixels along with their alpha, where the default operator would blend
    // them over the new surface.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(copy.Get());
    return copy;
}

}  // namespace platform
