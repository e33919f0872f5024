#pragma once

// The one writer of saved pictures: PNG bytes go to the file as they are,
// or as JPEG when the file name ends in ".jpg" or ".jpeg" in any case.

#include <cstdint>
#include <span>
#include <string>

namespace Screenshot {

// True when the name's extension (from the last "." of the file name on)
// is ".jpg" or ".jpeg", case-insensitively.
bool IsJpegFileName(const std::wstring& path);

// Replaces the target through the layer's atomic writer, so a failed save
// never leaves a truncated picture behind. JPEG output is composed onto white first, so
// transparent parts come out white. False on any failure, for empty bytes
// and for bytes that are not a picture (JPEG only).
[[nodiscard]] bool SaveImageBytesToFile(const std::wstring& path, std::span<const std::uint8_t> bytes);

}  // namespace Screenshot
