/*
 * Checks merging, visibility and hit testing on small layouts whose results are worked out by
 * hand. The map tests go the way the data goes: a window list, top window first, is cut into
 * visible pieces, the pieces are put into a map, and points are looked up in it. Where the exact
 * cut doesn't matter, the total area is compared instead.
 */
#include "capture/window_rect_map.h"

#include <gtest/gtest.h>

namespace Screenshot {
namespace {

using Rects = std::vector<ScreenRectangle>;

HWND Handle(std::uintptr_t value) { return reinterpret_cast<HWND>(value); }

// Adds the pieces up as if none overlapped, so a gap or an overlap shows as a wrong total. The
// first factor is widened before multiplying, to keep the product from overflowing 32 bits.
std::int64_t Area(const Rects& rects) {
    std::int64_t area = 0;
    for (const auto& r : rects) area += static_cast<std::int64_t>(r.GetWidth()) * r.GetHeight();
    return area;
}

// The lists are compared in order. The ring stays four pieces: top and bottom share width and x
// but don't touch, the two sides have equal widths but different x, and a side next to the top or
// bottom has another width and another y.
TEST(MergePieces, JoinsOnlyAlongSharedEdges) {
    struct Case {
        const char* name;
        Rects in, out;
    };
    const std::vector<Case> cases{
        {"side by side sharing the top edge", {{0, 0, 10, 5}, {10, 0, 20, 5}}, {{0, 0, 30, 5}}},
        {"side by side, tops apart", {{0, 0, 10, 5}, {10, 1, 20, 5}}, {{0, 0, 10, 5}, {10, 1, 20, 5}}},
        {"stacked sharing the left edge", {{0, 5, 10, 5}, {0, 0, 10, 5}}, {{0, 0, 10, 10}}},
        {"stacked, left edges apart", {{0, 0, 10, 5}, {1, 5, 10, 5}}, {{0, 0, 10, 5}, {1, 5, 10, 5}}},
        // Same width and x: tried vertically only, even though the heights match.
        {"same width, same x, not adjacent", {{0, 0, 10, 5}, {0, 20, 10, 5}}, {{0, 0, 10, 5}, {0, 20, 10, 5}}},
        {"a ring around a hole", {{0, 0, 30, 10}, {0, 10, 10, 10}, {20, 10, 10, 10}, {0, 20, 30, 10}},
         {{0, 0, 30, 10}, {0, 10, 10, 10}, {20, 10, 10, 10}, {0, 20, 30, 10}}},
        {"three in a row", {{0, 0, 1, 1}, {3, 0, 2, 1}, {1, 0, 2, 1}}, {{0, 0, 5, 1}}},
        // Equal widths are only tried vertically, so equal squares side by side stay apart.
        {"equal squares side by side", {{0, 0, 10, 10}, {10, 0, 10, 10}}, {{0, 0, 10, 10}, {10, 0, 10, 10}}},
        {"equal widths side by side", {{0, 0, 1, 1}, {2, 0, 1, 1}, {1, 0, 1, 1}},
         {{0, 0, 1, 1}, {2, 0, 1, 1}, {1, 0, 1, 1}}},
    };
    // Copies each case, because MergePieces works in place and the table is const.
    for (auto c : cases) {
        MergePieces(c.in);
        EXPECT_EQ(c.in, c.out) << c.name;
    }
}

class WindowMapTest : public ::testing::Test {
protected:
    // Two monitors: 1280 x 1024 at (-1280, 0) and 1920 x 1080 at (0, 0).
    const ScreenRectangle screen{-1280, 0, 3200, 1080};
};

TEST_F(WindowMapTest, UpperWindowsHideLowerOnes) {
    const std::vector<WindowRect> windows{
        {Handle(30), {100, 100, 400, 300}},   // top
        {Handle(10), {0, 0, 800, 600}},       // under it
        {Handle(20), {200, 200, 100, 100}},   // wholly under the top one
        {Handle(40), {-1280, 0, 3200, 1080}}, // a desktop-sized window at the bottom
        {Handle(50), {0, 0, 100, 100}},       // below the desktop: never seen
    };
    const auto pieces = ComputeVisibleWindowPieces(windows, screen);
    // Three of five: 20 is hidden by 30, and the desktop-sized window leaves nothing for 50.
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].window, Handle(30));
    EXPECT_EQ(pieces[0].pieces, Rects{ScreenRectangle(100, 100, 400, 300)});
    EXPECT_EQ(pieces[1].window, Handle(10));
    // 30 lies wholly inside 10, so all of its area is lost to it: 480000 - 120000 = 360000.
    EXPECT_EQ(Area(pieces[1].pieces), 800 * 600 - 400 * 300);
    EXPECT_EQ(pieces[2].window, Handle(40));
    // Only 10's rectangle is taken off, since 30 is within it: 3456000 - 480000 = 2976000.
    EXPECT_EQ(Area(pieces[2].pieces), 3200 * 1080 - 800 * 600);

    WindowRectMap map;
    BuildWindowRectMap(map, pieces);
    // This point is inside the rectangles of 30, 10, 20 and 40; only the topmost still has a piece
    // there.
    EXPECT_EQ(FindWindowAtPoint(map, 250, 250), Handle(30));
    EXPECT_EQ(FindWindowAtPoint(map, 50, 50), Handle(10));
    EXPECT_EQ(FindWindowAtPoint(map, -1000, 500), Handle(40));
    EXPECT_EQ(FindWindowAtPoint(map, 5000, 500), nullptr);
    // A shared edge belongs to the window first in handle order.
    EXPECT_EQ(FindWindowAtPoint(map, 100, 150), Handle(10));
    const auto found = FindWindowInMap(map, 250, 250);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->pieces, pieces[0].pieces);
}

TEST_F(WindowMapTest, WindowsBeyondTheScreenAreCut) {
    const std::vector<WindowRect> windows{
        {Handle(1), {1500, 500, 800, 400}},   // partly off the right edge
        {Handle(2), {5000, 0, 100, 100}},     // wholly off
    };
    const auto pieces = ComputeVisibleWindowPieces(windows, screen);
    ASSERT_EQ(pieces.size(), 1u);
    // The screen ends at -1280 + 3200 = 1920, so 1920 - 1500 = 420 of the 800 pixels of width
    // remain. The window wholly off the screen gets no entry.
    EXPECT_EQ(pieces[0].pieces, Rects{ScreenRectangle(1500, 500, 420, 400)});
}

TEST(AnyRectIntersects, EdgesDoNotCount) {
    const Rects list{{0, 0, 10, 10}, {20, 20, 10, 10}};
    // Hits the second rectangle only, so the search has to go past the first.
    EXPECT_TRUE(AnyRectIntersects(list, {25, 25, 1, 1}));
    // Starts at x = 10, just where the first rectangle ends: they touch without sharing a pixel.
    EXPECT_FALSE(AnyRectIntersects(list, {10, 0, 10, 10}));
    EXPECT_FALSE(AnyRectIntersects({}, {0, 0, 1, 1}));
}

}  // namespace
}  // namespace Screenshot
