// The window map as the overlay keeps it between pointer moves, and the
// faster map building, against the straightforward whole rebuild: the
// same pieces in the same order, and the same window for every point.

#include "capture/window_rect_map.h"
#include "capture/window_rect_map_cache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Screenshot {
namespace {

using Rects = std::vector<ScreenRectangle>;

// ---- The straightforward algorithm, step by step ----

std::optional<ScreenRectangle> ReferenceJoin(const ScreenRectangle& q, const ScreenRectangle& r) {
    // Pieces of one width are only tried vertically.
    if (q.GetWidth() == r.GetWidth()) {
        // Returning here, rather than going on to the horizontal test, is what keeps equal squares
        // side by side apart: {0, 0, 10, 10} and {10, 0, 10, 10} share an edge and a height, yet
        // stay two pieces.
        if (q.GetX() != r.GetX()) return std::nullopt;
        // q lies under r, so the joined piece starts at r's corner. With q {0, 5, 10, 5} and r {0,
        // 0, 10, 5}, q's top 5 meets r's bottom 5 and gives {0, 0, 10, 10}.
        if (q.GetY() == r.Bottom()) return ScreenRectangle(r.GetX(), r.GetY(), q.GetWidth(), q.GetHeight() + r.GetHeight());
        if (q.Bottom() == r.GetY()) return ScreenRectangle(q.GetX(), q.GetY(), q.GetWidth(), q.GetHeight() + r.GetHeight());
        return std::nullopt;
    }
    // Widths differ from here on. Equal height isn't enough: the tops must be level too, or the
    // union would not be a rectangle.
    if (q.GetHeight() == r.GetHeight() && q.GetY() == r.GetY()) {
        if (q.GetX() == r.Right()) return ScreenRectangle(r.GetX(), r.GetY(), q.GetWidth() + r.GetWidth(), q.GetHeight());
        if (q.Right() == r.GetX()) return ScreenRectangle(q.GetX(), q.GetY(), q.GetWidth() + r.GetWidth(), q.GetHeight());
    }
    return std::nullopt;
}

// Starts over from the first pair after each join and puts the joined piece last, so the order of
// the result depends on the order of the joins. {0, 0, 1, 1}, {3, 0, 2, 1}, {1, 0, 2, 1} first
// joins the outer two entries into {0, 0, 3, 1}, then that with {3, 0, 2, 1} into {0, 0, 5, 1}. It
// ends because each join leaves one piece fewer.
void ReferenceMerge(Rects& pieces) {
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t q = 0; q < pieces.size() && !merged; ++q) {
            for (std::size_t r = q + 1; r < pieces.size() && !merged; ++r) {
                const auto joined = ReferenceJoin(pieces[q], pieces[r]);
                if (!joined) continue;
                // r is the later index, so it goes first; erasing q first would shift r by one.
                pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(r));
                pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(q));
                pieces.push_back(*joined);
                merged = true;
            }
        }
    }
}

// Goes from the top window down. The uncovered area starts as the whole screen; each window takes
// its overlap with it and leaves the rest to the windows below.
WindowPiecesList ReferencePieces(const std::vector<WindowRect>& windows, const ScreenRectangle& screen) {
    WindowPiecesList result;
    Rects uncovered{screen};
    for (const auto& window : windows) {
        if (uncovered.empty()) break;
        Rects pieces, remaining, rest;
        ScreenRectangle overlap;
        for (const auto& area : uncovered) {
            // The same rest and overlap serve each area, so the loop relies on Subtract
            // overwriting both.
            area.Subtract(window.rect, rest, overlap);
            if (overlap.IsNonZero()) pieces.push_back(overlap);
            remaining.insert(remaining.end(), rest.begin(), rest.end());
        }
        // The leftovers are kept unmerged and in this order, which decides the order of the pieces
        // of the windows below.
        uncovered = remaining;
        // A window that is hidden, off the screen or without area gets no entry, so the result can
        // be shorter than the window list.
        if (pieces.empty()) continue;
        ReferenceMerge(pieces);
        result.push_back({window.window, pieces});
    }
    return result;
}

// ---- Layouts ----

HWND Handle(std::uintptr_t value) { return reinterpret_cast<HWND>(value); }

const ScreenRectangle kScreen{-1280, 0, 3200, 1080};

// The generator is seeded by the caller, so a failing layout comes back the same on the next run.
// Its unsigned arithmetic wraps by design, and the low 8 bits are dropped because they repeat
// after short periods. With largest = 640 the sides run from 16 to 640 in steps of 16.
std::vector<WindowRect> Scattered(int count, std::uint32_t seed, std::int32_t largest) {
    std::vector<WindowRect> windows;
    const auto next = [&seed](std::uint32_t range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<std::int32_t>((seed >> 8) % range);
    };
    for (int i = 0; i < count; ++i) {
        // Snapped to a coarse grid, so that edges line up and pieces join.
        const std::int32_t w = 16 * (1 + next(static_cast<std::uint32_t>(largest / 16)));
        const std::int32_t h = 16 * (1 + next(static_cast<std::uint32_t>(largest / 16)));
        // x runs from -1376 to 1968 and y from -96 to 1088, so some windows hang over the screen's
        // edges and some lie wholly outside.
        const std::int32_t x = kScreen.GetX() - 96 + 16 * next(210);
        const std::int32_t y = -96 + 16 * next(75);
        // Random handles keep handle order, which settles who owns a shared edge, unrelated to the
        // stacking order.
        windows.push_back({Handle(0x100 + static_cast<std::uintptr_t>(next(5000)) * 16 + i), {x, y, w, h}});
    }
    return windows;
}

// Each window shows below the one above it as an L: a strip 32 wide on the right and one 16 high
// at the bottom. Handles fall as the stack goes down, so the top window comes last in handle
// order. In a cascade of 40, the windows from index 29 on also run past the screen's bottom.
std::vector<WindowRect> Cascade(int count) {
    std::vector<WindowRect> windows;
    for (int i = 0; i < count; ++i) {
        windows.push_back({Handle(0x9000 - static_cast<std::uintptr_t>(i) * 8), {-1200 + 32 * i, 16 + 16 * i, 896, 608}});
    }
    return windows;
}

std::vector<WindowRect> Tiles() {
    // Equal tiles sharing edges, and a window over four of them.
    std::vector<WindowRect> windows{{Handle(5), {160, 160, 192, 192}}};
    // The grid covers 576 x 384. The window above it, from 160 to 352 both ways, wholly hides the
    // tile at 192 to 288 and cuts into the eight around it.
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 6; ++column) {
            windows.push_back({Handle(100 + row * 6 + column), {column * 96, row * 96, 96, 96}});
        }
    }
    windows.push_back({Handle(1), {0, 0, 0, 0}});  // no area at all
    // Equal to kScreen, so it takes whatever the tiles left.
    windows.push_back({Handle(2), {-1280, 0, 3200, 1080}});
    return windows;
}

struct Layout {
    std::string name;
    std::vector<WindowRect> windows;
};

std::vector<Layout> Layouts() {
    std::vector<Layout> layouts{{"cascade of 40", Cascade(40)}, {"tiles", Tiles()}, {"empty", {}}};
    for (const std::uint32_t seed : {1u, 42u}) {
        layouts.push_back({"10 large, seed " + std::to_string(seed), Scattered(10, seed, 1200)});
        layouts.push_back({"120 mixed, seed " + std::to_string(seed), Scattered(120, seed, 640)});
        layouts.push_back({"300 small, seed " + std::to_string(seed), Scattered(300, seed, 200)});
    }
    return layouts;
}

// ---- Tests ----

TEST(WindowMapBuilding, GivesTheSamePiecesAsTheWholeRebuild) {
    for (const Layout& layout : Layouts()) {
        const WindowPiecesList expected = ReferencePieces(layout.windows, kScreen);
        const WindowPiecesList actual = ComputeVisibleWindowPieces(layout.windows, kScreen);
        // Stops the test on a mismatch, since the loop below indexes both lists by the same i.
        ASSERT_EQ(actual.size(), expected.size()) << layout.name;
        for (std::size_t i = 0; i < actual.size(); ++i) {
            EXPECT_EQ(actual[i].window, expected[i].window) << layout.name << " window " << i;
            // Compares the lists element by element, so the same area cut or ordered differently
            // fails too.
            EXPECT_EQ(actual[i].pieces, expected[i].pieces) << layout.name << " window " << i;
        }
    }
}

TEST(WindowMapBuilding, MergesPiecesInTheSameOrderAsMergingFromTheStart) {
    std::uint32_t seed = 3;
    const auto next = [&seed](std::uint32_t range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<std::int32_t>((seed >> 8) % range);
    };
    for (int round = 0; round < 200; ++round) {
        // Small cells on a tiny grid, so that many pairs can join.
        Rects pieces;
        const int count = 2 + next(30);
        // The order in which the four arguments draw their numbers is up to the compiler, so the
        // cells may differ between builds. The check still holds, as both merges get the same
        // list. Cells may also overlap; only their edges matter for joining.
        for (int i = 0; i < count; ++i) pieces.emplace_back(next(6) * 10, next(6) * 10, (1 + next(2)) * 10, (1 + next(2)) * 10);
        Rects expected = pieces;
        ReferenceMerge(expected);
        MergePieces(pieces);
        EXPECT_EQ(pieces, expected) << "round " << round;
    }
}

TEST(WindowMapCache, FindsTheSameWindowAsAFreshMapForEveryPoint) {
    WindowRectMapCache cache;
    // One cache serves all layouts in turn, the empty one included, so anything left over from the
    // previous layout would show up as a wrong window.
    for (const Layout& layout : Layouts()) {
        (void)cache.Update(layout.windows, kScreen);
        WindowRectMap fresh;
        BuildWindowRectMap(fresh, ReferencePieces(layout.windows, kScreen));
        int checked = 0;
        // On the layouts' 16-pixel grid, so shared edges and corners are hit.
        for (std::int32_t y = -16; y <= kScreen.Bottom() + 16; y += 16) {
            // The grid starts one step outside the screen and runs past its far edges, so points
            // that belong to no window are compared as well.
            for (std::int32_t x = kScreen.GetX() - 16; x <= kScreen.Right() + 16; x += 16) {
                const HWND expected = FindWindowAtPoint(fresh, x, y);
                const auto* actual = cache.Find(x, y);
                ASSERT_EQ(actual ? actual->first : nullptr, expected) << layout.name << " at " << x << ", " << y;
                if (!actual) continue;
                ++checked;
                ASSERT_EQ(actual->second, fresh.at(expected)) << layout.name << " at " << x << ", " << y;
            }
        }
        // Without this, two maps that find nothing anywhere would pass as equal.
        if (!layout.windows.empty()) {
            EXPECT_GT(checked, 0) << layout.name;
        }
    }
}

TEST(WindowMapCache, RebuildsOnlyWhenTheWindowListOrTheScreenChanged) {
    WindowRectMapCache cache;
    auto windows = Cascade(5);
    EXPECT_TRUE(cache.Update(windows, kScreen));
    EXPECT_FALSE(cache.Update(windows, kScreen));
    // A shift of a single pixel has to count as a change.
    windows[2].rect.MakeRelativeTo(1, 0);  // a window moved
    EXPECT_TRUE(cache.Update(windows, kScreen));
    // The same windows in another order: comparing them as a set would miss this.
    std::swap(windows[0], windows[1]);  // the z-order changed
    EXPECT_TRUE(cache.Update(windows, kScreen));
    windows.pop_back();  // a window closed
    EXPECT_TRUE(cache.Update(windows, kScreen));
    // All these windows end left of x = 0, so none of them is on this smaller screen. The repeated
    // call below checks that a map without windows still counts as up to date.
    EXPECT_TRUE(cache.Update(windows, ScreenRectangle(0, 0, 1920, 1080)));
    EXPECT_FALSE(cache.Update(windows, ScreenRectangle(0, 0, 1920, 1080)));
    cache.Clear();
    EXPECT_EQ(cache.Find(0, 0), nullptr);
    EXPECT_TRUE(cache.Update(windows, kScreen));
}

}  // namespace
}  // namespace Screenshot
