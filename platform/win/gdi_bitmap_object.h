#pragma once

// The object behind an HBITMAP: a cairo image surface that GDI and cairo
// draw on, plus, for a DIB section, the pixel memory the program sees.
//
// A 32-bit DIB section shares its memory with the surface (bottom-up rows
// through a negative stride), so both always see the same pixels. Other
// layouts (24 bits) keep a shadow surface that is filled from the memory
// before GDI reads it and written back after GDI wrote to it.

#include "platform/imaging/cairo_holders.h"
#include "platform/win/gdi_object.h"

#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace platform {

struct DibLayout {
    LONG width = 0;
    LONG height = 0;     // always positive
    bool topDown = false;
    WORD bitCount = 0;   // 24 or 32
    DWORD compression = 0;
    DWORD masks[3] = {0, 0, 0};  // red, green, blue as the header gave them (BI_BITFIELDS)
    LONG stride = 0;     // bytes per row, DWORD-aligned
    // 32-bit sections whose fourth byte is not alpha (made for opaque cairo
    // surfaces) draw as opaque.
    bool opaque = false;
    std::size_t ImageSize() const { return static_cast<std::size_t>(stride) * static_cast<std::size_t>(height); }
};

class BitmapObject final : public GdiObject, public std::enable_shared_from_this<BitmapObject> {
public:
    // A device-dependent bitmap: 1 bit (monochrome) or 32 bits without
    // alpha (it draws as opaque, as screen bitmaps do); zeroed.
    static std::shared_ptr<BitmapObject> CreateDevice(LONG width, LONG height, WORD bitsPixel);
    // A DIB section of a validated layout; zeroed.
    static std::shared_ptr<BitmapObject> CreateDib(const DibLayout& layout);

    LONG Width() const { return width_; }
    LONG Height() const { return height_; }
    WORD BitsPixel() const { return bitsPixel_; }
    bool IsMonochrome() const { return bitsPixel_ == 1; }
    // ARGB32 (premultiplied alpha, 32-bit DIB sections) or RGB24.
    cairo_format_t Format() const { return cairo_image_surface_get_format(surface_.Get()); }
    bool IsDib() const { return isDib_; }
    const DibLayout& Layout() const { return layout_; }
    // Bytes per row as BITMAP::bmWidthBytes reports it (WORD-aligned for
    // device bitmaps, the DIB stride for DIB sections).
    LONG WidthBytes() const;
    // The DIB section's pixel memory; null for device bitmaps.
    void* Bits() { return isDib_ ? bits_.get() : nullptr; }

    // The surface for a GDI or cairo operation, brought up to date with
    // the pixel memory first. Null when the bitmap could not be made.
    cairo_surface_t* BeginAccess();
    // The surface as it stands, for reading sizes and formats.
    cairo_surface_t* Surface() const { return surface_.Get(); }
    // After an operation wrote to the surface: makes the pixel memory show it.
    void EndWrite();
    // While a cairo surface handed to the program draws on the shadow,
    // the shadow is the newer copy; GdiFlush writes it back.
    void AddOutsideSurface();
    void RemoveOutsideSurface();
    void Flush();

    // A bitmap is selected into at most one memory DC; the stock bitmap
    // that new memory DCs hold is in any number of them.
    const void* SelectedInto() const { return selectedInto_; }
    void SetSelectedInto(const void* dc) {
        if (!IsStock()) selectedInto_ = dc;
    }

    // Turns what drawing left on a monochrome bitmap into black and white.
    void NormaliseMonochrome();
    // Sets every pixel of a monochrome bitmap from packed 1-bit rows.
    void LoadMonochromeRows(const BYTE* rows);
    // Sets every pixel of a 32-bit device bitmap from packed BGRA rows.
    void Load32BitRows(const BYTE* rows);

private:
    BitmapObject() : GdiObject(OBJ_BITMAP) {}
    bool SharesMemory() const { return isDib_ && layout_.bitCount == 32; }
    void ImportBits();
    void ExportBits();

    LONG width_ = 0;
    LONG height_ = 0;
    WORD bitsPixel_ = 32;
    bool isDib_ = false;
    DibLayout layout_;
    struct FreeBits {
        void operator()(std::uint8_t* bits) const { std::free(bits); }
    };
    // From calloc: a large picture's zeros come from fresh pages, with no
    // pass that writes them.
    std::unique_ptr<std::uint8_t[], FreeBits> bits_;
    CairoSurfaceHolder surface_;
    int outsideSurfaces_ = 0;
    const void* selectedInto_ = nullptr;
};

// Brings the pixel memory of every bitmap that a cairo surface of the
// program draws on up to date.
void FlushBitmapsWithOutsideSurfaces();

// The bitmap's pixels as they are now, in a surface of their own; null
// when they can't be read.
CairoSurfaceHolder CopyOfBitmap(BitmapObject& bitmap);

// Bytes per DWORD-aligned row of a DIB.
constexpr LONG DibStride(LONG width, WORD bitCount) {
    return static_cast<LONG>(((static_cast<std::int64_t>(width) * bitCount + 31) / 32) * 4);
}

}  // namespace platform
