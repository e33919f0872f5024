#pragma once

// Where the characters of an edit control's text stand: its lines (split
// at line breaks only; the control does not wrap), the x position of every
// character in its line with tabs expanded, and the metrics of its font.

#include "platform/win/types.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace platform {

struct EditLine {
    std::size_t start = 0;
    std::size_t end = 0;       // before the line break
    std::vector<int> x;        // end - start + 1 positions from the line's left, in pixels

    int Width() const { return x.empty() ? 0 : x.back(); }
};

// Tab stops in dialog units, a quarter of the font's average character
// width each. Empty: every 32 units (eight characters), the stop text
// drawing uses; one stop: every that many units; several: those, then
// on at the last step.
struct EditTabStops {
    std::vector<int> dialogUnits;
};

class EditLayout {
public:
    // A null font is the system font, as for a DC without one.
    EditLayout(std::wstring_view text, bool multiline, HFONT font, const EditTabStops& tabs);

    int LineHeight() const { return lineHeight_; }
    int AverageCharWidth() const { return averageCharWidth_; }
    const std::vector<EditLine>& Lines() const { return lines_; }
    int Width() const;

    std::size_t LineOf(std::size_t index) const;
    // From the left of the text, in pixels.
    int XOf(std::size_t index) const;
    // The character boundary nearest to x in the line.
    std::size_t IndexAt(std::size_t line, int x) const;
    // The x positions of the tab-free pieces of a line, for drawing.
    struct Piece {
        std::size_t start = 0;
        std::size_t end = 0;
        int x = 0;
    };
    std::vector<Piece> PiecesOf(std::size_t line, std::wstring_view text) const;

private:
    int NextStop(int x) const;

    std::vector<EditLine> lines_;
    std::vector<int> stops_;  // pixels
    int lineHeight_ = 0;
    int averageCharWidth_ = 0;
};

// The font's line height and average character width, as GetTextMetricsW
// reports them.
void EditFontMetrics(HFONT font, int& lineHeight, int& averageCharWidth);

}  // namespace platform
