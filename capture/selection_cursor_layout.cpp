/*
 * Works out the cursor's measures, text and placement with plain arithmetic and no drawing; the
 * resulting layout is in pixels inside the cursor bitmap, not on the screen.
 */
#include "capture/selection_cursor_layout.h"

#include <cmath>

namespace Screenshot {

// At scale 1.5 this gives size 93, half 18, penWidth 3, gap 6 and fontHeight -16; a negative
// height asks GDI for character height without internal leading.
SelectionCursorMeasures SelectionCursorMeasures::ForScale(float scale) {
    SelectionCursorMeasures m;
    m.size = static_cast<int>(std::roundf(62.0f * scale));
    m.half = static_cast<int>(std::round(scale * 24 * 0.5));
    m.penWidth = static_cast<int>(std::roundf(scale * 2));
    m.gap = static_cast<int>(std::roundf(scale * 4));
    // An 8-point font at the screen's density.
    m.fontHeight = -static_cast<int>(std::lround(96.0 * scale * 80.0 / 720.0));
    return m;
}

std::wstring SelectionCursorText(POINT position, SIZE selection, bool dragging, const std::optional<RECT>& monitor) {
    if (dragging) return std::to_wstring(selection.cx) + L"\n" + std::to_wstring(selection.cy);
    // Without a monitor the numbers are plain screen coordinates.
    const RECT origin = monitor.value_or(RECT{0, 0, 0, 0});
    return std::to_wstring(position.x - origin.left) + L"\n" + std::to_wstring(position.y - origin.top);
}

SelectionCursorLayout LayOutSelectionCursor(POINT position, SIZE text, const std::optional<RECT>& monitor,
                                            const SelectionCursorMeasures& m) {
    SelectionCursorLayout layout;
    layout.textRect = RECT{0, 0, text.cx, text.cy};
    // With text 40 wide, gap 4 and a right edge of 1920, the text stays right of the cross up to x
    // 1876 and moves left from 1877.
    const bool right = monitor && monitor->right >= position.x + text.cx + m.gap;
    if (right) {
        layout.hotSpot.x = m.half;
        layout.textRect.left += m.gap + m.half;
        layout.textRect.right += m.gap + m.half;
    } else {
        layout.hotSpot.x = text.cx + m.gap;
        layout.textLeft = true;
    }
    const bool below = monitor && monitor->bottom >= position.y + text.cy + m.gap;
    if (below) {
        layout.hotSpot.y = m.half;
        layout.textRect.top += m.half + m.penWidth;
        layout.textRect.bottom += m.half + m.penWidth;
    } else {
        layout.hotSpot.y = text.cy;
    }
    return layout;
}

}  // namespace Screenshot
