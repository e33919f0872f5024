// Links: platform
// UTF-8 and UTF-16 conversions: decoding never fails, and what decoding
// gives encodes and decodes to itself.
#include "platform/win/text.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::wstring fromUtf8 = platform::Utf8ToWide(fuzzing::Text(data, size));
    fuzzing::Require(platform::Utf8ToWide(platform::WideToUtf8(fromUtf8)) == fromUtf8);
    const std::wstring fromUtf16 = platform::Utf16LeBytesToWide(fuzzing::Bytes(data, size));
    fuzzing::Require(platform::Utf16LeBytesToWide(platform::WideToUtf16LeBytes(fromUtf16)) == fromUtf16);
    fuzzing::Require(platform::Utf16ToWide(platform::WideToUtf16(fromUtf16)) == fromUtf16);
    // Raw 32-bit values, surrogates and values past U+10FFFF included.
    std::wstring raw;
    for (std::size_t at = 0; at + 4 <= size; at += 4)
        raw.push_back(static_cast<wchar_t>(data[at] | data[at + 1] << 8 | data[at + 2] << 16 | (data[at + 3] & 0x7F) << 24));
    const std::wstring cleaned = platform::Utf8ToWide(platform::WideToUtf8(raw));
    fuzzing::Require(platform::Utf16ToWide(platform::WideToUtf16(raw)) == cleaned);
    static_cast<void>(platform::WideToPath(fromUtf8));
    return 0;
}
