#pragma once

// Where the picture goes on a printed page. Everything is in the printer
// DC's device pixels, whose (0, 0) is the corner of the printable area; the
// margins are measured from the paper's edges.

#include "platform/win/types.h"

#include <optional>

struct PrintPageMetrics {
    int physicalWidth = 0;  // the whole sheet
    int physicalHeight = 0;
    int offsetX = 0;  // from the sheet's corner to the printable area's
    int offsetY = 0;
    int printableWidth = 0;
    int printableHeight = 0;
};

// The page metrics of a printer DC (all 0 for a DC without them).
PrintPageMetrics ReadPrintPageMetrics(HDC dc);

// The margins (thousandths of an inch, or hundredths of a millimetre when
// inMetric) in the DC's device pixels, each as a distance (not negative).
// The DC's mapping mode is left as it was.
RECT MarginsToDeviceUnits(HDC dc, const RECT& margins, bool inMetric);

// The size that shows as large on `to` as size does on `from`, by their
// densities (a DC without one counts as 96 dpi).
SIZE ScaleSizeBetweenDCs(SIZE size, HDC from, HDC to);

// The rectangle for a picture of pictureSize device pixels: centred in the
// area inside the margins (clipped to the printable area), shrunk to fit
// with its aspect kept, never enlarged. Margins that leave no area give the
// whole printable area. nullopt when the picture or the printable area is empty.
std::optional<RECT> PlacePictureOnPage(const PrintPageMetrics& page, const RECT& margins, SIZE pictureSize);
