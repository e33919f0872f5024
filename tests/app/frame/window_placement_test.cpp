// Placing the frame so that a captured picture covers the pixels it was
// taken from, and centring an opened picture in the work area.

#include "app/frame/window_placement.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using Screenshot::ImageInfo;

constexpr WindowChrome kChrome{8, 80, 8, 60};
constexpr SIZE kMinimumView{300, 200};
constexpr RECT kWork{0, 0, 1920, 1040};
constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

ImageInfo Capture(int left, int top, int width, int height) { return {left, top, 0, 0, width, height}; }

bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

TEST(WindowPlacementTest, APlacementWithoutASideLeavesTheWindowWhereItIs) {
    for (const ImageInfo& info : {Capture(10, 10, 0, 300), Capture(10, 10, 300, 0), Capture(10, 10, -5, 300),
                                  Capture(10, 10, 300, kMin)}) {
        EXPECT_FALSE(PlaceWindowOverPicture(info, kChrome, kMinimumView, kWork).has_value())
            << info.width << " x " << info.height;
    }
}

TEST(WindowPlacementTest, ThePictureAtZoomOneCoversTheScreenPixelsItCameFrom) {
    struct Case {
        ImageInfo info;
        SIZE minimumView;
        int marginX;  // from the view's left edge to the picture
        int marginY;
    };
    const Case cases[] = {
        {Capture(100, 200, 800, 600), kMinimumView, 14, 14},
        // A small picture is centred in the view, which can't get smaller.
        {Capture(500, 400, 20, 20), kMinimumView, 14 + 126, 14 + 76},
        // An odd pixel of room goes to both sides.
        {Capture(500, 400, 20, 20), SIZE{301, 201}, 14 + 127, 14 + 77},
    };
    for (const Case& c : cases) {
        const auto placed = PlaceWindowOverPicture(c.info, kChrome, c.minimumView, kWork);
        ASSERT_TRUE(placed.has_value());
        EXPECT_FALSE(placed->maximize);
        const RECT& window = placed->window;
        EXPECT_EQ(window.left + kChrome.left + c.marginX, c.info.screenLeft);
        EXPECT_EQ(window.top + kChrome.top + c.marginY, c.info.screenTop);
        const int viewWidth = window.right - window.left - kChrome.left - kChrome.right;
        const int viewHeight = window.bottom - window.top - kChrome.top - kChrome.bottom;
        EXPECT_GE(viewWidth, c.info.width + 2 * c.marginX);
        EXPECT_GE(viewHeight, c.info.height + 2 * c.marginY);
        EXPECT_GE(viewWidth, c.minimumView.cx);
    }
}

TEST(WindowPlacementTest, APictureLargerThanTheWorkAreaBothWaysMaximisesTheWindow) {
    for (const ImageInfo& info : {Capture(0, 0, 1920, 1080), Capture(kMin, kMin, kMax, kMax)}) {
        const auto placed = PlaceWindowOverPicture(info, kChrome, kMinimumView, kWork);
        ASSERT_TRUE(placed.has_value());
        EXPECT_TRUE(placed->maximize);
    }
}

TEST(WindowPlacementTest, TheWindowIsKeptInsideTheWorkAreaWhateverThePlacementSays) {
    const RECT secondary{-1920, -200, 0, 880};
    struct Case {
        ImageInfo info;
        RECT work;
        RECT expected;
    };
    const Case cases[] = {
        // Wider than the work area only: as wide as it, from its left edge.
        {Capture(-300, 100, 3000, 100), kWork, RECT{0, 0, 1920, 340}},
        // Near the right and bottom edges: pushed back in.
        {Capture(1800, 900, 200, 100), kWork, RECT{1604, 700, 1920, 1040}},
        // A monitor left of and above the primary one.
        {Capture(-1000, -300, 400, 300), secondary, RECT{-1022, -200, -1022 + 444, -200 + 468}},
        // Values at the ends of the range neither overflow nor escape.
        {Capture(kMax, kMax, 100, 100), kWork, RECT{1604, 700, 1920, 1040}},
        {Capture(kMin, kMin, 100, 100), kWork, RECT{0, 0, 316, 340}},
        {Capture(kMin, 5, kMax, 100), kWork, RECT{0, 0, 1920, 340}},
    };
    for (const Case& c : cases) {
        const auto placed = PlaceWindowOverPicture(c.info, kChrome, kMinimumView, c.work);
        ASSERT_TRUE(placed.has_value());
        ASSERT_FALSE(placed->maximize);
        const RECT& window = placed->window;
        EXPECT_TRUE(Inside(window, c.work)) << window.left << "," << window.top << " " << window.right << ","
                                            << window.bottom;
        EXPECT_EQ(window.left, c.expected.left);
        EXPECT_EQ(window.top, c.expected.top);
        EXPECT_EQ(window.right, c.expected.right);
        EXPECT_EQ(window.bottom, c.expected.bottom);
    }
}

TEST(WindowPlacementTest, AnOpenedPictureIsCentredOnTheAxesWhereItIsSmaller) {
    struct Case {
        SIZE size;
        RECT work;
        int left;  // expected, starting from 7 and 9
        int top;
    };
    const Case cases[] = {
        {SIZE{800, 600}, kWork, 560, 220},
        {SIZE{2500, 600}, kWork, 7, 220},
        {SIZE{800, 1040}, kWork, 560, 9},
        // The work area's own origin counts, so the picture lands on its monitor.
        {SIZE{800, 600}, RECT{-1920, 40, 0, 1080}, -1920 + 560, 40 + 220},
    };
    for (const Case& c : cases) {
        ImageInfo info{7, 9, 3, 4, 0, 0};
        CenterSizeInWorkArea(c.size, c.work, info);
        EXPECT_EQ(info.screenLeft, c.left);
        EXPECT_EQ(info.screenTop, c.top);
        EXPECT_EQ(info.width, c.size.cx);
        EXPECT_EQ(info.height, c.size.cy);
        EXPECT_EQ(info.imageLeft, 3);
        EXPECT_EQ(info.imageTop, 4);
    }
}

}  // namespace
