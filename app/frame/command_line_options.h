#pragma once

// The kinds of option handler the frame registers: each binds a target and
// answers a CommandLineParser::Handler that writes to it.

#include "app/frame/command_line_parser.h"

#include "capture/image_info.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The first value, when there is one, replaces target.
CommandLineParser::Handler StoreStringOption(std::wstring& target);
// Sets target; values are ignored.
CommandLineParser::Handler StoreFlagOption(bool& target);
// The capture action named by the first value (0 without one or for an unknown word).
CommandLineParser::Handler CaptureActionOption(int& action);
using UsageCounter = std::function<void(std::int32_t eventId)>;
// Counts the usage event once per occurrence of the option (into the
// usage store unless another counter is given).
CommandLineParser::Handler CountEventOption(std::int32_t eventId, UsageCounter count = {});
CommandLineParser::Handler ScreenshotInfoOption(Screenshot::ImageInfo& target);

// Limits on placement values from outside: screen positions within
// ±kMaxScreenCoordinate, offsets and sizes within the largest picture, so
// that placing a window over them cannot overflow an int.
inline constexpr std::int32_t kMaxScreenCoordinate = 1 << 20;
inline constexpr std::int32_t kMaxPictureSide = 32767;

// The value "screenLeft_screenTop_imageLeft_imageTop_width_height", with
// "!" for a minus sign. Fields are decimal 32-bit integers with an optional
// sign; a field that does not convert ends the conversion, the fields
// before it keeping their new values. A value without exactly six fields
// changes nothing. Every stored field is clamped to the limits above (a
// negative width or height becomes 0: no geometry).
void ParseScreenshotInfo(const std::vector<std::wstring>& values, Screenshot::ImageInfo& info);
