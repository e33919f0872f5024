/*
 * Turns a logical font into a Pango description with GDI-style text metrics. ResolveFont picks an
 * em size from the requested height, describes the font and measures it. When the height means a
 * whole cell, it corrects the em by the measured ratio and measures again, so that the metrics
 * belong to the final size.
 */
#include "platform/win/font_resolver.h"

#include "platform/win/font_system.h"
#include "platform/win/text.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

namespace platform {
namespace {

constexpr double kDefaultCellHeight = 16.0;
constexpr const char* kDefaultFace = "MS Shell Dlg";

// The name may fill its array without a terminator, hence the bounded length. An empty name falls
// back to the default face.
std::string FaceName(const LOGFONTW& font) {
    const std::size_t length = wcsnlen(font.lfFaceName, LF_FACESIZE);
    std::string face = WideToUtf8(std::wstring_view(font.lfFaceName, length));
    return face.empty() ? kDefaultFace : face;
}

PangoFontDescription* Describe(const LOGFONTW& font, double emPixels) {
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, FaceName(font).c_str());
    // Zero or a negative weight means normal; other values are limited to 100 to 1000 before the
    // cast to Pango's weight.
    const int weight = font.lfWeight <= 0 ? FW_NORMAL : std::clamp<int>(font.lfWeight, 100, 1000);
    pango_font_description_set_weight(description, static_cast<PangoWeight>(weight));
    pango_font_description_set_style(description, font.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // An absolute size is in device units, so Pango applies no resolution scaling. The em is kept
    // to at least one pixel.
    pango_font_description_set_absolute_size(description, std::max(1.0, emPixels) * PANGO_SCALE);
    return description;
}

struct VerticalMetrics {
    int ascent = 0;
    int descent = 0;
    int averageWidth = 0;
};

VerticalMetrics Measure(PangoContext* context, const PangoFontDescription* description) {
    PangoFontMetrics* metrics = pango_context_get_metrics(context, description, nullptr);
    VerticalMetrics result;
    if (!metrics) return result;
    // Pango measures in units of 1/PANGO_SCALE. Ascent and descent are rounded up so that glyphs
    // fit the cell: 12.3 becomes 13.
    result.ascent = static_cast<int>(std::ceil(pango_font_metrics_get_ascent(metrics) / double(PANGO_SCALE)));
    result.descent = static_cast<int>(std::ceil(pango_font_metrics_get_descent(metrics) / double(PANGO_SCALE)));
    result.averageWidth =
        static_cast<int>(std::lround(pango_font_metrics_get_approximate_char_width(metrics) / double(PANGO_SCALE)));
    pango_font_metrics_unref(metrics);
    return result;
}

TEXTMETRICW TextMetrics(const LOGFONTW& font, const VerticalMetrics& vertical, double emPixels) {
    TEXTMETRICW metrics;
    metrics.tmAscent = vertical.ascent;
    metrics.tmDescent = vertical.descent;
    metrics.tmHeight = vertical.ascent + vertical.descent;
    // The part of the cell beyond the em, never negative: a cell of 16 with an em of 13.47 gives
    // 16 - 13 = 3.
    metrics.tmInternalLeading = std::max<LONG>(0, metrics.tmHeight - static_cast<LONG>(std::lround(emPixels)));
    metrics.tmExternalLeading = 0;
    // At least 1, so that code dividing by the average width doesn't meet zero.
    metrics.tmAveCharWidth = std::max(1, vertical.averageWidth);
    metrics.tmMaxCharWidth = metrics.tmAveCharWidth * 2;
    metrics.tmWeight = font.lfWeight <= 0 ? FW_NORMAL : font.lfWeight;
    metrics.tmDigitizedAspectX = 96;
    metrics.tmDigitizedAspectY = 96;
    metrics.tmFirstChar = 0x20;
    metrics.tmLastChar = 0xFFFC;
    metrics.tmDefaultChar = 0x1F;
    metrics.tmBreakChar = 0x20;
    metrics.tmItalic = font.lfItalic ? 255 : 0;
    metrics.tmUnderlined = font.lfUnderline ? 255 : 0;
    metrics.tmStruckOut = font.lfStrikeOut ? 255 : 0;
    // Variable pitch, vector, TrueType: the bits GDI sets for outline fonts.
    metrics.tmPitchAndFamily = 0x01 | 0x02 | 0x04;
    metrics.tmCharSet = font.lfCharSet;
    return metrics;
}

}  // namespace

std::shared_ptr<const ResolvedFont> ResolveFont(const LOGFONTW& font) {
    const bool antialiased = font.lfQuality != NONANTIALIASED_QUALITY;
    PangoContext* context = FontSystem::Instance().Context(antialiased);
    // A negative height gives the em directly, a positive one the cell height, and zero selects
    // the default cell height.
    double em = font.lfHeight < 0 ? -double(font.lfHeight) : font.lfHeight > 0 ? double(font.lfHeight) : kDefaultCellHeight;
    PangoFontDescription* description = Describe(font, em);
    VerticalMetrics vertical = Measure(context, description);
    // The first measurement used the cell height as the em. For a height of 16 that measures 19,
    // the new em is 16 * 16 / 19, about 13.47. A measured height of zero skips this, which avoids
    // dividing by zero.
    if (font.lfHeight >= 0 && vertical.ascent + vertical.descent > 0) {
        // A cell height: the em that gives that cell.
        em = em * em / (vertical.ascent + vertical.descent);
        // The first description is freed before its pointer is overwritten; otherwise it would
        // leak.
        pango_font_description_free(description);
        description = Describe(font, em);
        vertical = Measure(context, description);
    }
    return std::make_shared<const ResolvedFont>(description, antialiased, font.lfUnderline != 0, font.lfStrikeOut != 0,
                                                TextMetrics(font, vertical, em));
}

}  // namespace platform
