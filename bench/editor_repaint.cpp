// Two costs of the editor on a 4K picture with 200 annotations:
// - the repaint of a 4K window after a mouse move that drags one object:
//   the dirty rectangle the editor reports, painted through the scene
//   cache, against a full repaint of the same scene (target <= 0.03x);
// - VectorEditor::EncodePng with both text chunks against one libpng pass
//   over the same pixels at zlib's level 6 without row filters (target
//   <= 0.5x), and its size against libpng's defaults (target <= 1x).
// Each figure and its baseline run five times, in a random order among the
// others, and their medians are compared.

#include "bench/quiet_host.h"
#include "bench/reporter.h"
#include "editor/callback_interface.h"
#include "editor/option_keys.h"
#include "editor/png_data.h"
#include "editor/surface.h"
#include "editor/telemetry_callback.h"
#include "editor/text_object_interface.h"
#include "editor/vector_editor.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace CairoEditor;

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;
constexpr int kAnnotations = 200;

// Something like a screenshot: flat panels, gradients and fine lines.
Surface MakePicture() {
    Surface picture(kWidth, kHeight);
    cairo_t* cr = cairo_create(picture.GetCairoSurface());
    cairo_set_source_rgb(cr, 0.95, 0.95, 0.96);
    cairo_paint(cr);
    for (int i = 0; i < 40; ++i) {
        const double x = (i * 331) % (kWidth - 600);
        const double y = (i * 197) % (kHeight - 400);
        cairo_pattern_t* gradient = cairo_pattern_create_linear(x, y, x + 600, y + 400);
        cairo_pattern_add_color_stop_rgb(gradient, 0, 0.2 + (i % 5) * 0.1, 0.4, 0.7);
        cairo_pattern_add_color_stop_rgb(gradient, 1, 0.9, 0.6 + (i % 3) * 0.1, 0.3);
        cairo_set_source(cr, gradient);
        cairo_rectangle(cr, x, y, 600, 400);
        cairo_fill(cr);
        cairo_pattern_destroy(gradient);
    }
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_set_line_width(cr, 1);
    for (int y = 0; y < kHeight; y += 18) {
        cairo_move_to(cr, 40, y + 0.5);
        cairo_line_to(cr, 40 + (y * 7) % 1800, y + 0.5);
    }
    cairo_stroke(cr);
    cairo_destroy(cr);
    return picture;
}

struct Session {
    Session() : editor(kWidth, kHeight, &host, &telemetry), screen(kWidth, kHeight) {
        const Surface picture = MakePicture();
        editor.SetImage(picture.GetCairoSurface());
        editor.SetDefaultOption(OptionKey::Width, 5);
        static const char* const tools[] = {"rectangle", "arrow", "line", "circle", "star", "pen"};
        for (int i = 0; i < kAnnotations; ++i) {
            const Point a(100 + (i * 397) % (kWidth - 500), 100 + (i * 211) % (kHeight - 400));
            auto object = editor.CreateObject(tools[i % 6], a, a + Point(220, 160));
            if (!object) continue;
            object->SetState(DrawObject::Normal);
            editor.GetScene().Add(object, false);
        }
        Paint();
        // The dragged object: a rectangle on top of the others, grabbed by
        // its outline away from the handles.
        auto dragged = editor.CreateObject("rectangle", Point(1800, 1000), Point(1980, 1180));
        dragged->SetState(DrawObject::Normal);
        editor.GetScene().Add(dragged, false);
        Paint();
        Mouse(MouseEventType::Press, grab);
        Paint();
    }

    void Mouse(int type, const Point& at) {
        editor.OnMouseEvent(MouseEvent(type == MouseEventType::Move ? 0 : 1, type, at, 0));
    }

    void Paint() { editor.PaintToSurface(screen.GetCairoSurface(), 0, 0); }

    // One step of the drag, back and forth so that the object stays put.
    void MoveOnce() {
        step = -step;
        grab += Point(step, 0);
        Mouse(MouseEventType::Move, grab);
    }

    bench::QuietHost host;
    bench::QuietTelemetry telemetry;
    VectorEditor editor;
    Surface screen;
    Point grab{1850, 1002};
    double step = 1.0;
};

Session& SharedSession() {
    static Session session;
    return session;
}

void BM_DirtyRepaintAfterMove(benchmark::State& state) {
    Session& s = SharedSession();
    double area = 0;
    for (auto _ : state) {
        s.MoveOnce();
        int x = 0, y = 0, w = 0, h = 0;
        if (s.editor.GetDirtyRect(x, y, w, h)) {
            s.editor.PaintToSurface(s.screen.GetCairoSurface(), x, y, w, h);
            area = static_cast<double>(w) * h;
        }
    }
    state.counters["dirty_px"] = area;
}

void BM_FullRepaintAfterMove(benchmark::State& state) {
    Session& s = SharedSession();
    for (auto _ : state) {
        s.MoveOnce();
        s.editor.Invalidate();
        s.Paint();
    }
}

bool AppendBytes(void* closure, const unsigned char* data, size_t length) noexcept {
    auto& out = *static_cast<std::vector<unsigned char>*>(closure);
    out.insert(out.end(), data, data + length);
    return true;
}

void WriteCallback(png_structp png, png_bytep data, png_size_t length) {
    AppendBytes(png_get_io_ptr(png), data, length);
}

void FlushCallback(png_structp) {}

// One libpng pass over ready rows: the baseline at zlib's level 6 with no
// row filter, or libpng's own defaults (adaptive filters) for the size.
bool LibpngEncode(const PngRaster& raster, bool unfiltered, std::vector<unsigned char>& out) {
    out.clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, WriteCallback, FlushCallback);
    if (unfiltered) {
        png_set_compression_level(png, 6);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    }
    png_set_IHDR(png, info, raster.width, raster.height, raster.bitDepth, raster.colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (uint32_t row = 0; row < raster.height; ++row) png_write_row(png, raster.rows.Data()[row]);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The editor's export of the annotated picture, both text chunks written:
// it draws the scene, converts the pixels and encodes them on every call.
void BM_EncodePng(benchmark::State& state) {
    Session& s = SharedSession();
    std::vector<unsigned char> out;
    for (auto _ : state) {
        s.editor.Invalidate();
        if (!s.editor.EncodePng(out, "Pictrix 0.1", "Review notes \xe2\x80\x94 the arrows mark the changed totals",
                                nullptr)) {
            state.SkipWithError("encode failed");
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
}

// The baselines get the same annotated pixels ready as rows, prepared
// outside the timed loop.
void LibpngPass(benchmark::State& state, bool unfiltered) {
    Session& s = SharedSession();
    Surface picture(s.editor.GetCanvasWidth(), s.editor.GetCanvasHeight());
    s.editor.DrawPicture(picture);
    cairo_surface_flush(picture.GetCairoSurface());
    const auto raster = PngRaster::FromSurface(picture);
    if (!raster) {
        state.SkipWithError("no pixels");
        return;
    }
    std::vector<unsigned char> out;
    for (auto _ : state) {
        if (!LibpngEncode(*raster, unfiltered, out)) state.SkipWithError("encode failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
}

void BM_LibpngUnfilteredLevel6(benchmark::State& state) { LibpngPass(state, true); }
void BM_LibpngDefaults(benchmark::State& state) { LibpngPass(state, false); }

BENCHMARK(BM_DirtyRepaintAfterMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullRepaintAfterMove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodePng)->Unit(benchmark::kMillisecond)->Iterations(8)->Repetitions(5);
BENCHMARK(BM_LibpngUnfilteredLevel6)->Unit(benchmark::kMillisecond)->Iterations(8)->Repetitions(5);
BENCHMARK(BM_LibpngDefaults)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace

int main(int argc, char** argv) {
    if (!bench::InitializeInterleaved(argc, argv)) return 1;
    bench::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("dirty repaint / full repaint after a move (4K window)", "BM_DirtyRepaintAfterMove",
                        "BM_FullRepaintAfterMove", 0.03);
    reporter.PrintRatio("EncodePng with both texts / one libpng pass at level 6 without filters",
                        "BM_EncodePng/iterations:8", "BM_LibpngUnfilteredLevel6/iterations:8", 0.5);
    const double bytes = reporter.Counter("BM_EncodePng/iterations:8", "bytes");
    const double defaults = reporter.Counter("BM_LibpngDefaults/iterations:4", "bytes");
    if (bytes > 0 && defaults > 0) {
        bench::Reporter::PrintValue("EncodePng size / libpng defaults' size", bytes / defaults, 1.0, "x");
    }
    benchmark::Shutdown();
    return 0;
}
