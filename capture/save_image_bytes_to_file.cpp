/*
 * Writes encoded image bytes to a file, choosing the format by the file name alone. Most names get
 * the bytes unchanged; a JPEG name sends them through decoding, flattening and re-encoding in
 * memory first, so a failed conversion ends before the target file is touched.
 */
#include "capture/save_image_bytes_to_file.h"

#include "capture/picture.h"
#include "capture/png_output.h"
#include "platform/imaging/jpeg_encoder.h"
#include "platform/win/atomic_file.h"
#include "platform/win/text.h"

#include <cwctype>
#include <optional>
#include <vector>

namespace Screenshot {
namespace {

// Keeps the dot in the result. A dot before the last separator belongs to a folder:
// `C:\shots.v2\image` has no extension, while `C:\shots.v2\image.jpg` gives `.jpg`.
std::wstring ExtensionOf(const std::wstring& path) {
    const std::size_t nameStart = path.find_last_of(L"/\\");
    const std::size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos) return {};
    if (nameStart != std::wstring::npos && dot < nameStart) return {};
    return path.substr(dot);
}

std::wstring UpperCase(std::wstring text) {
    for (auto& c : text) c = static_cast<wchar_t>(std::towupper(static_cast<std::wint_t>(c)));
    return text;
}

bool WriteFileReplacing(const std::wstring& path, std::span<const std::uint8_t> bytes) {
    return platform::WriteFileAtomically(platform::WideToPath(path), bytes).ok;
}

// JPEG has no transparency: what was see-through becomes white, as it
// looks in the editor, rather than whatever colour the pixels carried.
std::optional<std::vector<std::uint8_t>> ConvertToJpeg(std::span<const std::uint8_t> bytes) {
    Picture picture;
    if (!LoadImageFromBytes(bytes, picture)) return std::nullopt;
    FlattenAlphaOnWhite(picture);
    return platform::EncodeJpeg(picture.Surface());
}

}  // namespace

bool IsJpegFileName(const std::wstring& path) {
    const std::wstring extension = UpperCase(ExtensionOf(path));
    return extension == L".JPG" || extension == L".JPEG";
}

bool SaveImageBytesToFile(const std::wstring& path, std::span<const std::uint8_t> bytes) {
    if (path.empty() || bytes.empty()) return false;
    // The bytes aren't decoded on this path, so their content is neither checked nor matched
    // against the extension.
    if (!IsJpegFileName(path)) return WriteFileReplacing(path, bytes);
    const auto jpeg = ConvertToJpeg(bytes);
    if (!jpeg || jpeg->empty()) return false;
    return WriteFileReplacing(path, *jpeg);
}

}  // namespace Screenshot
