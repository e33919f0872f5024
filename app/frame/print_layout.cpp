/*
 * Turns device metrics, margins and a picture's size into the rectangle the picture takes on a
 * page. The functions that take a DC reduce it to plain numbers first; the placement then works on
 * those numbers alone and touches no DC. A failed DC query or conversion shows up as zeros, which
 * the placement answers with the printable area or with nullopt.
 */
#include "app/frame/print_layout.h"

#include "platform/win/gdi_dc.h"
#include "platform/win/mul_div.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

constexpr int kDefaultDpi = 96;

// Never answers 0, so the result can stand as the divisor in MulDiv.
int Density(HDC dc, int index) {
    const int dpi = dc ? GetDeviceCaps(dc, index) : 0;
    return dpi > 0 ? dpi : kDefaultDpi;
}

// The lowest LONG has no positive counterpart, so abs would overflow on it; it becomes the highest
// LONG instead.
LONG Distance(LONG value) { return value == std::numeric_limits<LONG>::min() ? std::numeric_limits<LONG>::max() : std::abs(value); }

struct Area {
    std::int64_t left, top, right, bottom;
    std::int64_t Width() const { return right - left; }
    std::int64_t Height() const { return bottom - top; }
    bool Empty() const { return Width() <= 0 || Height() <= 0; }
};

// The area inside the margins, which are measured from the sheet's edges,
// in device pixels that start at the printable corner.
Area MarginArea(const PrintPageMetrics& page, const RECT& margins) {
    // Widened to 64 bits before subtracting, so extreme margins can't overflow. With a sheet 5100
    // wide, offset 100 and margins of 600, left is 600 - 100 = 500 and right is 5100 - 600 - 100 =
    // 4400.
    Area area{std::int64_t{margins.left} - page.offsetX, std::int64_t{margins.top} - page.offsetY,
              std::int64_t{page.physicalWidth} - margins.right - page.offsetX,
              std::int64_t{page.physicalHeight} - margins.bottom - page.offsetY};
    // A margin narrower than the unprintable border gives a negative edge: margin 50 with offset
    // 100 is -50, which becomes 0.
    area.left = std::max<std::int64_t>(area.left, 0);
    area.top = std::max<std::int64_t>(area.top, 0);
    area.right = std::min<std::int64_t>(area.right, page.printableWidth);
    area.bottom = std::min<std::int64_t>(area.bottom, page.printableHeight);
    return area;
}

}  // namespace

PrintPageMetrics ReadPrintPageMetrics(HDC dc) {
    PrintPageMetrics page;
    page.physicalWidth = GetDeviceCaps(dc, PHYSICALWIDTH);
    page.physicalHeight = GetDeviceCaps(dc, PHYSICALHEIGHT);
    page.offsetX = GetDeviceCaps(dc, PHYSICALOFFSETX);
    page.offsetY = GetDeviceCaps(dc, PHYSICALOFFSETY);
    page.printableWidth = GetDeviceCaps(dc, HORZRES);
    page.printableHeight = GetDeviceCaps(dc, VERTRES);
    return page;
}

RECT MarginsToDeviceUnits(HDC dc, const RECT& margins, bool inMetric) {
    POINT points[2] = {{margins.left, margins.top}, {margins.right, margins.bottom}};
    // SetMapMode answers 0 on failure, otherwise the mode to put back; it is restored before the
    // result of LPtoDP is looked at, so both outcomes leave the DC as it was.
    const int previous = SetMapMode(dc, inMetric ? MM_HIMETRIC : MM_HIENGLISH);
    if (previous == 0) return RECT{};
    const BOOL mapped = LPtoDP(dc, points, 2);
    SetMapMode(dc, previous);
    if (!mapped) return RECT{};
    // Both mapping modes count y upwards, so the mapped values come out negative.
    return RECT{Distance(points[0].x), Distance(points[0].y), Distance(points[1].x), Distance(points[1].y)};
}

SIZE ScaleSizeBetweenDCs(SIZE size, HDC from, HDC to) {
    // A picture 800 wide at 96 dpi becomes 800 * 600 / 96 = 5000 on a 600 dpi printer.
    const int width = MulDiv(size.cx, Density(to, LOGPIXELSX), Density(from, LOGPIXELSX));
    const int height = MulDiv(size.cy, Density(to, LOGPIXELSY), Density(from, LOGPIXELSY));
    // MulDiv answers -1 for a result beyond an int.
    return SIZE{width < 0 ? 0 : width, height < 0 ? 0 : height};
}

std::optional<RECT> PlacePictureOnPage(const PrintPageMetrics& page, const RECT& margins, SIZE pictureSize) {
    if (pictureSize.cx <= 0 || pictureSize.cy <= 0) return std::nullopt;
    if (page.printableWidth <= 0 || page.printableHeight <= 0) return std::nullopt;
    Area area = MarginArea(page, margins);
    if (area.Empty()) area = Area{0, 0, page.printableWidth, page.printableHeight};
    // The 1.0 is what forbids enlarging. For an area of 2000 x 3000 and a picture of 4000 x 2000
    // the candidates are 0.5, 1.5 and 1.0, so the picture becomes 2000 x 1000.
    const double scale = std::min({static_cast<double>(area.Width()) / pictureSize.cx,
                                   static_cast<double>(area.Height()) / pictureSize.cy, 1.0});
    // A sliver of a picture still prints as one pixel.
    const std::int64_t width = std::max<std::int64_t>(static_cast<std::int64_t>(pictureSize.cx * scale), 1);
    const std::int64_t height = std::max<std::int64_t>(static_cast<std::int64_t>(pictureSize.cy * scale), 1);
    // Half of the spare room goes before the picture; an odd spare pixel ends up after it.
    const std::int64_t left = area.left + (area.Width() - width) / 2;
    const std::int64_t top = area.top + (area.Height() - height) / 2;
    return RECT{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(left + width),
                static_cast<LONG>(top + height)};
}
