/*
 * Checks how a window is cut out of two grabs of the same area, one over black and one over white.
 * A pixel equal in both is opaque, and one that shows each backdrop unchanged is empty.
 * ComposeWindowFromBackdrops trims to the pixels that are not empty and moves the placement by the
 * same offset.
 */
#include "capture/compose_window_from_backdrops.h"

#include <gtest/gtest.h>

namespace Screenshot {
namespace {

constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

// A pair of grabs of a w x h area: the backdrop everywhere, the window's
// pixels where the test puts them.
struct Grabs {
    // Untouched pixels stay black in one grab and white in the other, which reads as alpha 0.
    // Opaque() writes one colour to both, which reads as alpha 255.
    Picture black, white;
    Grabs(int w, int h) {
        EXPECT_TRUE(black.Create(w, h, 24));
        EXPECT_TRUE(white.Create(w, h, 24));
        black.Fill(kBlack);
        white.Fill(kWhite);
    }
    void Opaque(int x, int y, std::uint32_t colour) {
        black.SetPixel(x, y, colour);
        white.SetPixel(x, y, colour);
    }
};

TEST(EstimateAlpha, ClampsInsteadOfWrapping) {
    struct Case {
        std::uint32_t overBlack, overWhite;
        int alpha;
    };
    // Alpha is 255 minus the rise from black to white: 0xC0 - 0x40 = 128 gives 127. A negative
    // rise has to clamp to 255.
    const std::vector<Case> cases{
        {kBlack, kWhite, 0},
        {0xFF123456, 0xFF123456, 255},
        {0xFF404040, 0xFFC0C0C0, 127},
        // Brighter over black than over white (noise, or a window that
        // changed between the grabs): opaque, not transparent.
        {0xFF020202, 0xFF010101, 255},
        {kWhite, kBlack, 255},
    };
    for (const auto& c : cases) EXPECT_EQ(EstimateAlpha(c.overBlack, c.overWhite), c.alpha) << std::hex << c.overBlack;
}

TEST(ComposeWindowFromBackdrops, TrimsToTheWindowAndItsShadow) {
    Grabs grabs(10, 8);
    for (int y = 2; y < 5; ++y) {
        for (int x = 3; x < 7; ++x) grabs.Opaque(x, y, 0xFF3080C0);
    }
    // A faint shadow pixel right of and below the window.
    grabs.black.SetPixel(7, 5, 0xFF000000);
    // A rise of 0xF0 = 240 leaves alpha 15, faint but enough to widen the trimmed area.
    grabs.white.SetPixel(7, 5, 0xFFF0F0F0);
    ImageInfo placement{-100, 50, 0, 0, 10, 8};
    Picture picture;
    ASSERT_TRUE(ComposeWindowFromBackdrops(picture, grabs.black, grabs.white, placement));
    // Columns 3 to 7 and rows 2 to 5 remain, so the size is 5 x 4 and the corner moves to -100 + 3
    // = -97 and 50 + 2 = 52.
    EXPECT_EQ(placement, (ImageInfo{-97, 52, 0, 0, 5, 4}));
    ASSERT_EQ(picture.GetWidth(), 5);
    ASSERT_EQ(picture.GetHeight(), 4);
    EXPECT_EQ(picture.GetBPP(), 24);
    EXPECT_EQ(picture.GetPixel(0, 0) & 0xFFFFFF, 0x3080C0u);
    EXPECT_EQ(picture.GetPixel(4, 3) & 0xFFFFFF, 0xF0F0F0u);
    // An empty pixel inside the trimmed area comes out white, and the shadow above keeps its
    // colour over white.
    EXPECT_EQ(picture.GetPixel(4, 0) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(ComposeWindowFromBackdrops, AWindowInTheFirstRowAndColumnOnly) {
    Grabs grabs(6, 5);
    // Index 0 is a valid first and last row and column, so it must not be taken for "nothing
    // found".
    grabs.Opaque(0, 0, 0xFF102030);
    ImageInfo placement{10, 20, 0, 0, 6, 5};
    Picture picture;
    ASSERT_TRUE(ComposeWindowFromBackdrops(picture, grabs.black, grabs.white, placement));
    EXPECT_EQ(placement, (ImageInfo{10, 20, 0, 0, 1, 1}));
    EXPECT_EQ(picture.GetPixel(0, 0) & 0xFFFFFF, 0x102030u);
}

TEST(ComposeWindowFromBackdrops, NoWindowPixelsIsAFailure) {
    Grabs grabs(4, 4);
    ImageInfo placement{1, 2, 0, 0, 4, 4};
    // On failure neither the picture nor the placement may change.
    const ImageInfo before = placement;
    Picture picture;
    EXPECT_FALSE(ComposeWindowFromBackdrops(picture, grabs.black, grabs.white, placement));
    EXPECT_TRUE(picture.IsNull());
    EXPECT_EQ(placement, before);

    Picture small;
    // Grabs of different sizes, 3 x 4 and 4 x 4, cannot be compared pixel by pixel.
    ASSERT_TRUE(small.Create(3, 4, 24));
    EXPECT_FALSE(ComposeWindowFromBackdrops(picture, small, grabs.white, placement));
    EXPECT_FALSE(ComposeWindowFromBackdrops(picture, Picture(), Picture(), placement));
}

}  // namespace
}  // namespace Screenshot
