#pragma once

// Lines of text as DrawTextW lays them out: '&' prefixes, line breaks,
// word wrapping at the rectangle's width, ellipses. Call with FontSystem's
// lock held.

#include "platform/win/font_resolver.h"
#include "platform/win/types.h"

#include <pango/pango.h>

#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct TextLine {
    std::wstring text;
    std::vector<bool> underlined;  // one flag per character: the '&' mnemonic
    int width = 0;
};

struct TextBlock {
    std::vector<TextLine> lines;
    int lineHeight = 0;

    int Width() const;
    int Height() const { return static_cast<int>(lines.size()) * lineHeight; }
};

// Measures single lines in one font; reuses one Pango layout. Tabs advance
// to the next stop of eight average character widths.
class TextMeasurer {
public:
    explicit TextMeasurer(const ResolvedFont& font);
    ~TextMeasurer();
    TextMeasurer(const TextMeasurer&) = delete;
    TextMeasurer& operator=(const TextMeasurer&) = delete;

    int Width(std::wstring_view text);
    // The x position of every character in one layout of the text, and its
    // width at the end, in Pango units.
    std::vector<int> Positions(std::wstring_view text);
    // The Pango layout holding one line, ready to draw (valid until the next call).
    PangoLayout* LayoutFor(const TextLine& line);
    const ResolvedFont& Font() const { return font_; }

private:
    void SetText(std::wstring_view text, const std::vector<bool>* underlined);
    const ResolvedFont& font_;
    PangoLayout* layout_;
};

// The DT_* flags that shape the lines: DT_SINGLELINE, DT_WORDBREAK,
// DT_NOPREFIX, DT_END_ELLIPSIS, DT_WORD_ELLIPSIS, DT_EXTERNALLEADING.
TextBlock LayOutText(std::wstring_view text, UINT format, int maxWidth, TextMeasurer& measurer);

}  // namespace platform
