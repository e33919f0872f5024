/*
 * Turns encoded bytes into a cairo surface with its format and properties, and turns that surface
 * back into PNG or JPEG bytes. Loading from a file opens a stream and joins the stream path: read,
 * detect, decode, then Adopt, which fills the members. A failure before Adopt leaves surface_
 * null, and that null is what IsEmpty tests before pixels are used. Both Save methods go through
 * EncodeSurface and write only after it has succeeded. Failures are kept in lastStatus_ until
 * GetLastStatus reads them.
 */
#include "platform/imaging/gdiplus_image.h"

#include "platform/imaging/image_decoder.h"
#include "platform/imaging/image_limits.h"
#include "platform/imaging/jpeg_encoder.h"
#include "platform/imaging/png_encoder.h"
#include "platform/imaging/rotate_flip.h"
#include "platform/win/text.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace Gdiplus {
namespace {

// Alpha decides first, so a 32-bit BMP that has alpha becomes ARGB. Only a 32-bit BMP without
// alpha keeps 32bppRGB; a greyscale or palette picture without alpha reports 24bppRGB whatever its
// depth in the file.
PixelFormat FormatOf(const platform::DecodedImage& decoded) {
    if (decoded.hasAlpha) return PixelFormat32bppARGB;
    if (decoded.format == platform::ImageFileFormat::Bmp && decoded.bitsPerPixel == 32) return PixelFormat32bppRGB;
    return PixelFormat24bppRGB;
}

GUID RawFormatOf(platform::ImageFileFormat format) {
    switch (format) {
    case platform::ImageFileFormat::Png: return ImageFormatPNG;
    case platform::ImageFileFormat::Jpeg: return ImageFormatJPEG;
    case platform::ImageFileFormat::Bmp: return ImageFormatBMP;
    case platform::ImageFileFormat::Unknown: break;
    }
    return GUID{};
}

// An empty optional means a malformed quality entry, which EncodeSurface reports as
// InvalidParameter; a missing list or a list without a quality entry gives the default instead.
// The first quality entry decides and later ones are not looked at.
std::optional<int> JpegQuality(const EncoderParameters* parameters) {
    if (!parameters) return platform::kDefaultJpegQuality;
    for (UINT i = 0; i < parameters->Count; ++i) {
        const EncoderParameter& p = parameters->Parameter[i];
        if (!(p.Guid == EncoderQuality)) continue;
        if (p.Type != EncoderParameterValueTypeLong || p.NumberOfValues < 1 || !p.Value) return std::nullopt;
        const ULONG quality = *static_cast<const ULONG*>(p.Value);
        // The value is unsigned, so this one test covers the whole range: 100 passes, 101 fails,
        // and a caller's -1 arrives as a huge number and fails too.
        if (quality > 100) return std::nullopt;
        return static_cast<int>(quality);
    }
    return platform::kDefaultJpegQuality;
}

// A format without alpha is stored as RGB, whatever surface holds it.
platform::SurfacePtr OpaqueCopy(cairo_surface_t* surface) {
    platform::SurfacePtr copy = platform::CreateImageSurface(cairo_image_surface_get_width(surface),
                                                             cairo_image_surface_get_height(surface), CAIRO_FORMAT_RGB24);
    if (!copy) return {};
    platform::ContextPtr cr(cairo_create(copy.get()));
    // Black goes down first and the picture over it. With premultiplied pixels this keeps the
    // stored colour and drops the alpha: half-transparent white, 0x80808080, becomes the grey
    // 0x808080.
    cairo_set_source_rgb(cr.get(), 0, 0, 0);
    cairo_paint(cr.get());
    cairo_set_source_surface(cr.get(), surface, 0, 0);
    cairo_paint(cr.get());
    // Cairo may hold back drawing, so it must be flushed before the pixels are read directly.
    cairo_surface_flush(copy.get());
    return copy;
}

}  // namespace

// Replaces out only on success; on any failure the caller's vector is untouched. Parameters are
// looked at for JPEG alone, so a bad quality entry does not stop a PNG.
Status EncodeSurface(cairo_surface_t* surface, PixelFormat format, const CLSID* encoder,
                     const EncoderParameters* parameters, std::vector<std::uint8_t>& out) {
    if (!surface || !encoder) return InvalidParameter;
    std::optional<std::vector<std::uint8_t>> bytes;
    if (*encoder == EncoderClsidJPEG) {
        const auto quality = JpegQuality(parameters);
        if (!quality) return InvalidParameter;
        bytes = platform::EncodeJpeg(surface, *quality);
    } else if (*encoder == EncoderClsidPNG) {
        platform::SurfacePtr opaque;
        // A format without alpha can still sit in an ARGB32 surface, and encoding that directly
        // would carry its alpha into the PNG. Other surfaces are encoded as they are, without a
        // copy.
        if (!IsAlphaPixelFormat(format) && cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32) {
            opaque = OpaqueCopy(surface);
            if (!opaque) return OutOfMemory;
        }
        bytes = platform::EncodePng(opaque ? opaque.get() : surface);
    } else {
        return FileNotFound;  // no such encoder
    }
    if (!bytes) return Win32Error;
    out = std::move(*bytes);
    return Ok;
}

Image::Image(IStream* stream, BOOL) { Load(stream); }

Image::Image(const WCHAR* filename, BOOL) { LoadFile(filename); }

void Image::LoadFile(const WCHAR* filename) {
    platform::ComPtr<IStream> stream;
    const HRESULT result = SHCreateStreamOnFileW(filename, STGM_READ | STGM_SHARE_DENY_NONE, stream.Receive());
    if (FAILED(result)) {
        // A missing file is told apart from the rest; any other failure to open counts as
        // AccessDenied.
        SetStatus(result == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) ? FileNotFound : AccessDenied);
        return;
    }
    Load(stream.Get());
}

// Returns an object even when loading failed, so the caller must ask GetLastStatus rather than
// test for null, and must delete the result.
Image* Image::FromStream(IStream* stream, BOOL useEmbeddedColorManagement) {
    return new Image(stream, useEmbeddedColorManagement);
}

Image* Image::FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement) {
    return new Image(filename, useEmbeddedColorManagement);
}

Image::~Image() = default;

void Image::Load(IStream* stream) {
    if (!stream) {
        SetStatus(InvalidParameter);
        return;
    }
    std::vector<std::uint8_t> bytes;
    if (!platform::ReadRestOfStream(stream, bytes)) {
        SetStatus(Win32Error);
        return;
    }
    // Detection comes before decoding so that the two failures stay distinct: UnknownImageFormat
    // for bytes of no known format, GenericError for a known format that does not decode.
    if (platform::DetectImageFormat(bytes) == platform::ImageFileFormat::Unknown) {
        SetStatus(UnknownImageFormat);
        return;
    }
    auto decoded = platform::DecodeImage(bytes);
    if (!decoded) {
        SetStatus(GenericError);
        return;
    }
    Adopt(std::move(*decoded));
}

// The format is worked out before the surface and properties are moved out of decoded. Setting
// surface_ is what makes the image count as non-empty.
void Image::Adopt(platform::DecodedImage decoded) {
    format_ = FormatOf(decoded);
    rawFormat_ = RawFormatOf(decoded.format);
    properties_ = std::move(decoded.properties);
    surface_ = std::move(decoded.surface);
}

Status Image::SetStatus(Status status) const {
    // Success does not clear an earlier failure: after a failed call and then a good one,
    // GetLastStatus still tells of the failure.
    if (status != Ok) lastStatus_ = status;
    return status;
}

Status Image::GetLastStatus() const {
    const Status status = lastStatus_;
    lastStatus_ = Ok;
    return status;
}

UINT Image::GetWidth() {
    // The comma records the status and then yields 0, so a caller sees 0 both as the size and as
    // the sign of failure.
    if (IsEmpty()) return SetStatus(InvalidParameter), 0;
    return static_cast<UINT>(cairo_image_surface_get_width(surface_.get()));
}

UINT Image::GetHeight() {
    if (IsEmpty()) return SetStatus(InvalidParameter), 0;
    return static_cast<UINT>(cairo_image_surface_get_height(surface_.get()));
}

PixelFormat Image::GetPixelFormat() {
    if (IsEmpty()) return SetStatus(InvalidParameter), PixelFormatUndefined;
    return format_;
}

Status Image::GetRawFormat(GUID* format) {
    if (!format || IsEmpty()) return SetStatus(InvalidParameter);
    *format = rawFormat_;
    return Ok;
}

UINT Image::GetPropertyItemSize(PROPID id) {
    for (const auto& property : properties_) {
        // Record and value are counted as one block: a 2-byte value gives sizeof(PropertyItem) +
        // 2.
        if (property.id == id) return static_cast<UINT>(sizeof(PropertyItem) + property.value.size());
    }
    SetStatus(PropertyNotFound);
    return 0;
}

Status Image::GetPropertyItem(PROPID id, UINT size, PropertyItem* buffer) {
    if (!buffer) return SetStatus(InvalidParameter);
    for (const auto& property : properties_) {
        if (property.id != id) continue;
        // The size must match exactly; a larger buffer is refused as well. Removing or changing a
        // property between the two calls can therefore make the size stale.
        if (size != sizeof(PropertyItem) + property.value.size()) return SetStatus(InvalidParameter);
        // The value goes right behind the record in the caller's buffer, and buffer->value points
        // there. A byte copy of the buffer would still point into the first one.
        auto* value = reinterpret_cast<BYTE*>(buffer + 1);
        std::memcpy(value, property.value.data(), property.value.size());
        buffer->id = property.id;
        buffer->length = static_cast<ULONG>(property.value.size());
        buffer->type = property.type;
        buffer->value = value;
        return Ok;
    }
    return SetStatus(PropertyNotFound);
}

Status Image::RemovePropertyItem(PROPID id) {
    const auto found = std::find_if(properties_.begin(), properties_.end(),
                                    [id](const platform::ImageProperty& p) { return p.id == id; });
    if (found == properties_.end()) return SetStatus(PropertyNotFound);
    properties_.erase(found);
    return Ok;
}

Status Image::RotateFlip(RotateFlipType type) {
    if (IsEmpty()) return SetStatus(InvalidParameter);
    if (type < RotateNoneFlipNone || type > Rotate270FlipX) return SetStatus(InvalidParameter);
    // The low two bits count quarter turns and values from RotateNoneFlipX (4) on add a horizontal
    // flip. Rotate90FlipX is 5: 5 & 3 gives one quarter turn, and 5 >= 4 gives the flip.
    const platform::RotateFlip turn{static_cast<int>(type) & 3, type >= RotateNoneFlipX};
    if (turn.IsIdentity()) return Ok;
    platform::SurfacePtr turned = platform::RotateFlipSurface(surface_.get(), turn);
    if (!turned) return SetStatus(OutOfMemory);
    // The old surface is given up only once the turned one exists, so a failure leaves the picture
    // as it was. A pointer taken from PixelSurface before the turn must not be used after it. The
    // properties, orientation included, stay unchanged.
    surface_ = std::move(turned);
    return Ok;
}

Status Image::Save(IStream* stream, const CLSID* encoder, const EncoderParameters* parameters) {
    if (!stream || IsEmpty()) return SetStatus(InvalidParameter);
    std::vector<std::uint8_t> bytes;
    const Status encoded = EncodeSurface(surface_.get(), format_, encoder, parameters, bytes);
    if (encoded != Ok) return SetStatus(encoded);
    ULONG written = 0;
    const HRESULT result = stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
    // A stream may accept fewer bytes than asked and still report success, so the count is
    // compared too.
    if (FAILED(result) || written != bytes.size()) return SetStatus(Win32Error);
    return Ok;
}

Status Image::Save(const WCHAR* filename, const CLSID* encoder, const EncoderParameters* parameters) {
    if (!filename || IsEmpty()) return SetStatus(InvalidParameter);
    // Encoded in full first, so a failed encoding leaves an existing file alone.
    std::vector<std::uint8_t> bytes;
    const Status encoded = EncodeSurface(surface_.get(), format_, encoder, parameters, bytes);
    if (encoded != Ok) return SetStatus(encoded);
    std::ofstream out(platform::WideToPath(filename), std::ios::binary | std::ios::trunc);
    if (!out) return SetStatus(AccessDenied);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing writes out what is still buffered, so a full disk may show only here; the state is
    // tested after it for that reason.
    out.close();
    if (!out) return SetStatus(Win32Error);
    return Ok;
}

}  // namespace Gdiplus
