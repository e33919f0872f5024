/*
 * Repacks colours by moving bytes or by scaling channels between 0..255 and 0..1, and rounds
 * coordinates to pixels. Doubles are held in range before each cast, because converting one that
 * doesn't fit the integer type is undefined in C++.
 */
#include "app/images/color_conversions.h"

#include <cmath>
#include <limits>

namespace {

double Channel(COLORREF color, int shift) { return ((color >> shift) & 0xFF) / 255.0; }

// Truncated toward zero; a channel beyond 0..1 (or NaN) is held at the
// nearer end instead of wrapping around into another colour.
DWORD ByteOf(double channel) {
    const double scaled = channel * 255.0;
    // Written as a negated test so that NaN, which fails every ordered comparison, gives 0 too.
    if (!(scaled > 0.0)) return 0;
    if (scaled >= 255.0) return 0xFF;
    return static_cast<DWORD>(scaled);
}

}  // namespace

CairoEditor::Color ColorFromColorRef(COLORREF color) { return ColorFromColorRefAndAlpha(color, 0xFF); }

CairoEditor::Color ColorFromColorRefAndAlpha(COLORREF color, BYTE alpha) {
    return CairoEditor::Color(Channel(color, 0), Channel(color, 8), Channel(color, 16), alpha / 255.0);
}

COLORREF ColorRefFromColor(const CairoEditor::Color& color) {
    return ByteOf(color.red) | (ByteOf(color.green) << 8) | (ByteOf(color.blue) << 16);
}

// Red and blue change places and green stays: 0x00332211 becomes 0xFF112233.
DWORD ArgbFromColorRef(COLORREF color) {
    return 0xFF000000u | ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

// Halves go up, not away from zero: 2.5 gives 3 and -2.5 gives -2.
int RoundToInt(double x) {
    const double rounded = std::floor(x + 0.5);
    if (std::isnan(rounded)) return 0;
    if (rounded <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    if (rounded >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(rounded);
}
