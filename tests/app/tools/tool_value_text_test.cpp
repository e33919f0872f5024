/*
 * Pins down how tool values are written as text and which texts are read back. Writers and readers
 * are checked apart, mostly by tables of a value and its text. A reader's result tells a refused
 * text from a parsed zero or false.
 */
#include "app/tools/tool_value_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using CairoEditor::Color;

TEST(ToolValueTextTest, ValuesAreFormattedAsTheSettingsKeepThem) {
    EXPECT_EQ(FormatBoolText(true), "1");
    EXPECT_EQ(FormatBoolText(false), "0");
    EXPECT_EQ(FormatIntText(-12), "-12");
    // 0.1 has no exact binary form and is written with 17 significant digits, enough to read the
    // same double back.
    const struct {
        double value;
        const char* text;
    } doubles[] = {
        {10.5, "10.5"},
        {32.0, "32"},
        {0.1, "0.10000000000000001"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
    };
    for (const auto& c : doubles) EXPECT_EQ(FormatDoubleText(c.value), c.text) << c.text;
    // Red is the lowest byte, then green, then blue, and alpha is dropped: 228 + 60 * 256 + 49 *
    // 65536 = 3226852. For 0.999 the product with 255 is 254.745, which gives 254.
    const struct {
        Color color;
        const char* text;
    } colors[] = {
        {Color(1, 0, 0, 0.3), "255"},
        // Truncated, not rounded.
        {Color(0.999, 0, 0, 1), "254"},
        {Color(0, 1, 0, 1), "65280"},
        {Color(0, 0, 1, 1), "16711680"},
        {Color(228 / 255.0, 60 / 255.0, 49 / 255.0, 1), "3226852"},
        // Out of range and non-finite components stay within a byte.
        {Color(std::numeric_limits<double>::quiet_NaN(), 0, 0, 1), "0"},
        {Color(1e300, 0, 0, 1), "0"},
    };
    for (const auto& c : colors) EXPECT_EQ(FormatColorText(c.color), c.text) << c.text;
}

TEST(ToolValueTextTest, ReadersTakeOnlyWholeValuesOfTheirKind) {
    EXPECT_EQ(ParseUnsignedText("3226852"), 3226852u);
    EXPECT_EQ(ParseUnsignedText("4294967295"), 4294967295u);
    // 4294967296 is one more than the largest 32-bit value, accepted just above.
    for (const char* bad : {"", "-1", "+1", "12a", " 1", "4294967296", "0x10"})
        EXPECT_FALSE(ParseUnsignedText(bad)) << bad;

    EXPECT_EQ(ParseIntText("-5"), -5);
    EXPECT_EQ(ParseIntText("+7"), 7);
    EXPECT_EQ(ParseIntText("007"), 7);
    for (const char* bad : {"", "+", "-", "+-1", "abc", "1.5", "99999999999"}) EXPECT_FALSE(ParseIntText(bad)) << bad;

    EXPECT_EQ(ParseBoolText("1"), true);
    EXPECT_EQ(ParseBoolText("0001"), true);
    // This is a parsed false, not a refusal: the refused texts below give a result that holds no
    // value.
    EXPECT_EQ(ParseBoolText("-0"), false);
    EXPECT_EQ(ParseBoolText("+1"), true);
    for (const char* bad : {"2", "-1", "true", ""}) EXPECT_FALSE(ParseBoolText(bad)) << bad;

    EXPECT_EQ(ParseDoubleText("10.5"), 10.5);
    EXPECT_EQ(ParseDoubleText("32"), 32.0);
    EXPECT_EQ(ParseDoubleText("+1e1"), 10.0);
    EXPECT_EQ(ParseDoubleText("0.10000000000000001"), 0.1);
    // 1e999 overflows a double. The words inf and nan are refused although the writer produces
    // them.
    for (const char* bad : {"", "10,5", "abc", "inf", "nan", "1e999", "+-1", "1.5x"})
        EXPECT_FALSE(ParseDoubleText(bad)) << bad;
}

TEST(ToolValueTextTest, ColorsPackWithTheirAlpha) {
    // 0.8 * 255 = 204 = 0xCC goes into the top byte, and black leaves the lower three at zero.
    EXPECT_EQ(PackColorWithAlpha(Color(0, 0, 0, 0.8)), 0xCC000000u);
}

}  // namespace
