/*
 * Checks the splitting of one rectangle by another into an overlap and the pieces around it, and
 * the containment, intersection and shifting it is used with. One test moves b through every way
 * of lying against a and has ExpectTiles compare each result pixel by pixel; another fixes the
 * exact pieces for chosen cases, order included. For pixels the right and bottom edges are
 * exclusive, so neighbouring pieces share an edge value but no pixel.
 */
#include "capture/screen_rectangle.h"

#include <gtest/gtest.h>

#include <vector>

namespace Screenshot {
namespace {

using Rects = std::vector<ScreenRectangle>;

bool CoversPixel(const ScreenRectangle& r, int x, int y) {
    return x >= r.GetX() && x < r.Right() && y >= r.GetY() && y < r.Bottom();
}

// Every pixel of a lies in exactly one of pieces and overlap; the overlap
// is a ∩ b and no piece reaches into b.
void ExpectTiles(const ScreenRectangle& a, const ScreenRectangle& b, const Rects& pieces,
                 const ScreenRectangle& overlap) {
    // An empty piece covers no pixel, so the count below would not notice it.
    for (const auto& piece : pieces) {
        EXPECT_GT(piece.GetWidth(), 0);
        EXPECT_GT(piece.GetHeight(), 0);
    }
    // Goes one pixel past a on every side, to catch a piece that sticks out.
    for (int y = a.GetY() - 1; y <= a.Bottom(); ++y) {
        for (int x = a.GetX() - 1; x <= a.Right(); ++x) {
            // The overlap counts as one more piece, so a gap gives 0 and a double cover 2, and
            // both fail.
            int count = CoversPixel(overlap, x, y) ? 1 : 0;
            for (const auto& piece : pieces) count += CoversPixel(piece, x, y) ? 1 : 0;
            const bool inA = CoversPixel(a, x, y);
            ASSERT_EQ(count, inA ? 1 : 0) << "pixel " << x << "," << y << " b=" << b.GetX() << "," << b.GetY() << ","
                                          << b.GetWidth() << "," << b.GetHeight();
            ASSERT_EQ(CoversPixel(overlap, x, y), inA && CoversPixel(b, x, y)) << "pixel " << x << "," << y;
        }
    }
}

// How b lies against a on one axis: 0 covers a's start, 1 inside, 2 covers
// a's end, 3 covers it all.
int Placement(int aStart, int aEnd, int bStart, int bEnd) {
    // Equal edges count as covering: for a from -3 to 3, a b from -3 to 0 covers the start only
    // and gives 0.
    const bool coversStart = bStart <= aStart;
    const bool coversEnd = bEnd >= aEnd;
    if (coversStart) return coversEnd ? 3 : 0;
    return coversEnd ? 2 : 1;
}

// Pieces each placement leaves on one axis: a band before, after, both or none.
constexpr std::size_t kBandsLeft[] = {1, 2, 1, 0};

TEST(ScreenRectangleSubtract, EveryPlacementTilesTheRectangle) {
    // Spans -3 to 3 across and 2 to 7 down; the edge lists below are chosen around these values.
    const ScreenRectangle a(-3, 2, 6, 5);
    Rects pieces;
    ScreenRectangle overlap;
    // b's edges take every position before, on, inside (two of them, so b can
    // lie wholly inside) and after a's edges.
    const std::vector<int> xs{-5, -3, -2, 0, 3, 5};
    const std::vector<int> ys{0, 2, 3, 5, 7, 9};
    bool seen[4][4] = {};
    for (int left : xs) {
        for (int right : xs) {
            if (right <= left) continue;
            for (int top : ys) {
                for (int bottom : ys) {
                    if (bottom <= top) continue;
                    const ScreenRectangle b(left, top, right - left, bottom - top);
                    // The same pieces and overlap serve every round, so Subtract must replace what
                    // the last call left, or pixels would be counted twice.
                    a.Subtract(b, pieces, overlap);
                    ExpectTiles(a, b, pieces, overlap);
                    // Placement means nothing for a b that misses a: one from -5 to -3 would read
                    // as covering the start. The tiling has been checked by then.
                    if (!a.Intersects(b)) continue;
                    const int h = Placement(a.GetX(), a.Right(), left, right);
                    const int v = Placement(a.GetY(), a.Bottom(), top, bottom);
                    seen[h][v] = true;
                    // A b inside on both axes leaves 2 + 2 = 4 pieces; one that covers the start
                    // across and lies inside down leaves 1 + 2 = 3.
                    EXPECT_EQ(pieces.size(), kBandsLeft[h] + kBandsLeft[v]) << "H" << h << " V" << v;
                }
            }
        }
    }
    for (int h = 0; h < 4; ++h)
        for (int v = 0; v < 4; ++v) EXPECT_TRUE(seen[h][v]) << "H" << h << " V" << v << " never tried";
}

TEST(ScreenRectangleSubtract, NamedCases) {
    struct Case {
        const char* name;
        ScreenRectangle a, b;
        Rects pieces;
        ScreenRectangle overlap;
    };
    const ScreenRectangle a(0, 0, 100, 50);
    const std::vector<Case> cases{
        {"touching the right edge", a, {100, 0, 10, 50}, {a}, {}},
        {"touching the bottom edge", a, {0, 50, 100, 10}, {a}, {}},
        {"covering", a, {-10, -10, 200, 200}, {}, a},
        {"equal", a, a, {}, a},
        {"inside: band above, left, right, band below", a, {10, 10, 20, 20},
         {{0, 0, 100, 10}, {0, 10, 10, 20}, {30, 10, 70, 20}, {0, 30, 100, 20}}, {10, 10, 20, 20}},
        {"left columns", a, {-5, -5, 25, 100}, {{20, 0, 80, 50}}, {0, 0, 20, 50}},
        {"top-left corner", a, {-5, -5, 25, 25}, {{20, 0, 80, 50}, {0, 20, 20, 30}}, {0, 0, 20, 20}},
        // Nothing taken away leaves everything.
        {"all-zero rectangle", a, {}, {a}, {}},
        {"from an all-zero rectangle", {}, a, {}, {}},
    };
    for (const auto& c : cases) {
        // Starts from junk, to show that both outputs are overwritten even when nothing overlaps.
        Rects pieces{{1, 2, 3, 4}};
        ScreenRectangle overlap(9, 9, 9, 9);
        c.a.Subtract(c.b, pieces, overlap);
        EXPECT_EQ(pieces, c.pieces) << c.name;
        EXPECT_EQ(overlap, c.overlap) << c.name;
    }
}

TEST(ScreenRectangle, ContainsIncludesEdgesIntersectsDoesNot) {
    const ScreenRectangle r(-10, -10, 20, 20);
    EXPECT_TRUE(r.Contains(-10, -10));
    // Contains takes the far edge at 10 as inside, while Intersects below finds no common area
    // with a rectangle that starts there.
    EXPECT_TRUE(r.Contains(10, 10));
    EXPECT_FALSE(r.Contains(11, 0));
    EXPECT_FALSE(r.Intersects({10, -10, 5, 5}));
    EXPECT_TRUE(r.Intersects({9, 9, 5, 5}));
    ScreenRectangle moved = r;
    moved.MakeRelativeTo(-10, 5);
    // The given point becomes the new zero: -10 - (-10) = 0 and -10 - 5 = -15; the size stays.
    EXPECT_EQ(moved, ScreenRectangle(0, -15, 20, 20));
    EXPECT_EQ(ScreenRectangle::FromRect(RECT{-8, -8, 1928, 1048}), ScreenRectangle(-8, -8, 1936, 1056));
}

}  // namespace
}  // namespace Screenshot
