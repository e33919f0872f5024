/*
 * Pins the text conversions between UTF-8, UTF-16 and wide strings by comparing exact code units,
 * bytes and paths. A wide character holds a whole code point here, so a UTF-16 surrogate pair
 * becomes one wide character and back. Malformed input is expected to turn into U+FFFD without
 * ending the conversion, so the tables mostly settle how many replacements a bad sequence yields.
 * The valid samples also go back the other way and must return unchanged.
 */
#include "platform/win/text.h"

#include <gtest/gtest.h>

namespace {

using platform::Utf8ToWide;
using platform::WideToUtf8;

struct Utf8Case {
    const char* name;
    std::string bytes;
    std::wstring text;
};

TEST(TextTest, Utf8DecodesAndReplacesInvalidSequences) {
    // A cut-off but so far valid prefix gives one U+FFFD: E2 82 at the end is one replacement.
    // Bytes that can't begin a valid sequence are replaced one by one: E0 must be followed by A0
    // to BF, so E0 80 AF gives three. The NUL case passes its length 3, because a plain literal
    // would stop after the first letter.
    const Utf8Case cases[] = {
        {"ascii", "shot.png", L"shot.png"},
        {"two three four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", L"\u00E9\u20AC\U0001F600"},
        {"lone continuation", "a\x80z", L"a\uFFFDz"},
        {"overlong slash", "\xC0\xAF", L"\uFFFD\uFFFD"},
        {"overlong three byte", "\xE0\x80\xAF", L"\uFFFD\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"truncated at end", "ab\xE2\x82", L"ab\uFFFD"},
        {"truncated before ascii", "\xF0\x9F\x98z", L"\uFFFDz"},
        {"invalid lead", "\xFF\xFE", L"\uFFFD\uFFFD"},
        {"embedded nul", std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
    };
    for (const Utf8Case& c : cases) {
        EXPECT_EQ(Utf8ToWide(c.bytes), c.text) << c.name;
    }
}

TEST(TextTest, Utf8EncodesScalarsAndReplacesTheRest) {
    EXPECT_EQ(WideToUtf8(L"\u00E9\u20AC\U0001F600"), "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    // Neither a surrogate nor a value above U+10FFFF is a scalar, so each becomes EF BF BD, while
    // the x after them still comes through.
    const std::wstring invalid{static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000), L'x'};
    EXPECT_EQ(WideToUtf8(invalid), "\xEF\xBF\xBD\xEF\xBF\xBDx");
    const std::wstring sample = L"Caf\u00E9 \U0001F4F7 \u65E5\u672C";
    EXPECT_EQ(Utf8ToWide(WideToUtf8(sample)), sample);
}

TEST(TextTest, Utf16PairsSurrogatesAndReplacesLoneOnes) {
    const std::wstring text = L"a\U0001F600\u00E9";
    const std::u16string utf16 = platform::WideToUtf16(text);
    // U+1F600 less 0x10000 is 0xF600. Its upper ten bits, 0x3D, are added to D800 and its lower
    // ten, 0x200, to DC00.
    EXPECT_EQ(utf16, (std::u16string{u'a', char16_t(0xD83D), char16_t(0xDE00), char16_t(0xE9)}));
    EXPECT_EQ(platform::Utf16ToWide(utf16), text);

    const std::u16string lone{char16_t(0xDE00), u'x', char16_t(0xD83D)};
    EXPECT_EQ(platform::Utf16ToWide(lone), L"\uFFFDx\uFFFD");
    // Low before high is no pair, so the two units are replaced separately.
    const std::u16string reversed{char16_t(0xDE00), char16_t(0xD83D)};
    EXPECT_EQ(platform::Utf16ToWide(reversed), L"\uFFFD\uFFFD");
}

TEST(TextTest, Utf16BytesAreLittleEndian) {
    const std::vector<std::uint8_t> bytes = platform::WideToUtf16LeBytes(L"A\U0001F600");
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x41, 0x00, 0x3D, 0xD8, 0x00, 0xDE}));
    EXPECT_EQ(platform::Utf16LeBytesToWide(bytes), L"A\U0001F600");
    // The third byte has no partner, so it becomes U+FFFD rather than B.
    const std::vector<std::uint8_t> odd{0x41, 0x00, 0x42};
    EXPECT_EQ(platform::Utf16LeBytesToWide(odd), L"A\uFFFD");
    EXPECT_EQ(platform::Utf16LeBytesToWide({}), L"");
}

TEST(TextTest, PathsRoundTripThroughUtf8) {
    const std::wstring name = L"/tmp/Bildschirmfoto \u00FC\U0001F600.png";
    const std::filesystem::path path = platform::WideToPath(name);
    EXPECT_EQ(path.native(), "/tmp/Bildschirmfoto \xC3\xBC\xF0\x9F\x98\x80.png");
    EXPECT_EQ(platform::PathToWide(path), name);
    // A file name that isn't UTF-8 can still be shown, but its FF byte is lost and the wide name
    // no longer leads back to the file.
    EXPECT_EQ(platform::PathToWide(std::filesystem::path("bad\xFFname")), L"bad\uFFFDname");
}

TEST(TextTest, AsciiCaseFoldingLeavesOtherLettersAlone) {
    EXPECT_EQ(platform::AsciiLower(L"SHOT.PNG \u00C9"), L"shot.png \u00C9");
    EXPECT_TRUE(platform::EqualsIgnoreAsciiCase(L"Software\\Pictrix", L"SOFTWARE\\pictrix"));
    EXPECT_FALSE(platform::EqualsIgnoreAsciiCase(L"abc", L"abcd"));
}

}  // namespace

namespace {

// The edges of the surrogate range and of the planes, both ways.
TEST(TextTest, Utf16AtTheSurrogateAndPlaneEdges) {
    struct Case {
        std::uint32_t codePoint;
        std::u16string utf16;  // empty: not a scalar, written as U+FFFD
    };
    const Case cases[] = {
        {0xD7FF, {char16_t(0xD7FF)}},
        {0xD800, {}},
        {0xDBFF, {}},
        {0xDC00, {}},
        {0xDFFF, {}},
        {0xE000, {char16_t(0xE000)}},
        {0xFFFF, {char16_t(0xFFFF)}},
        {0x10000, {char16_t(0xD800), char16_t(0xDC00)}},
        {0x10FFFF, {char16_t(0xDBFF), char16_t(0xDFFF)}},
        {0x110000, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.codePoint);
        const std::wstring text{static_cast<wchar_t>(c.codePoint)};
        const std::u16string expected = c.utf16.empty() ? std::u16string{char16_t(0xFFFD)} : c.utf16;
        EXPECT_EQ(platform::WideToUtf16(text), expected);
        // A replaced value can't be recovered from U+FFFD, so the way back is tried for scalars
        // alone.
        if (!c.utf16.empty()) {
            EXPECT_EQ(platform::Utf16ToWide(c.utf16), text);
        }
    }
    // A lone unit at either end of the surrogate range reads as U+FFFD.
    for (const char16_t unit : {char16_t(0xD800), char16_t(0xDBFF), char16_t(0xDC00), char16_t(0xDFFF)})
        EXPECT_EQ(platform::Utf16ToWide(std::u16string{u'a', unit, u'b'}), L"a\uFFFDb");
}

}  // namespace
