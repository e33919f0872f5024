#include "capture/window_rect_map.h"

#include <optional>

namespace Screenshot {
namespace {

// The rectangle that q and r make together when they are neighbours.
// Pieces of one width are only ever joined vertically, even side by side
// with one height, as the overlay's shading expects the same result on
// every rebuild.
std::optional<ScreenRectangle> Join(const ScreenRectangle& q, const ScreenRectangle& r) {
    if (q.GetWidth() == r.GetWidth()) {
        if (q.GetX() != r.GetX()) return std::nullopt;
        const std::int32_t height = q.GetHeight() + r.GetHeight();
        if (q.GetY() == r.Bottom()) return ScreenRectangle(r.GetX(), r.GetY(), q.GetWidth(), height);
        if (q.Bottom() == r.GetY()) return ScreenRectangle(q.GetX(), q.GetY(), q.GetWidth(), height);
        return std::nullopt;
    }
    if (q.GetHeight() == r.GetHeight() && q.GetY() == r.GetY()) {
        const std::int32_t width = q.GetWidth() + r.GetWidth();
        if (q.GetX() == r.Right()) return ScreenRectangle(r.GetX(), r.GetY(), width, q.GetHeight());
        if (q.Right() == r.GetX()) return ScreenRectangle(q.GetX(), q.GetY(), width, q.GetHeight());
    }
    return std::nullopt;
}

void Replace(std::vector<ScreenRectangle>& pieces, std::size_t first, std::size_t second, const ScreenRectangle& merged) {
    pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(second));
    pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(first));
    pieces.push_back(merged);
}

// Merges the first pair, in list order, that joins, and tells where its
// first piece was; every pair that starts before `from` is known not to join.
std::optional<std::size_t> MergeFirstFrom(std::vector<ScreenRectangle>& pieces, std::size_t from) {
    for (std::size_t q = from; q < pieces.size(); ++q) {
        for (std::size_t r = q + 1; r < pieces.size(); ++r) {
            const auto merged = Join(pieces[q], pieces[r]);
            if (!merged) continue;
            Replace(pieces, q, r, *merged);
            return q;
        }
    }
    return std::nullopt;
}

// The same for pairs of a piece before `before` with the newest (last)
// piece, the only ones among them not yet tried.
std::optional<std::size_t> MergeWithNewest(std::vector<ScreenRectangle>& pieces, std::size_t before) {
    const std::size_t last = pieces.size() - 1;
    for (std::size_t a = 0; a < before; ++a) {
        const auto merged = Join(pieces[a], pieces[last]);
        if (!merged) continue;
        Replace(pieces, a, last, *merged);
        return a;
    }
    return std::nullopt;
}

}  // namespace

// Merges, again and again, the first pair in list order that joins, until
// none does. Instead of scanning from the first piece after every merge,
// it skips the pairs already found not to join: all pairs that start
// before the last merged position, but for those with the merged piece.
void MergePieces(std::vector<ScreenRectangle>& pieces) {
    std::optional<std::size_t> settled = MergeFirstFrom(pieces, 0);
    while (settled) {
        if (const auto before = MergeWithNewest(pieces, *settled)) {
            settled = before;
            continue;
        }
        settled = MergeFirstFrom(pieces, *settled);
    }
}

}  // namespace Screenshot
