/*
 * Turns a text and a font into a table of lines, each holding the pixel position of every
 * character boundary, which the lookups then read without measuring again. The constructor
 * resolves the font under the font system's lock, converts the tab stops to pixels, splits the
 * text and measures it between tabs. There is always at least one line, even for empty text, and
 * the lookups rely on that. The text itself is not kept, so a layout is valid only for the text it
 * was built from and must be rebuilt after a change.
 */
#include "platform/controls/edit_layout.h"

#include "platform/controls/edit_text.h"
#include "platform/win/font_system.h"
#include "platform/win/gdi_font_object.h"
#include "platform/win/gdi_stock_objects.h"
#include "platform/win/text_layout.h"

#include <algorithm>

namespace platform {

namespace {

constexpr int kDefaultTabDialogUnits = 32;
constexpr int kDialogUnitsPerCharacter = 4;

// Call with the font system's lock held.
std::shared_ptr<const ResolvedFont> Resolve(HFONT font) {
    // A handle that is null or names something other than a font falls through to the system font.
    if (font) {
        if (auto object = std::dynamic_pointer_cast<FontObject>(LookupGdiObject(font))) return object->Resolved();
    }
    return StockSelection(StockObjectIndex::SystemFont).As<FontObject>()->Resolved();
}

// Rounds to the nearest pixel: with Pango's scale of 1024, 1535 units give 1 and 1536 give 2.
int ToPixels(int pangoUnits) { return (pangoUnits + PANGO_SCALE / 2) / PANGO_SCALE; }

// The ranges leave out the breaks themselves. "ab", CR LF gives (0, 2) and (4, 4): a break at the
// end opens an empty last line. A single-line control skips the loop and keeps everything in one
// range.
std::vector<std::pair<std::size_t, std::size_t>> SplitLines(std::wstring_view text, bool multiline) {
    std::vector<std::pair<std::size_t, std::size_t>> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; multiline && i < text.size();) {
        const std::size_t breakLength = LineBreakLengthAt(text, i);
        if (!breakLength) {
            ++i;
            continue;
        }
        lines.emplace_back(start, i);
        i += breakLength;
        start = i;
    }
    lines.emplace_back(start, text.size());
    return lines;
}

}  // namespace

// Both results are at least 1, so callers can divide by them.
void EditFontMetrics(HFONT font, int& lineHeight, int& averageCharWidth) {
    auto lock = FontSystem::Instance().Lock();
    const TEXTMETRICW& metrics = Resolve(font)->Metrics();
    lineHeight = std::max<int>(1, metrics.tmHeight);
    averageCharWidth = std::max<int>(1, metrics.tmAveCharWidth);
}

EditLayout::EditLayout(std::wstring_view text, bool multiline, HFONT font, const EditTabStops& tabs) {
    auto lock = FontSystem::Instance().Lock();
    const auto resolved = Resolve(font);
    lineHeight_ = std::max<int>(1, resolved->Metrics().tmHeight);
    averageCharWidth_ = std::max<int>(1, resolved->Metrics().tmAveCharWidth);
    // Stops of zero or less are ignored. With an average width of 7, 16 units become 16 * 7 / 4 =
    // 28 pixels.
    for (int units : tabs.dialogUnits)
        if (units > 0) stops_.push_back(units * averageCharWidth_ / kDialogUnitsPerCharacter);
    if (stops_.empty()) stops_.push_back(kDefaultTabDialogUnits * averageCharWidth_ / kDialogUnitsPerCharacter);
    // NextStop takes the first stop beyond x, so the list must ascend.
    std::sort(stops_.begin(), stops_.end());
    // A small stop can round down to 0, as 1 unit at width 3 does. This may leave the list empty,
    // which NextStop handles.
    stops_.erase(std::remove(stops_.begin(), stops_.end(), 0), stops_.end());

    TextMeasurer measurer(*resolved);
    for (auto [start, end] : SplitLines(text, multiline)) {
        // The leading 0 is the boundary before the first character. Each character, tabs included,
        // then adds exactly one entry, so x[i - start] belongs to index i.
        EditLine line{start, end, {0}};
        int x = 0;
        std::size_t piece = start;
        while (piece < end) {
            std::size_t pieceEnd = piece;
            while (pieceEnd < end && text[pieceEnd] != L'\t') ++pieceEnd;
            if (pieceEnd > piece) {
                const std::vector<int> positions = measurer.Positions(text.substr(piece, pieceEnd - piece));
                // Positions are relative to the piece and its first is the boundary already
                // stored, so the loop starts at 1 and adds the piece's offset.
                for (std::size_t i = 1; i < positions.size(); ++i) line.x.push_back(x + ToPixels(positions[i]));
                x = line.x.back();
            }
            if (pieceEnd < end) {  // a tab
                x = NextStop(x);
                line.x.push_back(x);
                ++pieceEnd;
            }
            piece = pieceEnd;
        }
        lines_.push_back(std::move(line));
    }
}

// The result is strictly beyond x, so a tab always has width. Past the last stop the last step
// repeats: stops 28 and 56 with x = 60 give 56 + (4 / 28 + 1) * 28 = 84. Two equal last stops make
// a step of 0, and the tab is then one average character wide.
int EditLayout::NextStop(int x) const {
    for (int stop : stops_)
        if (stop > x) return stop;
    const int last = stops_.empty() ? 0 : stops_.back();
    const int step = stops_.size() >= 2 ? last - stops_[stops_.size() - 2] : last;
    if (step <= 0) return x + averageCharWidth_;
    return last + ((x - last) / step + 1) * step;
}

int EditLayout::Width() const {
    int width = 0;
    for (const EditLine& line : lines_) width = std::max(width, line.Width());
    return width;
}

// An index inside a line break belongs to the line before it, and one past the end to the last
// line.
std::size_t EditLayout::LineOf(std::size_t index) const {
    for (std::size_t i = 0; i + 1 < lines_.size(); ++i)
        if (index < lines_[i + 1].start) return i;
    return lines_.size() - 1;
}

int EditLayout::XOf(std::size_t index) const {
    const EditLine& line = lines_[LineOf(index)];
    // An index within the break has no entry in x and takes the position of the line's end.
    const std::size_t at = std::clamp(index, line.start, line.end);
    return line.x[at - line.start];
}

// A line number too large means the last line, and x left of the text gives the line's start. For
// boundaries 10 and 17 the limit is 14: 13 picks the first and 14 the second.
std::size_t EditLayout::IndexAt(std::size_t lineIndex, int x) const {
    const EditLine& line = lines_[std::min(lineIndex, lines_.size() - 1)];
    for (std::size_t i = 0; i + 1 < line.x.size(); ++i) {
        // Past the middle of a character the boundary after it is nearer.
        if (x < (line.x[i] + line.x[i + 1] + 1) / 2) return line.start + i;
    }
    return line.end;
}

std::vector<EditLayout::Piece> EditLayout::PiecesOf(std::size_t lineIndex, std::wstring_view text) const {
    std::vector<Piece> pieces;
    const EditLine& line = lines_[lineIndex];
    std::size_t start = line.start;
    // Runs up to line.end itself to close the last piece; the test on i comes first, so no
    // character is read there. "a", tab, "b" gives the pieces 0 to 1 and 2 to 3.
    for (std::size_t i = line.start; i <= line.end; ++i) {
        if (i < line.end && text[i] != L'\t') continue;
        if (i > start) pieces.push_back(Piece{start, i, line.x[start - line.start]});
        start = i + 1;
    }
    return pieces;
}

}  // namespace platform
