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

// One merge anywhere in the list; false when no two pieces join.
bool MergeOnce(std::vector<ScreenRectangle>& pieces) {
    for (std::size_t q = 0; q < pieces.size(); ++q) {
        for (std::size_t r = q + 1; r < pieces.size(); ++r) {
            const auto merged = Join(pieces[q], pieces[r]);
            if (!merged) continue;
            pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(r));
            pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(q));
            pieces.push_back(*merged);
            return true;
        }
    }
    return false;
}

}  // namespace

void MergePieces(std::vector<ScreenRectangle>& pieces) {
    while (MergeOnce(pieces)) {
    }
}

}  // namespace Screenshot
