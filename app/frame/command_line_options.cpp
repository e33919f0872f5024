/*
 * Builds the callbacks that CommandLineParser runs for the frame's options, and does the number
 * and field parsing behind the screenshot geometry. The factories that store a value capture their
 * target by reference, so the target must outlive the parser holding the handler. Nothing is
 * written when a handler is made, only when it runs, and an option given twice therefore writes
 * its target twice.
 */
#include "app/frame/command_line_options.h"

#include "services/option_handlers.h"
#include "services/usage_events.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace {

// An optional sign, then decimal digits and nothing else, within 32 bits.
std::optional<std::int32_t> ParseInt32(const std::wstring& text) {
    std::size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == L'-' || text[at] == L'+')) negative = text[at++] == L'-';
    // Empty text and a lone sign have no digits and are refused here.
    if (at == text.size()) return std::nullopt;
    std::int64_t value = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < L'0' || text[at] > L'9') return std::nullopt;
        // The check after each digit keeps value at 2147483648 or less, so the next multiplication
        // by ten fits easily in 64 bits.
        value = value * 10 + (text[at] - L'0');
        // One past the largest magnitude is already out of range either way.
        if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) return std::nullopt;
    }
    if (negative) value = -value;
    // The loop lets 2147483648 through because its sign matters: with a minus it is the smallest
    // 32-bit integer, without one it is refused here.
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::vector<std::wstring> SplitFields(const std::wstring& text) {
    // Starting with one field means empty text gives one empty field, and "1__2" gives three with
    // the middle one empty.
    std::vector<std::wstring> fields(1);
    for (const wchar_t c : text) {
        if (c == L'_') {
            fields.emplace_back();
            continue;
        }
        fields.back() += c;
    }
    return fields;
}

void Clamp(Screenshot::ImageInfo& info) {
    info.screenLeft = std::clamp(info.screenLeft, -kMaxScreenCoordinate, kMaxScreenCoordinate);
    info.screenTop = std::clamp(info.screenTop, -kMaxScreenCoordinate, kMaxScreenCoordinate);
    info.imageLeft = std::clamp(info.imageLeft, 0, kMaxPictureSide);
    info.imageTop = std::clamp(info.imageTop, 0, kMaxPictureSide);
    info.width = std::clamp(info.width, 0, kMaxPictureSide);
    info.height = std::clamp(info.height, 0, kMaxPictureSide);
}

}  // namespace

void ParseScreenshotInfo(const std::vector<std::wstring>& values, Screenshot::ImageInfo& info) {
    if (values.empty()) return;
    std::wstring text = values.front();
    // The browser writes "!" for a minus, so that negative coordinates don't look like options.
    std::replace(text.begin(), text.end(), L'!', L'-');
    const std::vector<std::wstring> fields = SplitFields(text);
    // For example "!8_0_10_20_300_200" gives screenLeft -8, screenTop 0, imageLeft 10, imageTop
    // 20, width 300 and height 200.
    if (fields.size() != 6) return;
    const std::array<std::int32_t*, 6> targets = {&info.screenLeft, &info.screenTop, &info.imageLeft,
                                                  &info.imageTop,   &info.width,     &info.height};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::optional<std::int32_t> value = ParseInt32(fields[i]);
        // Leaves the loop rather than the function, so that the fields already stored are still
        // clamped: "5_x_1_1_1_1" sets screenLeft to 5 and leaves the other five as they were,
        // apart from the clamp.
        if (!value) break;
        *targets[i] = *value;
    }
    Clamp(info);
}

CommandLineParser::Handler StoreStringOption(std::wstring& target) {
    return [&target](const std::vector<std::wstring>& values, bool&, bool& flag) {
        return ParseStringOption(values, target, flag);
    };
}

CommandLineParser::Handler StoreFlagOption(bool& target) {
    return [&target](const std::vector<std::wstring>&, bool&, bool& flag) {
        target = true;
        flag = false;
        return 0;
    };
}

CommandLineParser::Handler CaptureActionOption(int& action) {
    return [&action](const std::vector<std::wstring>& values, bool&, bool&) { return ParseCaptureAction(values, action); };
}

CommandLineParser::Handler CountEventOption(std::int32_t eventId, UsageCounter count) {
    // An empty std::function would throw when called, so the default is put in while the handler
    // is made.
    if (!count) count = CountUsageEvent;
    return [eventId, count = std::move(count)](const std::vector<std::wstring>&, bool&, bool&) {
        count(eventId);
        return 0;
    };
}

CommandLineParser::Handler ScreenshotInfoOption(Screenshot::ImageInfo& target) {
    return [&target](const std::vector<std::wstring>& values, bool&, bool&) {
        ParseScreenshotInfo(values, target);
        return 0;
    };
}
