/*
 * Shifts a client rectangle along each axis until the frame around it starts inside the work area,
 * and picks that work area by the monitor a rectangle overlaps most. Both axes run through the
 * same helper, independently of each other. Coordinates are widened to 64 bits before they are
 * added or subtracted, so extreme LONG values cannot overflow there.
 */
#include "platform/backend/gtk/frame_on_work_area.h"

#include <algorithm>
#include <cstdint>

namespace platform::gtk {

namespace {

struct Span {
    std::int64_t start, end;
};

// One axis: the frame begins `before` ahead of the client and ends `after` past it.
Span KeepSpan(Span client, std::int64_t before, std::int64_t after, std::int64_t low, std::int64_t high) {
    // A client from 0 to 1000 with 30 before it, nothing after, and a work area of 0 to 1000:
    // shift is 30, giving 30 to 1030, which is cut to 30 to 1000.
    const std::int64_t shift = low - (client.start - before);
    if (shift <= 0) return client;
    client.start += shift;
    client.end += shift;
    // Shortened to end where the work area does, never below one pixel.
    if (client.end + after > high) client.end = std::max(client.start + 1, high - after);
    return client;
}

std::int64_t Overlap(const RECT& a, const RECT& b) {
    const std::int64_t width = std::int64_t{std::min(a.right, b.right)} - std::max(a.left, b.left);
    const std::int64_t height = std::int64_t{std::min(a.bottom, b.bottom)} - std::max(a.top, b.top);
    return width > 0 && height > 0 ? width * height : 0;
}

}  // namespace

RECT KeepFrameOnWorkArea(const RECT& client, const FrameExtents& frame, const RECT& work) {
    const Span across = KeepSpan({client.left, client.right}, frame.left, frame.right, work.left, work.right);
    const Span down = KeepSpan({client.top, client.bottom}, frame.top, frame.bottom, work.top, work.bottom);
    return RECT{static_cast<LONG>(across.start), static_cast<LONG>(down.start), static_cast<LONG>(across.end),
                static_cast<LONG>(down.end)};
}

std::optional<RECT> WorkAreaUnder(const std::vector<MonitorDescription>& monitors, const RECT& rect) {
    std::optional<RECT> best;
    std::int64_t bestOverlap = 0;
    for (const MonitorDescription& monitor : monitors) {
        const std::int64_t overlap = Overlap(monitor.rect, rect);
        // No overlap never wins, and a tie keeps the earlier monitor.
        if (overlap <= bestOverlap) continue;
        bestOverlap = overlap;
        best = monitor.work;
    }
    return best;
}

}  // namespace platform::gtk
