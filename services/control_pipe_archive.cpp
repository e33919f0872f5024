/*
 * Converts text between program wide characters and one element per UTF-16 unit, and checks
 * archive text before the library parses it. HeaderIsSound runs ahead of the archive object;
 * StringLengthFits runs before a string field and puts the stream back, so that the archive reads
 * the same length again.
 */
#include "services/control_pipe_archive.h"

#include "platform/win/text.h"

#include <boost/archive/basic_archive.hpp>

#include <cstdint>
#include <cwctype>

namespace ControlPipe::archive {
namespace {

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// A decimal number of at most nine digits at `at`, which moves past it.
bool ReadSmallNumber(std::wstring_view text, std::size_t& at, std::uint32_t& value) {
    const std::size_t start = at;
    value = 0;
    // Nine digits keep value at or below 999,999,999, so the sum can't overflow 32 bits.
    while (at < text.size() && IsDigit(text[at]) && at - start < 9)
        value = value * 10 + static_cast<std::uint32_t>(text[at++] - L'0');
    // A tenth digit is a failure, not a cut: "1234567890" stops before the 0 and gives false.
    return at > start && (at == text.size() || !IsDigit(text[at]));
}

}  // namespace

std::wstring ToUtf16Units(std::wstring_view text) {
    const std::u16string utf16 = platform::WideToUtf16(text);
    return std::wstring(utf16.begin(), utf16.end());
}

std::wstring FromUtf16Units(std::wstring_view units) {
    std::u16string utf16;
    utf16.reserve(units.size());
    for (const wchar_t unit : units) {
        const auto value = static_cast<std::uint32_t>(unit);
        // A plain cast would keep the low 16 bits of an oversized element and yield an unrelated
        // character.
        utf16.push_back(value > 0xFFFF ? static_cast<char16_t>(platform::kReplacementCharacter)
                                       : static_cast<char16_t>(value));
    }
    return platform::Utf16ToWide(utf16);
}

bool HeaderIsSound(std::wstring_view text) {
    const std::wstring_view signature = L"serialization::archive";
    std::size_t at = 0;
    while (at < text.size() && std::iswspace(static_cast<wint_t>(text[at]))) ++at;
    std::uint32_t length = 0;
    // The number must be the signature's own length, so a sound text begins "22
    // serialization::archive".
    if (!ReadSmallNumber(text, at, length) || length != signature.size()) return false;
    if (at >= text.size() || text[at] != L' ') return false;
    ++at;
    if (text.substr(at, signature.size()) != signature) return false;
    at += signature.size();
    while (at < text.size() && text[at] == L' ') ++at;
    std::uint32_t version = 0;
    if (!ReadSmallNumber(text, at, version)) return false;
    return version <= static_cast<std::uint32_t>(boost::archive::BOOST_ARCHIVE_VERSION());
}

bool StringLengthFits(std::wistream& stream) {
    const std::wistream::pos_type start = stream.tellg();
    if (start == std::wistream::pos_type(-1)) return false;
    std::size_t length = 0;
    stream >> length;
    if (stream.fail()) return false;
    // One separating space comes between the length and the characters.
    std::size_t left = 0;
    // When the length ends the text, tellg would fail on the eof state; left stays 0 and only an
    // empty string fits.
    if (!stream.eof()) {
        const std::wistream::pos_type after = stream.tellg();
        stream.seekg(0, std::ios_base::end);
        const std::wistream::pos_type end = stream.tellg();
        if (after == std::wistream::pos_type(-1) || end == std::wistream::pos_type(-1)) return false;
        const auto tail = static_cast<std::size_t>(end - after);
        // For "5 hello" the length ends at 1 and the text at 7: a tail of 6, less the space,
        // leaves 5.
        left = tail == 0 ? 0 : tail - 1;
    }
    stream.clear();
    stream.seekg(start);
    return length <= left;
}

}  // namespace ControlPipe::archive
