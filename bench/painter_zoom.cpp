// Painting a 4K picture through the painter at several zooms, against the
// same paint at zoom 1, and against cairo's own filters at some of them for
// comparison. The target is what a window shows: the zoomed picture, at most
// 3840 x 2160 pixels. After the runs a summary prints every time as a ratio
// to the painter at zoom 1.
#include "bench/reporter.h"
#include "editor/painter.h"
#include "editor/surface.h"
#include "editor/viewport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using CairoEditor::Painter;
using CairoEditor::Point;
using CairoEditor::Surface;
using CairoEditor::Viewport;

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;

void Fill(cairo_t* cr, double x, double y, double w, double h, double r, double g, double b) {
    cairo_set_source_rgb(cr, r, g, b);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

// A gradient desktop with windows full of thin lines standing in for text.
Surface MakePicture() {
    Surface picture(kWidth, kHeight);
    cairo_t* cr = cairo_create(picture.GetCairoSurface());
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, kWidth, kHeight);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.15, 0.35, 0.55);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.75, 0.45, 0.30);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    const double windows[][4] = {{200, 150, 1700, 1200}, {1300, 500, 1900, 1300}, {2900, 100, 800, 700}};
    unsigned seed = 11;
    for (const auto& w : windows) {
        Fill(cr, w[0], w[1], w[2], w[3], 0.97, 0.97, 0.98);
        Fill(cr, w[0], w[1], w[2], 36, 0.20, 0.36, 0.62);
        for (double y = w[1] + 50; y < w[1] + w[3] - 10; y += 20) {
            seed = seed * 1103515245u + 12345u;
            Fill(cr, w[0] + 12, y, 200 + (seed >> 16) % static_cast<unsigned>(w[2] - 230), 9, 0.2, 0.2, 0.2);
        }
    }
    cairo_destroy(cr);
    cairo_surface_flush(picture.GetCairoSurface());
    return picture;
}

const Surface& Picture() {
    static const Surface picture = MakePicture();
    return picture;
}

Surface TargetFor(double zoom) {
    return Surface(std::min(kWidth, static_cast<int>(std::ceil(kWidth * zoom))),
                   std::min(kHeight, static_cast<int>(std::ceil(kHeight * zoom))));
}

// Zoom in per cent, so that the argument is an integer.
void BM_PainterDrawSurface(benchmark::State& state) {
    const double zoom = state.range(0) / 100.0;
    Surface target = TargetFor(zoom);
    Viewport viewport(target.GetWidth(), target.GetHeight());
    viewport.SetZoom(zoom);
    Painter painter;
    painter.AttachTarget(target.GetCairoSurface(), viewport, nullptr);
    for (auto _ : state) {
        painter.DrawSurface(Picture(), Point(0, 0), Point(kWidth, kHeight));
        cairo_surface_flush(target.GetCairoSurface());
    }
}
BENCHMARK(BM_PainterDrawSurface)->Arg(100)->Arg(70)->Arg(50)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

// cairo alone with a given filter, to show what the painter's choice avoids.
// Arguments: the filter, the zoom in per cent.
void BM_CairoFilter(benchmark::State& state) {
    const auto filter = static_cast<cairo_filter_t>(state.range(0));
    const double zoom = state.range(1) / 100.0;
    Surface target = TargetFor(zoom);
    cairo_t* cr = cairo_create(target.GetCairoSurface());
    cairo_scale(cr, zoom, zoom);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(Picture().GetCairoSurface());
    cairo_pattern_set_filter(pattern, filter);
    cairo_set_source(cr, pattern);
    for (auto _ : state) {
        cairo_paint(cr);
        cairo_surface_flush(target.GetCairoSurface());
    }
    cairo_pattern_destroy(pattern);
    cairo_destroy(cr);
}
BENCHMARK(BM_CairoFilter)
    ->Args({CAIRO_FILTER_GOOD, 70})
    ->Args({CAIRO_FILTER_BILINEAR, 70})
    ->Args({CAIRO_FILTER_FAST, 70})
    ->Args({CAIRO_FILTER_GOOD, 50})
    ->Args({CAIRO_FILTER_GOOD, 20})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Picture();
    bench::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("painter at zoom 0.7 / zoom 1", "BM_PainterDrawSurface/70", "BM_PainterDrawSurface/100", 4.0);
    benchmark::Shutdown();
    return 0;
}
