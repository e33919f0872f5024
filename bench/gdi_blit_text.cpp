// GDI over cairo against plain cairo and Pango doing the same work in the
// same process: a full-HD copy between 32-bit DIB sections (BitBlt) and
// between 24-bit ones (whose memory is converted on every call), an
// AlphaBlend of the same size, and measuring a dialog line with DrawTextW.
// After the runs a summary prints each time as a ratio to its baseline.
#include "platform/win/font_system.h"
#include "platform/win/gdi.h"

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <cwchar>
#include <map>
#include <string>

namespace {

// The 32-bit surfaces, the DIB sections and every blit below share this size, so each ratio
// compares the same 1920 * 1080 = 2,073,600 pixels.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// Owns a memory DC with a filled DIB section selected into it. The destructor undoes the
// constructor's steps, so a benchmark only has to keep the object alive while it uses dc.
struct DibDc {
    DibDc(WORD bitCount) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = kWidth;
        // A negative height asks for a top-down DIB, whose first row in memory is the top one, as
        // in a cairo image surface.
        info.bmiHeader.biHeight = -kHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = bitCount;
        void* bits = nullptr;
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        dc = CreateCompatibleDC(nullptr);
        // The DC's initial bitmap is kept because the destructor has to select it back.
        previous = SelectObject(dc, bitmap);
        HBRUSH brush = CreateSolidBrush(RGB(40, 90, 200));
        RECT all{0, 0, kWidth, kHeight};
        FillRect(dc, &all, brush);
        // The brush was only passed to FillRect and never selected into the DC, so it can go at
        // once.
        DeleteObject(brush);
    }
    ~DibDc() {
        // The order matters: GDI does not delete a bitmap that is still selected into a DC.
        SelectObject(dc, previous);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    HBITMAP bitmap;
    HDC dc;
    HGDIOBJ previous;
};



// An opaque source like the DIBs' (a fresh cairo surface counts as clear
// and would be copied for nothing).
cairo_surface_t* FilledSurface() {
    // The caller owns the returned surface. Destroying the context drops the context's own
    // reference and leaves this one.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 200 / 255.0, 90 / 255.0, 40 / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return surface;
}

void BM_CairoPaintBaseline(benchmark::State& state) {
    cairo_surface_t* source = FilledSurface();
    cairo_surface_t* target = FilledSurface();
    for (auto _ : state) {
        cairo_t* cr = cairo_create(target);
        // SOURCE replaces the target's pixels without blending, which is what SRCCOPY does. The
        // default operator would make this the blend baseline.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, source, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        // Completes any pending drawing inside the iteration, so that its cost is counted.
        cairo_surface_flush(target);
    }
    cairo_surface_destroy(source);
    cairo_surface_destroy(target);
}
BENCHMARK(BM_CairoPaintBaseline)->Unit(benchmark::kMillisecond);

void BM_BitBlt32(benchmark::State& state) {
    DibDc source(32), target(32);
    for (auto _ : state) BitBlt(target.dc, 0, 0, kWidth, kHeight, source.dc, 0, 0, SRCCOPY);
}
BENCHMARK(BM_BitBlt32)->Unit(benchmark::kMillisecond);

void BM_BitBlt24(benchmark::State& state) {
    // A row takes 1920 * 3 = 5760 bytes, already a multiple of four, so these DIB rows carry no
    // padding.
    DibDc source(24), target(24);
    for (auto _ : state) BitBlt(target.dc, 0, 0, kWidth, kHeight, source.dc, 0, 0, SRCCOPY);
}
BENCHMARK(BM_BitBlt24)->Unit(benchmark::kMillisecond);

void BM_CairoOverBaseline(benchmark::State& state) {
    cairo_surface_t* source = FilledSurface();
    cairo_surface_t* target = FilledSurface();
    for (auto _ : state) {
        cairo_t* cr = cairo_create(target);
        // No operator is set: a new context starts with OVER, the blend that AC_SRC_OVER names.
        cairo_set_source_surface(cr, source, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(target);
    }
    cairo_surface_destroy(source);
    cairo_surface_destroy(target);
}
BENCHMARK(BM_CairoOverBaseline)->Unit(benchmark::kMillisecond);

void BM_AlphaBlend32(benchmark::State& state) {
    DibDc source(32), target(32);
    // A constant alpha of 255 leaves the source's own alpha as the only weight, and AC_SRC_ALPHA
    // turns that per-pixel alpha on.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    for (auto _ : state) AlphaBlend(target.dc, 0, 0, kWidth, kHeight, source.dc, 0, 0, kWidth, kHeight, blend);
}
BENCHMARK(BM_AlphaBlend32)->Unit(benchmark::kMillisecond);

// The two literals must stay the same text: DrawTextW takes wide characters and Pango takes UTF-8.
constexpr const wchar_t* kLine = L"Save the picture before closing? Your annotations will be lost otherwise.";
constexpr const char* kLineUtf8 = "Save the picture before closing? Your annotations will be lost otherwise.";

void BM_PangoMeasureBaseline(benchmark::State& state) {
    auto& fonts = platform::FontSystem::Instance();
    // Declared before the layout, so it is held through every iteration and released only after
    // the layout is unreferenced.
    auto lock = fonts.Lock();
    PangoLayout* layout = pango_layout_new(fonts.Context(true));
    PangoFontDescription* description = pango_font_description_from_string("Liberation Sans");
    // An absolute size is in device units, not points: 12 * PANGO_SCALE is 12 pixels, the size
    // that lfHeight = -12 asks for below.
    pango_font_description_set_absolute_size(description, 12 * PANGO_SCALE);
    pango_layout_set_font_description(layout, description);
    for (auto _ : state) {
        // Setting the text again drops the lines the layout has cached. Without it, later
        // iterations would only read back the first result.
        pango_layout_set_text(layout, kLineUtf8, -1);
        PangoRectangle logical;
        pango_layout_get_pixel_extents(layout, nullptr, &logical);
        benchmark::DoNotOptimize(logical.width);
    }
    pango_font_description_free(description);
    g_object_unref(layout);
}
BENCHMARK(BM_PangoMeasureBaseline)->Unit(benchmark::kMicrosecond);

void BM_DrawTextCalcRect(benchmark::State& state) {
    HDC dc = CreateCompatibleDC(nullptr);
    LOGFONTW font{};
    // A negative height selects by character height rather than cell height.
    font.lfHeight = -12;
    std::wcscpy(font.lfFaceName, L"Arial");
    HFONT handle = CreateFontIndirectW(&font);
    HGDIOBJ previous = SelectObject(dc, handle);
    for (auto _ : state) {
        // DT_CALCRECT writes its result into the rectangle, so each iteration starts again from a
        // wrapping width of 300 and a height of 0.
        RECT rect{0, 0, 300, 0};
        benchmark::DoNotOptimize(DrawTextW(dc, kLine, -1, &rect, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX));
    }
    // The font must be out of the DC before it is deleted.
    SelectObject(dc, previous);
    DeleteObject(handle);
    DeleteDC(dc);
}
BENCHMARK(BM_DrawTextCalcRect)->Unit(benchmark::kMicrosecond);

// Prints every GDI time as a ratio to the baseline that does the same work.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // The time is per iteration and in the run's own unit, so both benchmarks of a pair must
        // be registered with the same unit. A later run of the same name replaces the earlier one.
        for (const Run& run : runs) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const struct {
            const char* name;
            const char* baseline;
        } pairs[] = {{"BM_BitBlt32", "BM_CairoPaintBaseline"},
                     {"BM_BitBlt24", "BM_CairoPaintBaseline"},
                     {"BM_AlphaBlend32", "BM_CairoOverBaseline"},
                     {"BM_DrawTextCalcRect", "BM_PangoMeasureBaseline"}};
        std::printf("\nRatios to the baseline run in this process:\n");
        for (const auto& pair : pairs) {
            const auto run = times_.find(pair.name);
            const auto base = times_.find(pair.baseline);
            // A command-line filter can leave out either side of a pair, which then prints
            // nothing. Otherwise 3 ms against a baseline of 2 ms prints 1.50.
            if (run == times_.end() || base == times_.end() || base->second <= 0) continue;
            std::printf("  %-22s / %-24s %6.2f\n", pair.name, pair.baseline, run->second / base->second);
        }
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Passed in place of the default console reporter, which is why this program has its own main.
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
