/*
 * Converts text between wide strings, UTF-8 and UTF-16, and compares it without regard to ASCII
 * case. Each direction has one core routine: a UTF-8 decoder that steps through the input, an
 * appender that writes one code point, and a UTF-16 decoder and encoder that work through
 * callbacks, so that code units and raw bytes share the same logic. Bad input is replaced on the
 * way and decoding goes on behind it.
 */
#include "platform/win/text.h"

namespace platform {

namespace {

constexpr std::uint32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The bytes a sequence with this lead byte spans, 0 for a byte that cannot lead.
int SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII, and bytes
    // from 0xF5 up would lead past U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// The allowed range of the second byte, which is where overlong forms,
// surrogates and values past U+10FFFF are ruled out.
bool SecondByteAllowed(unsigned char lead, unsigned char second) {
    // For example, E0 80 would start a value below 0x800, ED A0 would give a surrogate, and F4 90
    // would give U+110000.
    if (lead == 0xE0) return second >= 0xA0 && second <= 0xBF;
    if (lead == 0xED) return second >= 0x80 && second <= 0x9F;
    if (lead == 0xF0) return second >= 0x90 && second <= 0xBF;
    if (lead == 0xF4) return second >= 0x80 && second <= 0x8F;
    return IsContinuation(second);
}

// Decodes one sequence at `at`, advancing past it or past its maximal
// invalid prefix.
std::uint32_t DecodeUtf8(std::string_view utf8, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    const int length = SequenceLength(lead);
    // Advancing before any return guarantees that the caller's loop moves on, even over a byte
    // that cannot lead.
    ++at;
    if (length == 1) return lead;
    if (length == 0) return kReplacement;
    // The mask keeps the lead's payload bits, 0x0F for three bytes. E2 82 AC goes 0x2, 0x82,
    // 0x20AC.
    std::uint32_t value = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if (at >= utf8.size()) return kReplacement;
        const auto next = static_cast<unsigned char>(utf8[at]);
        const bool allowed = i == 1 ? SecondByteAllowed(lead, next) : IsContinuation(next);
        // The offending byte is not consumed, so it gets decoded afresh: E2 41 gives U+FFFD and
        // then "A".
        if (!allowed) return kReplacement;
        value = (value << 6) | (next & 0x3F);
        ++at;
    }
    return value;
}

std::uint32_t ScalarOrReplacement(wchar_t c) {
    const auto value = static_cast<std::uint32_t>(c);
    return IsScalarValue(value) ? value : kReplacement;
}


bool IsHighSurrogate(std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(std::uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Decodes UTF-16 code units handed out one at a time by `unitAt`.
template <typename UnitAt>
std::wstring DecodeUtf16(std::size_t count, UnitAt unitAt) {
    std::wstring out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t unit = unitAt(i);
        // The bound is tested before looking ahead, so unitAt never sees an index past the end.
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. A surrogate without its partner uses
        // up one unit only, and the next is judged on its own.
        if (IsHighSurrogate(unit) && i + 1 < count && IsLowSurrogate(unitAt(i + 1))) {
            const std::uint32_t low = unitAt(++i);
            out += static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            out += kReplacementCharacter;
        } else {
            out += static_cast<wchar_t>(unit);
        }
    }
    return out;
}

// Emits units instead of building a string, so callers choose the storage. A wide character that
// is no scalar is replaced first, which keeps lone surrogates out of the output.
template <typename Emit>
void EncodeUtf16(std::wstring_view text, Emit emit) {
    for (const wchar_t c : text) {
        const std::uint32_t value = ScalarOrReplacement(c);
        if (value < 0x10000) {
            emit(static_cast<char16_t>(value));
            continue;
        }
        // U+1F600 leaves 0xF600: the upper ten bits, 0x3D, give D83D and the lower ten, 0x200,
        // give DE00.
        const std::uint32_t offset = value - 0x10000;
        emit(static_cast<char16_t>(0xD800 + (offset >> 10)));
        emit(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
    }
}

wchar_t AsciiLowerChar(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

}  // namespace

std::wstring Utf8ToWide(std::string_view utf8) {
    std::wstring out;
    // Enough for any input, since each decoded character uses up at least one byte.
    out.reserve(utf8.size());
    std::size_t at = 0;
    while (at < utf8.size()) out += static_cast<wchar_t>(DecodeUtf8(utf8, at));
    return out;
}

std::string WideToUtf8(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (const wchar_t c : text) AppendUtf8(out, static_cast<std::uint32_t>(c));
    return out;
}

std::wstring Utf16ToWide(std::u16string_view utf16) {
    return DecodeUtf16(utf16.size(), [&](std::size_t i) { return static_cast<std::uint32_t>(utf16[i]); });
}

std::u16string WideToUtf16(std::wstring_view text) {
    std::u16string out;
    out.reserve(text.size());
    EncodeUtf16(text, [&](char16_t unit) { out += unit; });
    return out;
}

std::wstring Utf16LeBytesToWide(std::span<const std::uint8_t> bytes) {
    std::wstring out = DecodeUtf16(bytes.size() / 2, [&](std::size_t i) {
        // The low byte comes first: 3D D8 is the unit D83D.
        return static_cast<std::uint32_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    });
    // The halved count above skipped this byte.
    if (bytes.size() % 2 != 0) out += kReplacementCharacter;
    return out;
}

std::vector<std::uint8_t> WideToUtf16LeBytes(std::wstring_view text) {
    std::vector<std::uint8_t> out;
    out.reserve(text.size() * 2);
    EncodeUtf16(text, [&](char16_t unit) {
        out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        out.push_back(static_cast<std::uint8_t>(unit >> 8));
    });
    return out;
}

std::filesystem::path WideToPath(std::wstring_view text) { return std::filesystem::path(WideToUtf8(text)); }

// Replacement loses the original bytes, so a path that is not valid UTF-8 can't be rebuilt from
// the wide text.
std::wstring PathToWide(const std::filesystem::path& path) { return Utf8ToWide(path.native()); }

std::wstring AsciiLower(std::wstring_view text) {
    std::wstring out(text);
    for (wchar_t& c : out) c = AsciiLowerChar(c);
    return out;
}

bool EqualsIgnoreAsciiCase(std::wstring_view a, std::wstring_view b) {
    // Folding maps one character to one character, so texts of different lengths can't match.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLowerChar(a[i]) != AsciiLowerChar(b[i])) return false;
    }
    return true;
}

// Each branch puts the top bits in the lead byte and six bits in each byte after it: U+20AC
// becomes E2 82 AC.
void AppendUtf8(std::string& out, std::uint32_t codePoint) {
    const std::uint32_t c = IsScalarValue(codePoint) ? codePoint : kReplacement;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace platform
