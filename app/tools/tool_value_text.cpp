/*
 * Turns option values into settings text and reads them back without using the locale. The readers
 * go through std::from_chars and accept a text only when the number fills it completely, so
 * trailing characters or an overflow give nothing. Bool texts are read as ints first, and colour
 * texts are built from the same channel bytes as the packed colour.
 */
#include "app/tools/tool_value_text.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace {

// Far beyond any colour component; keeps the integer conversion defined.
constexpr double kChannelLimit = 1e9;

// "12px" stops at 'p' and is refused; a number out of range fails through ec.
bool ParsedWhole(const std::from_chars_result& result, const std::string& text) {
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

}  // namespace

std::string FormatBoolText(bool value) { return std::string(1, static_cast<char>('0' + (value ? 1 : 0))); }

std::string FormatIntText(int value) { return std::to_string(value); }

// Seventeen significant digits are enough for a double to read back as the same value.
std::string FormatDoubleText(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
    // std::to_chars writes no terminator, so the returned pointer marks the end.
    return std::string(buffer, result.ptr);
}

// 0.5 gives 127.5, hence 127; 2.0 gives 510, hence 254. Negative values go through a signed
// integer, because converting them straight to unsigned would be undefined.
std::uint32_t ColorChannelByte(double component) {
    const double scaled = component * 255.0;
    if (!std::isfinite(scaled) || std::fabs(scaled) > kChannelLimit) return 0;
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(scaled)) & 0xFFu;
}

std::uint32_t PackColorWithAlpha(const CairoEditor::Color& value) {
    return ColorChannelByte(value.red) | ColorChannelByte(value.green) << 8 | ColorChannelByte(value.blue) << 16 |
           ColorChannelByte(value.alpha) << 24;
}

std::string FormatColorText(const CairoEditor::Color& value) {
    // Red 1, green 0.5 and blue 0 give 255 + 127 * 256 = 32767.
    return std::to_string(PackColorWithAlpha(value) & 0xFFFFFFu);
}

std::optional<std::uint32_t> ParseUnsignedText(const std::string& text) {
    // from_chars takes no sign for unsigned numbers, so a '-' or '+' fails here.
    std::uint32_t value = 0;
    if (text.empty() || !ParsedWhole(std::from_chars(text.data(), text.data() + text.size(), value), text))
        return std::nullopt;
    return value;
}

std::optional<int> ParseIntText(const std::string& text) {
    // from_chars takes '-' but not '+'.
    const std::size_t start = !text.empty() && text[0] == '+' ? 1 : 0;
    // Without this check "+-5" would lose its plus and read as -5.
    if (start == 1 && text.size() > 1 && text[1] == '-') return std::nullopt;
    const std::string digits = text.substr(start);
    int value = 0;
    if (digits.empty() || !ParsedWhole(std::from_chars(digits.data(), digits.data() + digits.size(), value), digits))
        return std::nullopt;
    return value;
}

std::optional<bool> ParseBoolText(const std::string& text) {
    const std::optional<int> value = ParseIntText(text);
    if (!value || (*value != 0 && *value != 1)) return std::nullopt;
    return *value == 1;
}

std::optional<double> ParseDoubleText(const std::string& text) {
    const std::size_t start = !text.empty() && text[0] == '+' ? 1 : 0;
    const std::string number = text.substr(start);
    double value = 0.0;
    if (number.empty() || number[0] == '+' || (number[0] == '-' && start == 1)) return std::nullopt;
    if (!ParsedWhole(std::from_chars(number.data(), number.data() + number.size(), value), number)) return std::nullopt;
    // std::from_chars also accepts "inf" and "nan", which end here.
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}
