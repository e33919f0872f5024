/*
 * Chooses a decoder by the data's leading signature, not by a file name. DecodeImage passes the
 * same bytes on to the PNG, JPEG or BMP decoder and returns its result unchanged; an unknown
 * signature or a failed decode both end as an empty optional.
 */
#include "platform/imaging/image_decoder.h"

#include "platform/imaging/bmp_decoder.h"
#include "platform/imaging/jpeg_decoder.h"
#include "platform/imaging/png_decoder.h"

namespace platform {

ImageFileFormat DetectImageFormat(std::span<const std::uint8_t> bytes) {
    if (HasPngSignature(bytes)) return ImageFileFormat::Png;
    if (HasJpegSignature(bytes)) return ImageFileFormat::Jpeg;
    if (HasBmpSignature(bytes)) return ImageFileFormat::Bmp;
    return ImageFileFormat::Unknown;
}

std::optional<DecodedImage> DecodeImage(std::span<const std::uint8_t> bytes) {
    switch (DetectImageFormat(bytes)) {
    case ImageFileFormat::Png: return DecodePng(bytes);
    case ImageFileFormat::Jpeg: return DecodeJpeg(bytes);
    case ImageFileFormat::Bmp: return DecodeBmp(bytes);
    case ImageFileFormat::Unknown: break;
    }
    return std::nullopt;
}

}  // namespace platform
