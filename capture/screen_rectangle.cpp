/*
 * Cuts one rectangle out of another and returns the remainder as up to four rectangles. The simple
 * cases (empty, fully covered, disjoint) are settled first; what remains is a true partial
 * overlap, which is classified separately on each axis and looked up in a table of cases. Right
 * and bottom edges are exclusive throughout.
 */
#include "capture/screen_rectangle.h"

namespace Screenshot {
namespace {

// How the subtracted rectangle lies over one axis of this one.
enum Span { CoversStart = 0, Inside = 1, CoversEnd = 2, CoversAll = 3 };

// Compares the ends only, so the two ranges must already be known to overlap. Equal ends count as
// covered: against 0..100, the range 0..30 is CoversStart, 30..70 is Inside, 30..100 is CoversEnd
// and 0..100 is CoversAll.
Span Classify(std::int32_t aStart, std::int32_t aEnd, std::int32_t bStart, std::int32_t bEnd) {
    const bool fromStart = bStart <= aStart;
    const bool toEnd = bEnd >= aEnd;
    if (fromStart) return toEnd ? CoversAll : CoversStart;
    return toEnd ? CoversEnd : Inside;
}

}  // namespace

void ScreenRectangle::Subtract(const ScreenRectangle& other, std::vector<ScreenRectangle>& pieces,
                               ScreenRectangle& overlap) const {
    // Both outputs are reset before the inputs are read, so `overlap` must not be this rectangle
    // or `other`.
    pieces.clear();
    overlap.Clear();
    if (!IsNonZero()) return;
    // Nothing taken away leaves everything; an empty result here would make
    // callers lose the whole rectangle.
    if (!other.IsNonZero()) {
        pieces.push_back(*this);
        return;
    }
    const bool inside = x_ >= other.x_ && y_ >= other.y_ && other.Right() >= Right() && other.Bottom() >= Bottom();
    if (*this == other || inside) {
        overlap = *this;
        return;
    }
    // Uses >=, so rectangles that share only an edge are disjoint and no piece of zero width or
    // height arises from them.
    const bool disjoint = x_ >= other.Right() || other.x_ >= Right() || y_ >= other.Bottom() || other.y_ >= Bottom();
    if (disjoint) {
        pieces.push_back(*this);
        return;
    }
    SubtractOverlapping(other, pieces, overlap);
}

// Needs a partial overlap, as `Subtract` ensures. In the names below, a is this rectangle, b the
// one taken away, and r and b as second letters mean the right and bottom edge.
void ScreenRectangle::SubtractOverlapping(const ScreenRectangle& b, std::vector<ScreenRectangle>& pieces,
                                          ScreenRectangle& overlap) const {
    const std::int32_t ax = x_, ay = y_, aw = width_, ah = height_, ar = Right(), ab = Bottom();
    const std::int32_t bx = b.x_, by = b.y_, bw = b.width_, bh = b.height_, br = b.Right(), bb = b.Bottom();
    const Span h = Classify(ax, ar, bx, br);
    const Span v = Classify(ay, ab, by, bb);
    auto piece = [&pieces](std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t hh) {
        pieces.emplace_back(x, y, w, hh);
    };
    // Both classes lie in 0..3, so h * 4 + v is a distinct number for each pair. In every case the
    // areas of the pieces and the overlap must add up to the area of this rectangle.
    switch (h * 4 + v) {
    case CoversAll * 4 + CoversStart:
        piece(ax, bb, aw, ab - bb);
        overlap = {ax, ay, aw, bb - ay};
        break;
    case CoversAll * 4 + Inside:
        piece(ax, ay, aw, by - ay);
        piece(ax, bb, aw, ab - bb);
        overlap = {ax, by, aw, bh};
        break;
    case CoversAll * 4 + CoversEnd:
        piece(ax, ay, aw, by - ay);
        overlap = {ax, by, aw, ab - by};
        break;
    // From here b spans the full height, so only columns to its left or right remain.
    case CoversStart * 4 + CoversAll:
        piece(br, ay, ar - br, ah);
        overlap = {ax, ay, br - ax, ah};
        break;
    case Inside * 4 + CoversAll:
        piece(ax, ay, bx - ax, ah);
        piece(br, ay, ar - br, ah);
        overlap = {bx, ay, bw, ah};
        break;
    case CoversEnd * 4 + CoversAll:
        piece(ax, ay, bx - ax, ah);
        overlap = {bx, ay, ar - bx, ah};
        break;
    // From here b leaves something on both axes. Taking (-10, -10, 40, 30) from (0, 0, 100, 80)
    // leaves the right column (30, 0, 70, 80) and, below the corner, (0, 20, 30, 60); the overlap
    // is (0, 0, 30, 20). The column has the full height, so the lower piece must stop at br.
    case CoversStart * 4 + CoversStart:
        piece(br, ay, ar - br, ah);
        piece(ax, bb, br - ax, ab - bb);
        overlap = {ax, ay, br - ax, bb - ay};
        break;
    case CoversStart * 4 + Inside:
        piece(ax, ay, br - ax, by - ay);
        piece(br, ay, ar - br, ah);
        piece(ax, bb, br - ax, ab - bb);
        overlap = {ax, by, br - ax, bh};
        break;
    case CoversStart * 4 + CoversEnd:
        piece(ax, ay, aw, by - ay);
        piece(br, by, ar - br, ab - by);
        overlap = {ax, by, br - ax, ab - by};
        break;
    // b reaches in from the top: the side pieces are only as tall as the overlap, since the bottom
    // piece takes the full width.
    case Inside * 4 + CoversStart:
        piece(ax, ay, bx - ax, bb - ay);
        piece(br, ay, ar - br, bb - ay);
        piece(ax, bb, aw, ab - bb);
        overlap = {bx, ay, bw, bb - ay};
        break;
    // A hole leaves a frame of four. Taking (30, 20, 40, 10) from (0, 0, 100, 80) gives (0, 0,
    // 100, 20) above, (0, 20, 30, 10) and (70, 20, 30, 10) beside it, and (0, 30, 100, 50) below.
    case Inside * 4 + Inside:
        piece(ax, ay, aw, by - ay);
        piece(ax, by, bx - ax, bh);
        piece(br, by, ar - br, bh);
        piece(ax, bb, aw, ab - bb);
        overlap = {bx, by, bw, bh};
        break;
    case Inside * 4 + CoversEnd:
        piece(ax, ay, aw, by - ay);
        piece(ax, by, bx - ax, ab - by);
        piece(br, by, ar - br, ab - by);
        overlap = {bx, by, bw, ab - by};
        break;
    case CoversEnd * 4 + CoversStart:
        piece(ax, ay, bx - ax, ah);
        piece(bx, bb, ar - bx, ab - bb);
        overlap = {bx, ay, ar - bx, bb - ay};
        break;
    case CoversEnd * 4 + Inside:
        piece(ax, ay, bx - ax, ah);
        piece(bx, ay, ar - bx, by - ay);
        piece(bx, bb, ar - bx, ab - bb);
        overlap = {bx, by, ar - bx, bh};
        break;
    case CoversEnd * 4 + CoversEnd:
        piece(ax, ay, aw, by - ay);
        piece(ax, by, bx - ax, ab - by);
        overlap = {bx, by, ar - bx, ab - by};
        break;
    default:
        // Covering both axes whole is the "inside" rule above.
        overlap = *this;
        break;
    }
}

}  // namespace Screenshot
