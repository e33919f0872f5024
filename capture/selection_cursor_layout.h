#pragma once

// Where the coordinate cursor puts its cross and its two lines of text:
// right of and below the cross, unless the text would pass the monitor's
// right or bottom edge (or no monitor is under the pointer), then left of
// or above it.

#include "platform/win/types.h"

#include <optional>
#include <string>

namespace Screenshot {

// The measures of the cursor's drawing at one screen density.
struct SelectionCursorMeasures {
    int size = 62;      // the cursor is size x size pixels
    int half = 12;      // arm length of the cross
    int penWidth = 2;
    int gap = 4;        // between cross and text
    int fontHeight = -11;

    static SelectionCursorMeasures ForScale(float scale);
};

struct SelectionCursorLayout {
    POINT hotSpot;      // the cross's centre inside the cursor
    RECT textRect;      // where the text goes inside the cursor
    bool textLeft = false;  // right-aligned text left of the cross
};

// Before a drag the position relative to the monitor's top-left corner,
// during a drag the selection's size, one number per line.
std::wstring SelectionCursorText(POINT position, SIZE selection, bool dragging, const std::optional<RECT>& monitor);

// `text` is the text's measured size.
SelectionCursorLayout LayOutSelectionCursor(POINT position, SIZE text, const std::optional<RECT>& monitor,
                                            const SelectionCursorMeasures& measures);

}  // namespace Screenshot
