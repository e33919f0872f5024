/*
 * Turns a string and DrawText flags into lines with pixel widths. LayOutText first resolves '&'
 * prefixes, so later steps count only the characters shown, then splits paragraphs, wraps them
 * where asked, and measures and shortens the resulting lines. Text and its underline flags travel
 * as parallel sequences that are cut at the same indices. Measuring goes through one TextMeasurer
 * whose single Pango layout is overwritten by every new text, so a layout has to be used before
 * the next measurement. Indices count wide characters and become UTF-8 byte offsets only where
 * Pango needs them.
 */
#include "platform/win/text_layout.h"

#include "platform/win/font_system.h"
#include "platform/win/text.h"
#include "platform/win/text_draw.h"

#include <algorithm>

namespace platform {
namespace {

constexpr std::wstring_view kEllipsis = L"...";
constexpr int kTabStopCharacters = 8;

// UTF-8 of the text and the byte offset of every character (and of the
// end), which Pango attributes and positions are counted in.
struct Utf8Text {
    std::string bytes;
    std::vector<int> offsets;
};


// Character i occupies bytes offsets[i] up to offsets[i + 1], which is why the end is recorded
// too: "aéb" gives {0, 1, 3, 4}. One entry per wchar_t matches Pango's character count because
// wchar_t holds a whole code point on Linux.
Utf8Text Encode(std::wstring_view text) {
    Utf8Text result;
    result.offsets.reserve(text.size() + 1);
    for (wchar_t c : text) {
        result.offsets.push_back(static_cast<int>(result.bytes.size()));
        // A NUL would end the text for Pango; GDI shows nothing for it either.
        AppendUtf8(result.bytes, c == 0 ? 0x20u : static_cast<std::uint32_t>(c));
    }
    result.offsets.push_back(static_cast<int>(result.bytes.size()));
    return result;
}

// Text with one underline flag per character.
struct MarkedText {
    std::wstring text;
    std::vector<bool> underlined;

    // Takes the half-open range [from, to). The caller must keep from <= to <= text.size(), since
    // the flag iterators are not checked.
    MarkedText Slice(std::size_t from, std::size_t to) const {
        return MarkedText{text.substr(from, to - from),
                          std::vector<bool>(underlined.begin() + from, underlined.begin() + to)};
    }
};

// "&File && Edit" becomes "File & Edit" with only the F underlined. Without prefixes the text is
// copied as it is and every flag is false.
MarkedText ApplyPrefixes(std::wstring_view text, bool prefixes) {
    MarkedText marked;
    marked.text.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (prefixes && text[i] == L'&') {
            if (i + 1 >= text.size()) break;  // a lone '&' at the end shows nothing
            ++i;
            marked.text += text[i];
            // The second '&' of a pair is a literal ampersand and gets no underline.
            marked.underlined.push_back(text[i] != L'&');
            continue;
        }
        marked.text += text[i];
        marked.underlined.push_back(false);
    }
    return marked;
}

bool IsBreak(wchar_t c) { return c == L'\r' || c == L'\n'; }

// Paragraphs between line breaks (CR, LF or CR LF); a break at the end
// starts no paragraph of its own.
std::vector<MarkedText> SplitParagraphs(const MarkedText& text, bool singleLine) {
    std::vector<MarkedText> paragraphs;
    if (singleLine) {
        MarkedText line;
        for (std::size_t i = 0; i < text.text.size(); ++i) {
            // Breaks are dropped, not replaced by a space: "a\r\nb" becomes "ab".
            if (IsBreak(text.text[i])) continue;
            line.text += text.text[i];
            line.underlined.push_back(text.underlined[i]);
        }
        // Text made only of breaks still yields one empty line, while empty text yields none.
        if (!text.text.empty()) paragraphs.push_back(std::move(line));
        return paragraphs;
    }
    std::size_t start = 0;
    const std::size_t size = text.text.size();
    while (start < size) {
        std::size_t end = start;
        while (end < size && !IsBreak(text.text[end])) ++end;
        paragraphs.push_back(text.Slice(start, end));
        // Steps onto the LF so that CR LF counts as one break. "a\r\n\r\nb" gives "a", an empty
        // paragraph and "b"; without this step each pair would add another empty paragraph.
        if (end < size && text.text[end] == L'\r' && end + 1 < size && text.text[end + 1] == L'\n') ++end;
        start = end + 1;
    }
    return paragraphs;
}

// Positions (character indices) before which a line may break.
std::vector<std::size_t> BreakOpportunities(const std::wstring& text) {
    std::vector<std::size_t> breaks;
    if (text.empty()) return breaks;
    const Utf8Text utf8 = Encode(text);
    // Pango fills one entry per character plus one for the end of the text.
    std::vector<PangoLogAttr> attributes(text.size() + 1);
    pango_get_log_attrs(utf8.bytes.data(), static_cast<int>(utf8.bytes.size()), -1, pango_language_get_default(),
                        attributes.data(), static_cast<int>(attributes.size()));
    // Starts at 1 because a break before the first character would make an empty line.
    for (std::size_t i = 1; i < text.size(); ++i)
        if (attributes[i].is_line_break) breaks.push_back(i);
    // The end of the text is added without asking Pango. WrapParagraph relies on it to find a
    // candidate for the last line.
    breaks.push_back(text.size());
    return breaks;
}

// Returns the new end, not below from, so a stretch of nothing but blanks becomes empty.
std::size_t TrimTrailingSpace(const std::wstring& text, std::size_t from, std::size_t to) {
    while (to > from && (text[to - 1] == L' ' || text[to - 1] == L'\t')) --to;
    return to;
}

// Greedy wrapping: each line takes the most words that fit; a word that
// fits on no line stands alone. Candidates are judged by the positions of
// the whole paragraph laid out once, and the chosen line is measured on
// its own, stepping back while kerning across the cut makes it too wide.
void WrapParagraph(const MarkedText& paragraph, int maxWidth, TextMeasurer& measurer, std::vector<MarkedText>& lines) {
    const std::wstring& text = paragraph.text;
    // An empty paragraph has no break positions, yet it must still take up a line of the block.
    if (text.empty()) {
        lines.push_back(paragraph);
        return;
    }
    const std::vector<std::size_t> breaks = BreakOpportunities(text);
    const std::vector<int> x = measurer.Positions(text);
    const auto lineEnd = [&](std::size_t start, std::size_t candidate) { return TrimTrailingSpace(text, start, candidate); };
    const auto exactWidth = [&](std::size_t start, std::size_t end) {
        return measurer.Width(std::wstring_view(text).substr(start, end - start));
    };
    std::size_t start = 0;
    std::size_t next = 0;  // the first break after start
    while (start < text.size()) {
        // Candidate ends for this line, in ascending order, so that the last one is the longest.
        std::vector<std::size_t> fitting;
        for (std::size_t i = next; i < breaks.size(); ++i) {
            const std::size_t end = lineEnd(start, breaks[i]);
            // The first candidate is accepted whatever its width, so an overlong word still moves
            // the loop forward. Pango units are rounded up to pixels: at 1024 units a pixel, 10241
            // units count as 11 pixels, not 10.
            if (!fitting.empty() && (x[end] - x[start] + PANGO_SCALE - 1) / PANGO_SCALE > maxWidth) break;
            fitting.push_back(breaks[i]);
        }
        while (fitting.size() > 1 && exactWidth(start, lineEnd(start, fitting.back())) > maxWidth) fitting.pop_back();
        // There is at least one entry here: start is before the end of the text, and the last
        // break is that end.
        const std::size_t chosen = fitting.back();
        lines.push_back(paragraph.Slice(start, lineEnd(start, chosen)));
        // Continues from the untrimmed break, so the blanks cut from this line do not open the
        // next. For "ab cd" with breaks {3, 5} and room for one word, the first line is [0, 2) and
        // the next starts at 3.
        start = chosen;
        while (next < breaks.size() && breaks[next] <= start) ++next;
    }
}

// Cuts characters off the end until the line with "..." fits.
void Ellipsize(TextLine& line, int maxWidth, TextMeasurer& measurer) {
    // Binary search for the longest prefix that fits together with the dots, taking the width to
    // grow with the prefix. Prefixes longer than high are ruled out, and low is either 0 or known
    // to fit.
    std::size_t low = 0, high = line.text.size();
    while (low < high) {
        // Rounds up so that low = middle makes progress: with low 3 and high 4 the middle is 4.
        // Rounding down would give 3 and could repeat forever.
        const std::size_t middle = (low + high + 1) / 2;
        const std::wstring candidate = line.text.substr(0, middle) + std::wstring(kEllipsis);
        if (measurer.Width(candidate) <= maxWidth) low = middle;
        else high = middle - 1;
    }
    // If not even the dots fit, low is still 0 and the line becomes "..." alone, wider than
    // maxWidth.
    line.text = line.text.substr(0, low) + std::wstring(kEllipsis);
    // Shrinks before growing, so that the flags of removed characters do not end up underlining
    // the dots.
    line.underlined.resize(low);
    line.underlined.resize(line.text.size(), false);
    line.width = measurer.Width(line.text);
}

}  // namespace

int TextBlock::Width() const {
    int width = 0;
    for (const TextLine& line : lines) width = std::max(width, line.width);
    return width;
}

// Keeps a reference to the font, which must therefore outlive the measurer.
TextMeasurer::TextMeasurer(const ResolvedFont& font)
    : font_(font), layout_(pango_layout_new(FontSystem::Instance().Context(font.Antialiased()))) {
    pango_layout_set_font_description(layout_, font.Description());
    pango_layout_set_auto_dir(layout_, FALSE);
    const int tabWidth = kTabStopCharacters * font.Metrics().tmAveCharWidth;
    // TRUE makes the position count in pixels. One stop is enough because Pango repeats the
    // spacing after the last one: an average width of 6 gives stops at 48, 96 and so on.
    PangoTabArray* tabs = pango_tab_array_new_with_positions(1, TRUE, PANGO_TAB_LEFT, tabWidth);
    pango_layout_set_tabs(layout_, tabs);
    // The layout has made its own copy of the tabs.
    pango_tab_array_free(tabs);
}

TextMeasurer::~TextMeasurer() { g_object_unref(layout_); }

// Replaces text and attributes together, so no underline of an earlier line carries over.
// Measuring passes null for the flags; LayoutFor passes those of its line.
void TextMeasurer::SetText(std::wstring_view text, const std::vector<bool>* underlined) {
    const Utf8Text utf8 = Encode(text);
    pango_layout_set_text(layout_, utf8.bytes.data(), static_cast<int>(utf8.bytes.size()));
    PangoAttrList* attributes = pango_attr_list_new();
    // A new Pango attribute covers the whole text unless its indices are set, as is wanted for the
    // font's own underline and strikeout.
    if (font_.Underline()) pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (font_.StrikeOut()) pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
    if (underlined) {
        for (std::size_t i = 0; i < underlined->size() && i < text.size(); ++i) {
            if (!(*underlined)[i]) continue;
            PangoAttribute* attribute = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
            attribute->start_index = static_cast<guint>(utf8.offsets[i]);
            attribute->end_index = static_cast<guint>(utf8.offsets[i + 1]);
            pango_attr_list_insert(attributes, attribute);
        }
    }
    pango_layout_set_attributes(layout_, attributes);
    pango_attr_list_unref(attributes);
}

// Uses the logical rectangle, not the ink, so spaces count towards the width. Empty text returns
// before the layout is touched.
int TextMeasurer::Width(std::wstring_view text) {
    if (text.empty()) return 0;
    SetText(text, nullptr);
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout_, nullptr, &logical);
    return logical.width;
}

std::vector<int> TextMeasurer::Positions(std::wstring_view text) {
    SetText(text, nullptr);
    const Utf8Text utf8 = Encode(text);
    const char* bytes = pango_layout_get_text(layout_);
    // Each character's advance, taken run by run in one pass.
    std::vector<int> advances(text.size(), 0);
    // Only the first layout line is read, so the text must not contain line breaks.
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout_, 0);
    for (GSList* run = line ? line->runs : nullptr; run; run = run->next) {
        auto* glyphs = static_cast<PangoGlyphItem*>(run->data);
        const int count = glyphs->item->num_chars;
        if (count <= 0) continue;
        std::vector<int> widths(static_cast<std::size_t>(count));
        pango_glyph_item_get_logical_widths(glyphs, bytes, widths.data());
        // Finds the character at which the run's byte offset lies. With offsets {0, 1, 3, 4}, a
        // run at byte 3 starts at character 2. Runs come in visual order, but storing by character
        // index makes that order irrelevant.
        const auto first = std::lower_bound(utf8.offsets.begin(), utf8.offsets.end(), glyphs->item->offset);
        const std::size_t index = static_cast<std::size_t>(first - utf8.offsets.begin());
        for (int i = 0; i < count && index + i < advances.size(); ++i) advances[index + i] = widths[i];
    }
    std::vector<int> positions(text.size() + 1, 0);
    // Running sum: advances of 600 and 500 give positions 0, 600 and 1100. A character that no run
    // covers adds nothing.
    for (std::size_t i = 0; i < text.size(); ++i) positions[i + 1] = positions[i] + advances[i];
    return positions;
}

PangoLayout* TextMeasurer::LayoutFor(const TextLine& line) {
    SetText(line.text, &line.underlined);
    return layout_;
}

TextBlock LayOutText(std::wstring_view text, UINT format, int maxWidth, TextMeasurer& measurer) {
    TextBlock block;
    const TEXTMETRICW& metrics = measurer.Font().Metrics();
    block.lineHeight = metrics.tmHeight + ((format & DT_EXTERNALLEADING) ? metrics.tmExternalLeading : 0);
    const bool singleLine = (format & DT_SINGLELINE) != 0;
    const MarkedText marked = ApplyPrefixes(text, !(format & DT_NOPREFIX));
    std::vector<MarkedText> lines;
    for (const MarkedText& paragraph : SplitParagraphs(marked, singleLine)) {
        // DT_SINGLELINE overrides DT_WORDBREAK.
        if (!singleLine && (format & DT_WORDBREAK)) WrapParagraph(paragraph, maxWidth, measurer, lines);
        else lines.push_back(paragraph);
    }
    const bool ellipsis = (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS)) != 0;
    for (MarkedText& line : lines) {
        TextLine laid{std::move(line.text), std::move(line.underlined), 0};
        laid.width = measurer.Width(laid.text);
        // Applies to every line that is too wide, including a single word that wrapping could not
        // break.
        if (ellipsis && laid.width > maxWidth) Ellipsize(laid, maxWidth, measurer);
        block.lines.push_back(std::move(laid));
    }
    return block;
}

}  // namespace platform
