#pragma once

// Gdiplus::Image: a decoded picture (PNG, JPEG or BMP) with its pixel
// format and EXIF orientation property, that can be turned, saved as PNG or
// JPEG and drawn through Gdiplus::Graphics. Pixels live in a cairo image
// surface (premultiplied ARGB32, or RGB24 for formats without alpha).
// Failed calls record their status for GetLastStatus, as GDI+ does.

#include "platform/imaging/cairo_holders.h"
#include "platform/imaging/decoded_image.h"
#include "platform/imaging/gdiplus_codecs.h"
#include "platform/imaging/gdiplus_types.h"
#include "platform/imaging/stream.h"

#include <vector>

namespace Gdiplus {

class Image {
public:
    // Decodes what the stream holds from its current position on; a failure
    // leaves an empty image whose GetLastStatus tells why.
    explicit Image(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);
    explicit Image(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    static Image* FromStream(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);
    static Image* FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    virtual ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // The status of the last failed call, then Ok again.
    Status GetLastStatus() const;

    UINT GetWidth();
    UINT GetHeight();
    PixelFormat GetPixelFormat();
    Status GetRawFormat(GUID* format);

    // Size in bytes of the property record with its value; 0 when absent.
    UINT GetPropertyItemSize(PROPID id);
    // Fills buffer (of GetPropertyItemSize bytes): the record, then the value it points to.
    Status GetPropertyItem(PROPID id, UINT size, PropertyItem* buffer);
    Status RemovePropertyItem(PROPID id);

    Status RotateFlip(RotateFlipType type);

    // Encodes with the PNG or JPEG encoder (EncoderQuality 0 to 100 for
    // JPEG; 75 without parameters) and writes at the stream's position.
    Status Save(IStream* stream, const CLSID* encoder, const EncoderParameters* parameters = nullptr);
    Status Save(const WCHAR* filename, const CLSID* encoder, const EncoderParameters* parameters = nullptr);

    // The pixels, for the layer's own drawing; null for an empty image.
    cairo_surface_t* PixelSurface() const { return surface_.get(); }

protected:
    Image() = default;
    Status SetStatus(Status status) const;
    void Load(IStream* stream);
    void LoadFile(const WCHAR* filename);
    void Adopt(platform::DecodedImage decoded);
    bool IsEmpty() const { return !surface_; }

    platform::SurfacePtr surface_;
    PixelFormat format_ = PixelFormatUndefined;
    GUID rawFormat_{};
    std::vector<platform::ImageProperty> properties_;
    mutable Status lastStatus_ = Ok;
};

// Encodes a surface as the image of that pixel format would be saved.
[[nodiscard]] Status EncodeSurface(cairo_surface_t* surface, PixelFormat format, const CLSID* encoder,
                     const EncoderParameters* parameters, std::vector<std::uint8_t>& out);

}  // namespace Gdiplus
