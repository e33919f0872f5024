/*
 * Turns arbitrary bytes into well-formed UTF-8. A first pass looks for the earliest ill-formed
 * byte and returns the input unchanged if there is none; otherwise a second pass goes on from
 * there and builds the repaired text.
 */
#include "editor/painter_utf8.h"

#include <cstddef>

namespace CairoEditor {

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Length of the well-formed sequence at text[i], 0 when it is ill-formed.
// Overlong forms, surrogates and values above U+10FFFF are ill-formed.
size_t SequenceLength(const std::string& text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[i + k]); };
    const unsigned char lead = byte(0);
    const size_t available = text.size() - i;
    if (lead < 0x80) return 1;
    size_t length = 0;
    // Only the second byte has a range that depends on the lead: E0 and F0 raise the lower bound
    // against overlong forms, ED lowers the upper one against surrogates, F4 against values past
    // U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (available < length) return 0;
    if (byte(1) < low || byte(1) > high) return 0;
    for (size_t k = 2; k < length; ++k) {
        if (!IsContinuation(byte(k))) return 0;
    }
    return length;
}

}  // namespace

std::string ToValidUtf8(const std::string& text) {
    size_t i = 0;
    size_t length = 0;
    while (i < text.size() && (length = SequenceLength(text, i)) != 0) i += length;
    if (i == text.size()) return text;

    std::string result = text.substr(0, i);
    while (i < text.size()) {
        length = SequenceLength(text, i);
        if (length == 0) {
            result += kReplacement;
            // Skipping one byte retries at the next, so a cut-off E2 82 at the end yields two
            // replacements.
            ++i;
            continue;
        }
        result.append(text, i, length);
        i += length;
    }
    return result;
}

}  // namespace CairoEditor
