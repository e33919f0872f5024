#pragma once

// What a decoder makes of an image file: the pixels as a premultiplied
// ARGB32 cairo surface, what the file held, and the metadata properties
// that callers ask for by their EXIF tag.

#include "platform/imaging/cairo_holders.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

enum class ImageFileFormat { Unknown, Png, Jpeg, Bmp };

// One metadata property in the shape GDI+ hands it out: tag, TIFF type and
// the value bytes, SHORT and LONG values in native byte order.
struct ImageProperty {
    std::uint32_t id = 0;
    std::uint16_t type = 0;
    std::uint32_t count = 0;
    std::vector<std::uint8_t> value;
};

inline constexpr std::uint32_t kExifOrientationTag = 0x0112;
inline constexpr std::uint16_t kTiffTypeShort = 3;
inline constexpr std::uint16_t kTiffTypeLong = 4;

struct DecodedImage {
    SurfacePtr surface;  // ARGB32, premultiplied; never empty in a decoder's result
    ImageFileFormat format = ImageFileFormat::Unknown;
    int bitsPerPixel = 32;  // of the file's pixels
    bool hasAlpha = false;  // the file carries transparency
    std::vector<ImageProperty> properties;

    int Width() const { return surface ? cairo_image_surface_get_width(surface.get()) : 0; }
    int Height() const { return surface ? cairo_image_surface_get_height(surface.get()) : 0; }
    const ImageProperty* FindProperty(std::uint32_t id) const {
        for (const auto& property : properties) {
            if (property.id == id) return &property;
        }
        return nullptr;
    }
};

}  // namespace platform
