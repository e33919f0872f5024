/*
 * Answers encoder enumeration from one constant table. A caller asks for the record count and byte
 * size, allocates that much, then has the records copied into the block. The pointers inside the
 * copies still lead to static data, so the caller frees only its own block.
 */
#include "platform/imaging/gdiplus_codecs.h"

#include <cstring>
#include <cwchar>

namespace Gdiplus {
namespace {

constexpr BYTE kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr BYTE kPngMask[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr BYTE kJpegSignature[] = {0xFF, 0xD8};
constexpr BYTE kJpegMask[] = {0xFF, 0xFF};

// SigSize is taken from the pattern alone, so each mask must have as many bytes as its pattern.
const ImageCodecInfo kEncoders[] = {
    {EncoderClsidJPEG, ImageFormatJPEG, L"Built-in JPEG Codec", nullptr, L"JPEG", L"*.JPG;*.JPEG;*.JPE;*.JFIF",
     L"image/jpeg", 0x00010007, 1, 1, sizeof kJpegSignature, kJpegSignature, kJpegMask},
    {EncoderClsidPNG, ImageFormatPNG, L"Built-in PNG Codec", nullptr, L"PNG", L"*.PNG", L"image/png", 0x00010007, 1,
     1, sizeof kPngSignature, kPngSignature, kPngMask},
};
constexpr UINT kEncoderCount = sizeof kEncoders / sizeof kEncoders[0];

}  // namespace

Status GetImageEncodersSize(UINT* count, UINT* size) {
    if (!count || !size) return InvalidParameter;
    *count = kEncoderCount;
    *size = sizeof kEncoders;
    return Ok;
}

Status GetImageEncoders(UINT count, UINT size, ImageCodecInfo* encoders) {
    // Both numbers must match the table exactly: a larger block is refused as well as a smaller
    // one.
    if (!encoders || count != kEncoderCount || size != sizeof kEncoders) return InvalidParameter;
    // The texts are static, so the records alone fill the caller's block.
    std::memcpy(static_cast<void*>(encoders), kEncoders, sizeof kEncoders);
    return Ok;
}

}  // namespace Gdiplus
