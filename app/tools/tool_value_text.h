#pragma once

// The texts under which the tools keep option values in the settings
// record, and their readers. Formatting never fails; a reader gives
// nothing for a text that is not a value of its kind.

#include "editor/color.h"

#include <cstdint>
#include <optional>
#include <string>

// "0" or "1".
std::string FormatBoolText(bool value);
// Decimal, '-' for negative values.
std::string FormatIntText(int value);
// 17 significant digits, shortest form ("10.5", "0.10000000000000001");
// "inf", "-inf" and "nan" for values that are not finite. Independent of
// the process locale.
std::string FormatDoubleText(double value);
// The colour as the unsigned decimal of red + 256 green + 65536 blue, each
// channel the component times 255 truncated and kept to 8 bits; alpha is
// not stored.
std::string FormatColorText(const CairoEditor::Color& value);

// One channel of a colour component: times 255, truncated toward zero, kept
// to its low 8 bits; 0 for a value that is not finite or far out of range.
std::uint32_t ColorChannelByte(double component);
// The colour packed with red in the low byte and alpha in the top byte.
std::uint32_t PackColorWithAlpha(const CairoEditor::Color& value);

// Digits only, within 32 bits.
[[nodiscard]] std::optional<std::uint32_t> ParseUnsignedText(const std::string& text);
// An optional sign, then digits, within int.
[[nodiscard]] std::optional<int> ParseIntText(const std::string& text);
// An int text whose value is 0 or 1 ("01", "+1" and "-0" included).
[[nodiscard]] std::optional<bool> ParseBoolText(const std::string& text);
// A whole decimal or exponent number; non-finite values are refused, since
// no option of a tool can use one.
[[nodiscard]] std::optional<double> ParseDoubleText(const std::string& text);
