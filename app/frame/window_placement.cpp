#include "app/frame/window_placement.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

using Wide = std::int64_t;

struct Axis {
    Wide margin = 0;  // from the view's edge to the picture
    Wide view = 0;    // the view's client size along the axis
};

// Extra room in the minimum view goes half to each side of the picture; the
// odd pixel goes to both, as the view centres by rounding up.
Axis FitAxis(Wide picture, Wide minimumView) {
    const Wide needed = picture + 2 * kPictureMargin;
    const Wide extra = minimumView - needed;
    if (extra <= 0) return {kPictureMargin, needed};
    const Wide half = (extra + 1) / 2;
    return {kPictureMargin + half, needed + 2 * half};
}

// Moves [start, start + length) into [low, high) where it fits; length is at most high - low.
Wide ClampInto(Wide start, Wide length, Wide low, Wide high) {
    if (start < low) start = low;
    if (start + length > high) start = high - length;
    return start;
}

LONG ToLong(Wide value) {
    return static_cast<LONG>(std::clamp<Wide>(value, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
}

}  // namespace

std::optional<WindowPlacement> PlaceWindowOverPicture(const Screenshot::ImageInfo& info, const WindowChrome& chrome,
                                                      SIZE minimumView, const RECT& workArea) {
    if (info.width <= 0 || info.height <= 0) return std::nullopt;
    const Axis across = FitAxis(info.width, minimumView.cx);
    const Axis down = FitAxis(info.height, minimumView.cy);
    Wide width = across.view + chrome.left + chrome.right;
    Wide height = down.view + chrome.top + chrome.bottom;
    Wide x = Wide{info.screenLeft} - (across.margin + chrome.left);
    Wide y = Wide{info.screenTop} - (down.margin + chrome.top);
    const Wide workWidth = std::max<Wide>(0, Wide{workArea.right} - workArea.left);
    const Wide workHeight = std::max<Wide>(0, Wide{workArea.bottom} - workArea.top);
    if (width >= workWidth && height >= workHeight) return WindowPlacement{true, {}};
    width = std::min(width, workWidth);
    height = std::min(height, workHeight);
    x = ClampInto(x, width, workArea.left, workArea.right);
    y = ClampInto(y, height, workArea.top, workArea.bottom);
    return WindowPlacement{false, {ToLong(x), ToLong(y), ToLong(x + width), ToLong(y + height)}};
}

RECT PictureScreenRect(const Screenshot::ImageInfo& info) {
    return {info.screenLeft, info.screenTop, ToLong(Wide{info.screenLeft} + info.width),
            ToLong(Wide{info.screenTop} + info.height)};
}

void CenterSizeInWorkArea(SIZE size, const RECT& workArea, Screenshot::ImageInfo& info) {
    info.width = size.cx;
    info.height = size.cy;
    const Wide spareWidth = Wide{workArea.right} - workArea.left - size.cx;
    const Wide spareHeight = Wide{workArea.bottom} - workArea.top - size.cy;
    if (spareWidth > 0) info.screenLeft = ToLong(workArea.left + spareWidth / 2);
    if (spareHeight > 0) info.screenTop = ToLong(workArea.top + spareHeight / 2);
}
