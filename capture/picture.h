#pragma once

// A captured picture: an image of 24 or 32 bits per pixel that GDI can draw
// on through a device context and that the output turns into PNG bytes.
// Pixels without an alpha channel are opaque whatever their fourth byte
// holds; a 32-bit picture marked as having alpha is premultiplied ARGB.

#include "platform/imaging/cairo_holders.h"
#include "platform/win/types.h"

#include <cairo.h>

#include <cstdint>

namespace Screenshot {

class Picture {
public:
    Picture() = default;
    Picture(Picture&&) noexcept = default;
    Picture& operator=(Picture&&) noexcept = default;

    // False, leaving the picture null, for a size that is not positive or
    // an image that can't be made (too big, out of memory).
    [[nodiscard]] bool Create(int width, int height, int bitsPerPixel, bool hasAlpha = false);
    // Takes over an image surface (RGB24 or ARGB32); false for anything else.
    [[nodiscard]] bool Attach(platform::SurfacePtr surface, int bitsPerPixel);
    void Destroy();

    bool IsNull() const { return !surface_; }
    int GetWidth() const;
    int GetHeight() const;
    int GetBPP() const { return surface_ ? bitsPerPixel_ : 0; }
    bool HasAlpha() const { return surface_ && cairo_image_surface_get_format(surface_.get()) == CAIRO_FORMAT_ARGB32; }
    cairo_surface_t* Surface() const { return surface_.get(); }

    // Pixel (x, y) as 0xAARRGGBB; the alpha byte means nothing unless
    // HasAlpha(). Reads what GDI and cairo drew so far.
    std::uint32_t GetPixel(int x, int y) const;
    void SetPixel(int x, int y, std::uint32_t argb);
    void Fill(std::uint32_t argb);

private:
    platform::SurfacePtr surface_;
    int bitsPerPixel_ = 0;
};

// A device context on a picture for as long as the holder lives; null when
// the picture is null.
class PictureDC {
public:
    explicit PictureDC(const Picture& picture);
    ~PictureDC();
    PictureDC(const PictureDC&) = delete;
    PictureDC& operator=(const PictureDC&) = delete;
    HDC Get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }

private:
    HDC dc_ = nullptr;
    cairo_surface_t* surface_ = nullptr;
};

// A new 24-bit picture of the rectangle (x, y, width, height) of `source`;
// parts outside the source are black. Null for a null source or an empty
// rectangle.
Picture CopySubImage(const Picture& source, int x, int y, int width, int height);

// Composes every pixel of a 32-bit picture with alpha over white and marks
// it opaque; other pictures are left alone.
void FlattenAlphaOnWhite(Picture& picture);

}  // namespace Screenshot
