/*
 * Writes rectangles as text and reads them back. Reading splits at ';' into records, each record
 * at '_' into parts, and each part goes through a strict integer parser; a failure at any level
 * comes back as an empty optional, which drops just that record.
 */
#include "capture/window_list_text.h"

#include <array>
#include <charconv>
#include <optional>

namespace Screenshot {
namespace {

// An optional sign, then decimal digits only, within 32 bits.
std::optional<std::int32_t> ParseStrictInt(std::string_view text) {
    const bool signed_ = !text.empty() && (text.front() == '+' || text.front() == '-');
    const std::string_view digits = signed_ ? text.substr(1) : text;
    if (digits.empty()) return std::nullopt;
    // Checking the characters here also refuses "+-5", which from_chars would accept once the plus
    // is gone.
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    // from_chars takes a leading '-' but not a '+'.
    if (text.front() == '+') text.remove_prefix(1);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Catches values beyond 32 bits, such as 2147483648.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<ScreenRectangle> ParseRecord(std::string_view record) {
    std::array<std::int32_t, 4> values{};
    std::size_t count = 0;
    while (true) {
        const std::size_t separator = record.find('_');
        // Tested before the part is stored, so a fifth part can't write past the array; "1_2_3_4_"
        // also ends here, because its last '_' opens another, empty part.
        if (count == values.size()) return std::nullopt;  // more than four parts
        const auto value = ParseStrictInt(record.substr(0, separator));
        if (!value) return std::nullopt;
        values[count++] = *value;
        if (separator == std::string_view::npos) break;
        record.remove_prefix(separator + 1);
    }
    if (count != values.size()) return std::nullopt;
    return ScreenRectangle(values[0], values[1], values[2], values[3]);
}

}  // namespace

std::string SerializeWindowList(const std::vector<ScreenRectangle>& list) {
    std::string text;
    for (const auto& rect : list) {
        // std::to_string is locale-independent: no grouping, '-' for negatives.
        text += std::to_string(rect.GetX()) + '_' + std::to_string(rect.GetY()) + '_' +
                std::to_string(rect.GetWidth()) + '_' + std::to_string(rect.GetHeight()) + ';';
    }
    return text;
}

std::vector<ScreenRectangle> ParseWindowList(std::string_view text) {
    std::vector<ScreenRectangle> list;
    while (!text.empty()) {
        const std::size_t end = text.find(';');
        // An empty record, as in ";;", fails to parse and adds nothing.
        if (const auto rect = ParseRecord(text.substr(0, end))) list.push_back(*rect);
        // A last record without its ';' has already been read by now, so "1_2_3_4" alone yields
        // one rectangle.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return list;
}

}  // namespace Screenshot
