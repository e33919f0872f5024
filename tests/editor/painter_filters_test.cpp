/*
 * Checks the pixelation and blur filters against results worked out independently of them.
 * Pixelation runs on random pictures and is compared word for word with a slow reference, while
 * small pictures with hand-computed colours cover opacity, refused input and mixing with cairo
 * drawing. The blur is tested from the bottom up: one averaging pass over a line, the split of a
 * radius into three passes, then a whole layer blurred and painted on a canvas. Random input comes
 * from fixed seeds, so a failure repeats on the next run.
 */
#include "editor/blur_layer.h"
#include "editor/box_blur.h"
#include "editor/painter.h"
#include "editor/pixelation.h"
#include "painter_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace CairoEditor {
namespace {

using Testing::PainterOnSurface;
using Testing::PixelAt;
using Testing::PixelWord;
using Testing::SetPixelWord;

// The words are stored as they come, so a colour channel may exceed its alpha and the unused byte
// of RGB24 holds noise. Neither disturbs the comparison, because the reference ignores the top
// byte.
Surface RandomSurface(int width, int height, cairo_format_t format, unsigned seed) {
    Surface image(Surface::Adopt(cairo_image_surface_create(format, width, height)));
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) SetPixelWord(image.GetCairoSurface(), x, y, random());
    }
    return image;
}

// The pixelation written out the long way: one record per cell, summed pixel
// by pixel with the cell index computed for each.
std::vector<uint32_t> ReferencePixelation(cairo_surface_t* surface, unsigned cell) {
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    // The extra column and row take the partial cells: 33 / 16 + 1 gives 3 columns, 16, 16 and 1
    // pixels wide. When the size divides evenly, as 64 / 16 + 1 = 5, the last column stays empty
    // and is never looked up. The cell size must not be 0.
    const unsigned cols = width / cell + 1;
    const unsigned rows = height / cell + 1;
    std::vector<uint64_t> sums(cols * rows * 4, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t w = PixelWord(surface, x, y);
            // Four slots per cell: the sums of red, green and blue, then the number of pixels.
            uint64_t* s = &sums[((y / cell) * cols + x / cell) * 4];
            s[0] += (w >> 16) & 0xFF, s[1] += (w >> 8) & 0xFF, s[2] += w & 0xFF, s[3] += 1;
        }
    }
    std::vector<uint32_t> result;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint64_t* s = &sums[((y / cell) * cols + x / cell) * 4];
            // Division truncates and alpha is forced to 255. The count cannot be 0, since the
            // pixel being written was itself counted in this cell.
            result.push_back(0xFF000000u | uint32_t(s[0] / s[3]) << 16 | uint32_t(s[1] / s[3]) << 8 |
                             uint32_t(s[2] / s[3]));
        }
    }
    return result;
}

// Row by row in the same order as the reference, without the padding at row ends, so the two
// vectors compare directly.
std::vector<uint32_t> Pixels(cairo_surface_t* surface) {
    std::vector<uint32_t> result;
    for (int y = 0; y < cairo_image_surface_get_height(surface); ++y) {
        for (int x = 0; x < cairo_image_surface_get_width(surface); ++x) result.push_back(PixelWord(surface, x, y));
    }
    return result;
}

// With cell size 1 every pixel is its own average, so the colours stay and only the top byte
// becomes 255.
TEST(PainterPixelateTest, EveryCellTakesTheAverageOfItsOwnPixels) {
    const struct {
        int width, height;
        unsigned cell;
        cairo_format_t format;
    } cases[] = {
        {33, 17, 16, CAIRO_FORMAT_ARGB32},  // edge cells 1 pixel wide and high
        {33, 17, 1, CAIRO_FORMAT_ARGB32},   {20, 20, 3, CAIRO_FORMAT_RGB24},
        {10, 7, 40, CAIRO_FORMAT_ARGB32},   // one cell larger than the picture
        {64, 48, 16, CAIRO_FORMAT_RGB24},
    };
    Painter painter;
    for (const auto& c : cases) {
        Surface image = RandomSurface(c.width, c.height, c.format, c.width * 31 + c.cell);
        // Computed first, because Pixelate overwrites the picture in place.
        const std::vector<uint32_t> expected = ReferencePixelation(image.GetCairoSurface(), c.cell);
        painter.Pixelate(image, c.cell);
        EXPECT_EQ(Pixels(image.GetCairoSurface()), expected) << c.width << "x" << c.height << " cell " << c.cell;
    }
}

TEST(PainterPixelateTest, RedAndBlueMakeAnOpaqueHalfPurple) {
    Surface image(Surface::Adopt(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2, 1)));
    SetPixelWord(image.GetCairoSurface(), 0, 0, 0xFFFF0000u);
    SetPixelWord(image.GetCairoSurface(), 1, 0, 0x800000FFu);  // alpha is not averaged
    // One cell of 16 covers both pixels, so red and blue each become (255 + 0) / 2 = 127. The blue
    // pixel's alpha of 128 neither weights its colour nor survives.
    Painter().Pixelate(image, 16);
    EXPECT_EQ(PixelAt(image.GetCairoSurface(), 0, 0), (Testing::Argb{255, 127, 0, 127}));
    EXPECT_EQ(PixelAt(image.GetCairoSurface(), 1, 0), (Testing::Argb{255, 127, 0, 127}));
}

TEST(PainterPixelateTest, WhatCannotBePixelatedIsLeftAlone) {
    Surface image = RandomSurface(8, 8, CAIRO_FORMAT_ARGB32, 5);
    const std::vector<uint32_t> before = Pixels(image.GetCairoSurface());
    Painter painter;
    painter.Pixelate(image, 0);
    EXPECT_EQ(Pixels(image.GetCairoSurface()), before);

    // A mask has no colour channels to average; the refusal shows as a false result.
    Surface mask(Surface::Adopt(cairo_image_surface_create(CAIRO_FORMAT_A8, 8, 8)));
    EXPECT_FALSE(PixelateImageSurface(mask.GetCairoSurface(), 4));
    // Nothing is checked after the calls on the recording, empty and broken surfaces: they only
    // have to return.
    Surface recording(Surface::Adopt(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr)));
    painter.Pixelate(recording, 4);
    Surface empty;
    painter.Pixelate(empty, 4);
    Surface broken;
    (void)broken.ReadPng({});
    painter.Pixelate(broken, 4);
    Surface zero(0, 0);
    EXPECT_FALSE(PixelateImageSurface(zero.GetCairoSurface(), 4));
}

// The patch is drawn with cairo just before it is pixelated, and drawn with
// cairo again afterwards: both must see the bytes the other wrote.
TEST(PainterPixelateTest, PixelatedBytesMeetDrawingOnBothSides) {
    Surface patch(4, 4);
    cairo_t* context = cairo_create(patch.GetCairoSurface());
    cairo_set_source_rgb(context, 0, 0, 1);
    cairo_rectangle(context, 0, 0, 2, 4);
    cairo_fill(context);
    // The blue rectangle covers 8 of the 16 pixels and the rest are still clear, so the single
    // cell becomes 8 * 255 / 16 = 127 in blue, fully opaque. The cairo context on the patch stays
    // open meanwhile.
    Painter().Pixelate(patch, 4);
    PainterOnSurface canvas(8, 8);
    canvas.painter.DrawSurfaceAt(patch, {2, 2});
    // Canvas pixel (3, 3) is patch pixel (1, 1), because the patch is drawn at (2, 2).
    EXPECT_EQ(PixelAt(canvas.surface, 3, 3), (Testing::Argb{255, 0, 0, 127}));
    cairo_destroy(context);
}

// A window gives the samples taken before and after the current one. In the first row the last
// output is (0 + 90 + 90) / 3 = 60, with the edge sample repeated. In the last row the window of 7
// is longer than the line, and the first output is 2 * 70 / 7 = 20.
TEST(BoxBlurTest, BoxPassAveragesARunningWindow) {
    const struct {
        std::vector<unsigned char> in;
        BoxWindow window;
        std::vector<unsigned char> out;
    } cases[] = {
        {{0, 0, 90}, {1, 1}, {0, 30, 60}},
        {{9, 9, 9, 9}, {2, 1}, {9, 9, 9, 9}},
        {{0, 255, 0, 0}, {0, 0}, {0, 255, 0, 0}},
        {{0, 255, 0, 0}, {1, 0}, {0, 127, 127, 0}},
        {{0, 255, 0, 0}, {-3, -1}, {0, 255, 0, 0}},  // negative sides count as 0
        {{30}, {3, 3}, {30}},  // edge samples repeat
        {{0, 0, 0, 0, 0, 70}, {0, 6}, {20, 30, 40, 50, 60, 70}},
    };
    for (const auto& c : cases) {
        // The filler 0xEE (238) occurs in none of the expected lines, so a sample that was not
        // written shows up.
        std::vector<unsigned char> out(c.in.size(), 0xEE);
        BoxPass(c.in.data(), out.data(), c.in.size(), 1, c.window);
        EXPECT_EQ(out, c.out);
    }
    // Samples a stride apart.
    const unsigned char column[] = {0, 1, 0, 1, 90, 1};
    unsigned char out[6] = {};
    BoxPass(column, out, 3, 2, {1, 1});
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[2], 30);
    EXPECT_EQ(out[4], 60);
    EXPECT_EQ(out[1], 0);
}

// Every window against the average written out sample by sample, over lines
// shorter and longer than the window.
TEST(BoxBlurTest, BoxPassMatchesTheWindowAverageEverywhere) {
    std::mt19937 random(3);
    for (int round = 0; round < 300; ++round) {
        // Lines of 1 to 40 samples meet windows of 1 to 23.
        const size_t count = 1 + random() % 40;
        const BoxWindow window{static_cast<int>(random() % 12), static_cast<int>(random() % 12)};
        std::vector<unsigned char> in(count);
        for (auto& sample : in) sample = static_cast<unsigned char>(random());
        std::vector<unsigned char> expected(count);
        for (size_t i = 0; i < count; ++i) {
            unsigned sum = 0;
            for (int k = -window.before; k <= window.after; ++k) {
                // Signed arithmetic is needed because i + k goes below 0 near the start; the clamp
                // then repeats the edge sample.
                sum += in[std::clamp<long>(static_cast<long>(i) + k, 0, static_cast<long>(count) - 1)];
            }
            expected[i] = static_cast<unsigned char>(sum / (window.before + window.after + 1));
        }
        std::vector<unsigned char> out(count);
        BoxPass(in.data(), out.data(), count, 1, window);
        ASSERT_EQ(out, expected) << count << " samples, window " << window.before << "/" << window.after;
    }
}

// For a radius of 0 or more, the before sides and the after sides each add up to it: 7 is 3 + 2 +
// 2 and 2 + 3 + 2. The two lopsided passes mirror each other, so the blur stays centred. A
// negative radius counts as 0.
TEST(BoxBlurTest, BoxSplitAddsUpToTheRadius) {
    const struct {
        int radius;
        std::array<BoxWindow, 3> passes;
    } cases[] = {
        {0, {BoxWindow{0, 0}, BoxWindow{0, 0}, BoxWindow{0, 0}}},
        {3, {BoxWindow{1, 1}, BoxWindow{1, 1}, BoxWindow{1, 1}}},
        {7, {BoxWindow{3, 2}, BoxWindow{2, 3}, BoxWindow{2, 2}}},
        {8, {BoxWindow{3, 2}, BoxWindow{2, 3}, BoxWindow{3, 3}}},
        {-4, {BoxWindow{0, 0}, BoxWindow{0, 0}, BoxWindow{0, 0}}},
    };
    for (const auto& c : cases) EXPECT_EQ(BoxSplit(c.radius), c.passes) << c.radius;
}

TEST(PainterBlurTest, BlursTheLayerAndPaintsItAtThePosition) {
    BlurLayer layer(CAIRO_FORMAT_A8, 8, 8, 3, 3);  // windows of one sample each side
    ASSERT_TRUE(layer.IsValid());
    cairo_surface_t* mask = layer.GetSurface();
    // Cairo requires a flush before its pixels are touched directly and a dirty mark afterwards;
    // otherwise it may work from stale contents.
    cairo_surface_flush(mask);
    cairo_image_surface_get_data(mask)[4 * cairo_image_surface_get_stride(mask) + 4] = 255;
    cairo_surface_mark_dirty(mask);

    PainterOnSurface canvas(16, 16);
    EXPECT_TRUE(canvas.painter.Blur(layer, {4, 4}));
    // Blur leaves the layer's context on ATOP, with which later drawing keeps the alpha already in
    // the layer.
    EXPECT_EQ(cairo_get_operator(layer.GetContext()), CAIRO_OPERATOR_ATOP);
    const unsigned char* data = cairo_image_surface_get_data(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    EXPECT_EQ(data[4 * stride + 4], 28);  // 255 / 3 / 3, truncated in each pass
    // The corner equals the centre: one axis gives 255 / 3 = 85, the other 85 / 3 = 28, across the
    // whole 3 by 3 block. Row 2 lies two rows from the dot and stays 0.
    EXPECT_EQ(data[3 * stride + 3], 28);
    EXPECT_EQ(data[2 * stride + 4], 0);
    // An A8 source paints the current colour (black) where it is opaque.
    EXPECT_EQ(Testing::AlphaAt(canvas.surface, 8, 8), 28);
    // Painting at (4, 4) puts layer pixel (2, 4) here, two columns from the dot and so outside the
    // blur.
    EXPECT_EQ(Testing::AlphaAt(canvas.surface, 6, 8), 0);
}

TEST(PainterBlurTest, ABrokenLayerIsNotBlurred) {
    BlurLayer layer(CAIRO_FORMAT_A8, -1, 8, 3, 3);
    EXPECT_FALSE(layer.IsValid());
    PainterOnSurface canvas(8, 8);
    EXPECT_FALSE(canvas.painter.Blur(layer, {0, 0}));
    // A cairo context keeps an error once it has one, so painting from the invalid layer would
    // have spoiled the canvas.
    EXPECT_TRUE(canvas.ContextIsSound());
}

}  // namespace
}  // namespace CairoEditor
