/*
 * Compares two grabs of the same window pixel by pixel to find the rows and columns it covers,
 * then cuts the white grab down to that box. EstimateAlpha judges each pixel, MarkedSpan turns the
 * marks into ranges, and the outputs are written only after the cut has succeeded.
 */
#include "capture/compose_window_from_backdrops.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace Screenshot {
namespace {

int ChannelSum(std::uint32_t pixel) {
    return static_cast<int>(((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF));
}

// The first and one past the last marked index; nothing when none is.
struct Span {
    int first = 0;
    int end = 0;
};

// The end is exclusive and gaps are kept: marks at 1 and 3 of five give first 1, end 4, a length
// of 3.
std::optional<Span> MarkedSpan(const std::vector<bool>& marked) {
    const auto first = std::find(marked.begin(), marked.end(), true);
    if (first == marked.end()) return std::nullopt;
    const auto last = std::find(marked.rbegin(), marked.rend(), true);
    return Span{static_cast<int>(first - marked.begin()), static_cast<int>(marked.rend() - last)};
}

// The stride is in bytes and may exceed four times the width, so the offset is added before the
// cast to pixels.
const std::uint32_t* Row(const Picture& picture, int y) {
    const unsigned char* data = cairo_image_surface_get_data(picture.Surface());
    return reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) *
                                                             cairo_image_surface_get_stride(picture.Surface()));
}

}  // namespace

// Pure black against pure white gives (0 - 765 + 765) / 3 = 0, and equal colours give 255. Grey
// 0x404040 against 0xC0C0C0 gives (192 - 576 + 765) / 3 = 127. The division drops remainders, so a
// difference of 763 still counts as transparent.
int EstimateAlpha(std::uint32_t overBlack, std::uint32_t overWhite) {
    // Noise can make a pixel brighter over black than over white; that is
    // an opaque pixel, not a transparent one.
    return std::clamp((ChannelSum(overBlack) - ChannelSum(overWhite) + 765) / 3, 0, 255);
}

bool ComposeWindowFromBackdrops(Picture& picture, const Picture& black, const Picture& white, ImageInfo& placement) {
    if (black.IsNull() || white.IsNull()) return false;
    const int width = white.GetWidth();
    const int height = white.GetHeight();
    if (black.GetWidth() != width || black.GetHeight() != height) return false;
    // Cairo may hold back drawing; flushing is required before the pixels are read directly.
    cairo_surface_flush(black.Surface());
    cairo_surface_flush(white.Surface());
    std::vector<bool> columns(static_cast<std::size_t>(width), false);
    std::vector<bool> rows(static_cast<std::size_t>(height), false);
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* blackRow = Row(black, y);
        const std::uint32_t* whiteRow = Row(white, y);
        for (int x = 0; x < width; ++x) {
            if (EstimateAlpha(blackRow[x], whiteRow[x]) == 0) continue;
            columns[static_cast<std::size_t>(x)] = true;
            rows[static_cast<std::size_t>(y)] = true;
        }
    }
    const auto columnSpan = MarkedSpan(columns);
    const auto rowSpan = MarkedSpan(rows);
    if (!columnSpan || !rowSpan) return false;
    Picture trimmed = CopySubImage(white, columnSpan->first, rowSpan->first, columnSpan->end - columnSpan->first,
                                   rowSpan->end - rowSpan->first);
    if (trimmed.IsNull()) return false;
    // The offsets are added to the old position: a window starting at column 8 of a grab placed at
    // 200 moves to 208.
    placement.screenLeft += columnSpan->first;
    placement.screenTop += rowSpan->first;
    placement.width = trimmed.GetWidth();
    placement.height = trimmed.GetHeight();
    picture = std::move(trimmed);
    return true;
}

}  // namespace Screenshot
