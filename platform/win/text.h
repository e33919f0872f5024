#pragma once

// Conversions between program text (std::wstring, one code point per
// element), UTF-8 (logs, settings, file-system paths) and UTF-16 (formats
// that store it). None of them throws: input that is not valid in its
// encoding becomes U+FFFD, one replacement per maximal invalid sequence.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr wchar_t kReplacementCharacter = 0xFFFD;

// True for a value that names a Unicode scalar (not a surrogate, not past U+10FFFF).
constexpr bool IsScalarValue(std::uint32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

// Appends one code point as UTF-8; a value that is no scalar becomes U+FFFD.
void AppendUtf8(std::string& out, std::uint32_t codePoint);

std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view text);

std::wstring Utf16ToWide(std::u16string_view utf16);
std::u16string WideToUtf16(std::wstring_view text);

// UTF-16 as bytes, little-endian (the order of every format the program
// reads); a trailing odd byte is invalid and becomes U+FFFD.
std::wstring Utf16LeBytesToWide(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> WideToUtf16LeBytes(std::wstring_view text);

// Paths are UTF-8 bytes on this system; bytes that are not UTF-8 become U+FFFD.
std::filesystem::path WideToPath(std::wstring_view text);
std::wstring PathToWide(const std::filesystem::path& path);

// ASCII-only case folding, for comparing keys, switches and extensions.
std::wstring AsciiLower(std::wstring_view text);
bool EqualsIgnoreAsciiCase(std::wstring_view a, std::wstring_view b);

}  // namespace platform
