#pragma once

// Stock objects: made on first use, never deleted.

#include "platform/win/gdi_object.h"

constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int SYSTEM_FONT = 13;
constexpr int DEFAULT_GUI_FONT = 17;

// Fails with null (ERROR_INVALID_PARAMETER) for an index it does not know.
HGDIOBJ GetStockObject(int index);

namespace platform {

enum class StockObjectIndex {
    WhiteBrush = WHITE_BRUSH,
    LtGrayBrush = LTGRAY_BRUSH,
    GrayBrush = GRAY_BRUSH,
    DkGrayBrush = DKGRAY_BRUSH,
    BlackBrush = BLACK_BRUSH,
    NullBrush = NULL_BRUSH,
    WhitePen = WHITE_PEN,
    BlackPen = BLACK_PEN,
    NullPen = NULL_PEN,
    SystemFont = SYSTEM_FONT,
    DefaultGuiFont = DEFAULT_GUI_FONT,
    // The 1 × 1 monochrome bitmap a new memory DC holds.
    DefaultBitmap = 100,
};

bool IsKnownStockIndex(int index);
HGDIOBJ StockHandle(StockObjectIndex index);
SelectionRef StockSelection(StockObjectIndex index);

// Makes a stock object from an ordinary one (for the system-colour brushes).
HGDIOBJ RegisterStockObject(std::shared_ptr<GdiObject> object);

}  // namespace platform
