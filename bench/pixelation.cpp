// Pixelation (what a hide patch does to its area) and box blur of a
// 1000 x 1000 area of a 4K screenshot-like picture, against plain copies of
// the same area: a cairo paint into a patch surface and a row-by-row memcpy.
// After the runs a summary prints every time as a ratio to both copies.
#include "bench/reporter.h"
#include "editor/blur_layer.h"
#include "editor/box_blur.h"
#include "editor/painter.h"
#include "editor/pixelation.h"
#include "editor/surface.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using CairoEditor::BlurLayer;
using CairoEditor::Painter;
using CairoEditor::Surface;

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;
constexpr int kArea = 1000;
constexpr int kAreaX = 1400;
constexpr int kAreaY = 600;

void Fill(cairo_t* cr, double x, double y, double w, double h, double r, double g, double b) {
    cairo_set_source_rgb(cr, r, g, b);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

// A desktop with windows, title bars, lines of text and a photo-like
// gradient, so that cells are neither uniform nor noise.
void DrawWindow(cairo_t* cr, double x, double y, double w, double h, unsigned& seed) {
    Fill(cr, x, y, w, h, 0.97, 0.97, 0.98);
    Fill(cr, x, y, w, 36, 0.20, 0.36, 0.62);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 15);
    for (double line = y + 60; line < y + h - 10; line += 22) {
        std::string text;
        for (int word = 0; word < 14; ++word) {
            seed = seed * 1103515245u + 12345u;
            text.append(2 + (seed >> 16) % 8, static_cast<char>('a' + (seed >> 8) % 26));
            text += ' ';
        }
        cairo_move_to(cr, x + 12, line);
        cairo_show_text(cr, text.c_str());
    }
}

Surface MakePicture() {
    Surface picture(kWidth, kHeight);
    cairo_t* cr = cairo_create(picture.GetCairoSurface());
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, kWidth, kHeight);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.15, 0.35, 0.55);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.75, 0.45, 0.30);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    unsigned seed = 7;
    DrawWindow(cr, 200, 150, 1700, 1200, seed);
    DrawWindow(cr, 1300, 500, 1900, 1300, seed);
    DrawWindow(cr, 2900, 100, 800, 700, seed);
    cairo_destroy(cr);
    cairo_surface_flush(picture.GetCairoSurface());
    return picture;
}

const Surface& Picture() {
    static const Surface picture = MakePicture();
    return picture;
}

void CopyWithCairo(Surface& patch) {
    cairo_t* cr = cairo_create(patch.GetCairoSurface());
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, Picture().GetCairoSurface(), -kAreaX, -kAreaY);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(patch.GetCairoSurface());
}

void CopyWithMemcpy(cairo_surface_t* target) {
    cairo_surface_t* source = Picture().GetCairoSurface();
    const unsigned char* from = cairo_image_surface_get_data(source);
    const int fromStride = cairo_image_surface_get_stride(source);
    unsigned char* to = cairo_image_surface_get_data(target);
    const int toStride = cairo_image_surface_get_stride(target);
    cairo_surface_flush(target);
    for (int y = 0; y < kArea; ++y) {
        std::memcpy(to + y * toStride, from + (kAreaY + y) * fromStride + 4 * kAreaX, 4 * kArea);
    }
    cairo_surface_mark_dirty(target);
}

void BM_CopyAreaCairoPaint(benchmark::State& state) {
    Surface patch(kArea, kArea);
    for (auto _ : state) {
        CopyWithCairo(patch);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyAreaCairoPaint)->Unit(benchmark::kMillisecond);

void BM_CopyAreaMemcpy(benchmark::State& state) {
    Surface patch(kArea, kArea);
    for (auto _ : state) {
        CopyWithMemcpy(patch.GetCairoSurface());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyAreaMemcpy)->Unit(benchmark::kMillisecond);

// The cost does not depend on the pixels, so the patch is copied once and
// pixelated again and again.
void BM_PixelateArea(benchmark::State& state) {
    Surface patch(kArea, kArea);
    CopyWithCairo(patch);
    Painter painter;
    const auto cell = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        painter.Pixelate(patch, cell);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PixelateArea)->Arg(16)->Arg(4)->Arg(64)->Unit(benchmark::kMillisecond);

// What a hide patch does on every refresh: copy the area, then pixelate it.
void BM_HidePatchCopyAndPixelate(benchmark::State& state) {
    Surface patch(kArea, kArea);
    Painter painter;
    for (auto _ : state) {
        CopyWithCairo(patch);
        painter.Pixelate(patch, 16);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_HidePatchCopyAndPixelate)->Unit(benchmark::kMillisecond);

// The layer's every byte is a sample (ARGB32: each channel with its
// neighbours), blurred in place and painted onto a patch-sized target.
void BM_BoxBlurArea(benchmark::State& state) {
    const int radius = static_cast<int>(state.range(0));
    BlurLayer layer(CAIRO_FORMAT_ARGB32, kArea, kArea, radius, radius);
    CopyWithMemcpy(layer.GetSurface());
    Surface target(kArea, kArea);
    cairo_t* cr = cairo_create(target.GetCairoSurface());
    Painter painter;
    painter.SetContext(cr);
    for (auto _ : state) {
        painter.Blur(layer, {0, 0});
        benchmark::ClobberMemory();
    }
    cairo_destroy(cr);
}
BENCHMARK(BM_BoxBlurArea)->Arg(9)->Arg(60)->Unit(benchmark::kMillisecond);

void BM_BoxBlurAreaWithoutPaint(benchmark::State& state) {
    BlurLayer layer(CAIRO_FORMAT_ARGB32, kArea, kArea, 9, 9);
    CopyWithMemcpy(layer.GetSurface());
    for (auto _ : state) {
        CairoEditor::BoxBlurImageSurface(layer.GetSurface(), 9, 9);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BoxBlurAreaWithoutPaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Picture();
    bench::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("hide patch (pixelation at cell 16) / a cairo copy of its area", "BM_PixelateArea/16",
                        "BM_CopyAreaCairoPaint", 15.0);
    reporter.PrintRatio("hide patch made from the picture (copy and pixelate) / a cairo copy of its area",
                        "BM_HidePatchCopyAndPixelate", "BM_CopyAreaCairoPaint", 15.0);
    benchmark::Shutdown();
    return 0;
}
