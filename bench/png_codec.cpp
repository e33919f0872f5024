// Saving and opening 3840 x 2160 screenshots with a dozen annotations, one
// like an interface (flat panels and text) and one of gradients. Saving:
// what Save writes, the editor's export (the annotations drawn, both text
// chunks written), and the codec's write of the same pixels with both
// texts, each against one libpng pass over the same rows at level 6
// without row filters (target <= 0.5x), and their sizes against libpng's
// defaults with adaptive filters (target <= 1x). Opening: the canvas's
// read of the written file against a plain libpng decode to BGRA
// (target <= 1.05x).
// Each figure and its baseline run five times, in a random order among the
// others, and their medians are compared.
#include "bench/quiet_host.h"
#include "bench/reporter.h"
#include "editor/png_data.h"
#include "editor/surface.h"
#include "editor/vector_editor.h"

#include <benchmark/benchmark.h>
#include <png.h>
#include <zlib.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>
#include <cstdio>
#include <string>

namespace {

using CairoEditor::PngCompression;
using CairoEditor::PngData;
using CairoEditor::PngRaster;
using CairoEditor::Surface;
using Bytes = std::vector<unsigned char>;

// Every picture has this size: 8,294,400 pixels, or 33,177,600 bytes at four bytes each. The
// decode baseline also allocates its surface by it.
constexpr int kWidth = 3840;
constexpr int kHeight = 2160;

// Leaves its colour set on the context, so text drawn afterwards needs a colour of its own.
void FillRectangle(cairo_t* cr, double x, double y, double w, double h, double r, double g, double b) {
    cairo_set_source_rgb(cr, r, g, b);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

// Deterministic words of two to nine letters.
std::string TextLine(unsigned& seed, int words) {
    std::string line;
    for (int word = 0; word < words; ++word) {
        // Unsigned arithmetic wraps, which gives the same sequence everywhere. The results are
        // taken from bit 16 upwards because the low bits of such a generator repeat quickly.
        seed = seed * 1103515245u + 12345u;
        // From seed 1 the step gives 1103527590; shifted right by 16 that is 16838, whose
        // remainder by 8 is 6, so the first word has 8 letters.
        const int letters = 2 + (seed >> 16) % 8;
        for (int letter = 0; letter < letters; ++letter) {
            seed = seed * 1103515245u + 12345u;
            line += static_cast<char>('a' + (seed >> 16) % 26);
        }
        line += ' ';
    }
    return line;
}

// Draws with the font and colour already set on the context; y is the baseline of the first line.
// The seed is taken by value, so a block's text depends only on its own seed, while TextLine
// advances the local copy and makes the lines differ.
void DrawTextBlock(cairo_t* cr, double x, double y, int lines, int words, double lineHeight, unsigned seed) {
    for (int line = 0; line < lines; ++line) {
        cairo_move_to(cr, x, y + line * lineHeight);
        cairo_show_text(cr, TextLine(seed, words).c_str());
    }
}

void DrawChrome(cairo_t* cr) {
    FillRectangle(cr, 0, 0, kWidth, kHeight, 0.95, 0.95, 0.96);
    FillRectangle(cr, 0, 0, kWidth, 64, 0.18, 0.20, 0.25);
    FillRectangle(cr, 0, 64, kWidth, 88, 0.90, 0.91, 0.93);
    for (int icon = 0; icon < 40; ++icon) {
        // Red repeats every 5 icons and blue every 3, so the colour pairs repeat after 15. Icon 7
        // gets red 0.2 + 2 * 0.15 = 0.5 and blue 0.8 - 0.2 = 0.6. The last icon ends at x = 24 +
        // 39 * 92 + 60 = 3672, inside the picture.
        FillRectangle(cr, 24 + icon * 92, 78, 60, 60, 0.2 + (icon % 5) * 0.15, 0.5, 0.8 - (icon % 3) * 0.2);
    }
    // The panel ends at 152 + 1960 = 2112, exactly where the bottom bar begins.
    FillRectangle(cr, 0, 152, 640, kHeight - 200, 1, 1, 1);
    // Only even rows are tinted; the odd ones keep the panel's white.
    for (int row = 0; row < 48; row += 2) {
        FillRectangle(cr, 0, 152 + row * 40, 640, 40, 0.97, 0.97, 0.99);
    }
    FillRectangle(cr, 0, kHeight - 48, kWidth, 48, 0.25, 0.45, 0.75);
}

void DrawContent(cairo_t* cr) {
    // Runs from y = 180 to 700, the same span as the rectangle filled with it, so the whole range
    // of colours shows.
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 180, 0, 700);
    cairo_pattern_add_color_stop_rgb(gradient, 0, 0.15, 0.35, 0.70);
    cairo_pattern_add_color_stop_rgb(gradient, 1, 0.85, 0.90, 0.98);
    cairo_set_source(cr, gradient);
    cairo_rectangle(cr, 680, 180, kWidth - 720, 520);
    cairo_fill(cr);
    cairo_pattern_destroy(gradient);
    FillRectangle(cr, 680, 740, kWidth - 720, kHeight - 820, 1, 1, 1);

    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_set_font_size(cr, 22);
    // The lines are 80 pixels apart, twice the row height in DrawChrome, so each baseline falls 30
    // pixels into a tinted row.
    DrawTextBlock(cr, 24, 182, 24, 4, 80, 1);
    // The 40 lines end at baseline 790 + 39 * 32 = 2038, above the white panel's lower edge at
    // 2080.
    DrawTextBlock(cr, 720, 790, 40, 14, 32, 2);
    DrawTextBlock(cr, 2280, 790, 40, 14, 32, 3);
    cairo_set_font_size(cr, 48);
    // White stays set for the blocks that follow: the heading on the gradient, then the lines on
    // the dark top bar and on the bottom bar.
    cairo_set_source_rgb(cr, 1, 1, 1);
    DrawTextBlock(cr, 740, 300, 3, 5, 90, 4);
    cairo_set_font_size(cr, 18);
    DrawTextBlock(cr, 24, 44, 1, 6, 0, 5);
    DrawTextBlock(cr, 24, kHeight - 16, 1, 12, 0, 6);
}

Surface DrawScreenshot() {
    Surface surface(kWidth, kHeight);
    cairo_t* cr = cairo_create(surface.GetCairoSurface());
    // Has to come before the content, since it paints over the whole surface.
    DrawChrome(cr);
    DrawContent(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface.GetCairoSurface());
    return surface;
}

// Mostly gradients: photos, wallpapers and shaded panels.
Surface DrawGradients() {
    Surface surface(kWidth, kHeight);
    cairo_t* cr = cairo_create(surface.GetCairoSurface());
    cairo_pattern_t* linear = cairo_pattern_create_linear(0, 0, kWidth, kHeight);
    cairo_pattern_add_color_stop_rgb(linear, 0, 0.08, 0.20, 0.45);
    cairo_pattern_add_color_stop_rgb(linear, 0.5, 0.70, 0.45, 0.60);
    cairo_pattern_add_color_stop_rgb(linear, 1, 0.95, 0.80, 0.35);
    cairo_set_source(cr, linear);
    cairo_paint(cr);
    cairo_pattern_destroy(linear);
    for (int i = 0; i < 12; ++i) {
        // The remainders scatter the centres and keep them inside the picture: i = 5 gives x =
        // 4735 - 3840 = 895 and y = 2605 - 2160 = 445, with an outer radius of 700.
        const double cx = (i * 947) % kWidth;
        const double cy = (i * 521) % kHeight;
        cairo_pattern_t* radial = cairo_pattern_create_radial(cx, cy, 20, cx, cy, 500 + i * 40);
        cairo_pattern_add_color_stop_rgba(radial, 0, 1, 1, 1, 0.55);
        // The outer stop must be fully transparent. cairo extends a gradient's last colour beyond
        // its circle, and the paint covers the whole surface, so any other alpha would tint
        // everything outside.
        cairo_pattern_add_color_stop_rgba(radial, 1, 0.2, 0.1 * (i % 4), 0.3, 0);
        cairo_set_source(cr, radial);
        cairo_paint(cr);
        cairo_pattern_destroy(radial);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface.GetCairoSurface());
    return surface;
}

// An editor on the screenshot with what a review adds to it: boxes,
// arrows and lines around the parts that matter, a shape or two, a
// stroke, a hidden detail.
struct Annotated {
    explicit Annotated(const Surface& screenshot) : editor(kWidth, kHeight, &host, &telemetry) {
        editor.SetImage(screenshot.GetCairoSurface());
        static const char* const tools[] = {"rectangle", "arrow", "line", "circle", "star", "pen", "hide"};
        for (int i = 0; i < 12; ++i) {
            // The moduli leave room for the 420 x 260 extent: the largest possible corner is
            // (3339, 1809), so an object's second point reaches at most (3759, 2069). For i = 9
            // the corner is (633, 389).
            const CairoEditor::Point a(200 + (i * 397) % (kWidth - 700), 150 + (i * 211) % (kHeight - 500));
            // Twelve objects over seven tools: the first five tools are used twice, pen and hide
            // once.
            auto object = editor.CreateObject(tools[i % 7], a, a + CairoEditor::Point(420, 260));
            // A tool that yields no object is skipped, so the scene may hold fewer than twelve.
            if (!object) continue;
            object->SetState(CairoEditor::DrawObject::Normal);
            editor.GetScene().Add(object, false);
        }
    }
    bench::QuietHost host;
    bench::QuietTelemetry telemetry;
    // Declared last because its constructor receives the addresses of host and telemetry. It is
    // therefore built after them and destroyed before them.
    CairoEditor::VectorEditor editor;
};

struct Picture {
    const char* name;
    Surface surface;  // the screenshot with the annotations drawn on it
    // The rows handed to the libpng baselines; empty until Pictures fills it in.
    std::optional<PngRaster> raster;
    Bytes png;  // as the editor writes it
    // Held by pointer so that moving a Picture into the list leaves the editor, and the members it
    // was given pointers to, at their addresses.
    std::unique_ptr<Annotated> annotated;
};

Picture MakePicture(const char* name, const Surface& screenshot) {
    Picture picture{name, Surface(kWidth, kHeight), std::nullopt, {}, std::make_unique<Annotated>(screenshot)};
    // Draws the annotated screenshot into the surface; raster and png are still empty when the
    // picture is returned.
    picture.annotated->editor.RenderToSurface(picture.surface);
    return picture;
}

std::vector<Picture>& Pictures() {
    // Built once, on the first call. main makes that call before the benchmarks run, so the
    // drawing and encoding here are in no measured time.
    static std::vector<Picture> pictures = [] {
        std::vector<Picture> list;
        list.push_back(MakePicture("interface", DrawScreenshot()));
        list.push_back(MakePicture("gradients", DrawGradients()));
        for (Picture& picture : list) {
            // Encoding starts only after both pictures are in the list, when the vector no longer
            // grows.
            picture.raster = PngRaster::FromSurface(picture.surface);
            PngData<Bytes> data(picture.surface);
            // Stopping here lets the benchmarks dereference raster and read png without checks of
            // their own.
            if (!picture.raster || !data.Write(picture.png)) {
                std::fprintf(stderr, "the %s picture could not be encoded\n", picture.name);
                std::abort();
            }
        }
        return list;
    }();
    return pictures;
}

// libpng hands over its output in pieces, so each call appends. The io pointer is the vector given
// to png_set_write_fn.
void AppendToVector(png_structp png, png_bytep data, size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// One libpng pass over ready rows: at level 6 without row filters (the
// baseline of time), or with libpng's defaults (the baseline of size).
bool LibpngWrite(const PngRaster& raster, bool unfiltered, Bytes& out) {
    // Clearing keeps the capacity, so repeated writes into the same vector need not grow it again.
    out.clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool written = false;
    // With no error handler given, libpng reports a failure by jumping back to this setjmp, which
    // then returns non-zero. The body is skipped, the structs are still destroyed below and the
    // result is false.
    if (info && !setjmp(png_jmpbuf(png))) {
        png_set_write_fn(png, &out, AppendToVector, nullptr);
        if (unfiltered) {
            png_set_compression_level(png, 6);
            png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        }
        // The header has to be set before png_write_info, which writes it; the rows and the end
        // chunk follow in that order.
        png_set_IHDR(png, info, raster.width, raster.height, raster.bitDepth, raster.colorType, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        png_write_image(png, raster.rows.Data());
        png_write_end(png, nullptr);
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    return written;
}

// Shared body of the two libpng baselines. The benchmark's argument is the index into Pictures: 0
// for the interface, 1 for the gradients.
void LibpngPass(benchmark::State& state, bool unfiltered) {
    const Picture& picture = Pictures()[state.range(0)];
    state.SetLabel(picture.name);
    Bytes out;
    for (auto _ : state) {
        if (!LibpngWrite(*picture.raster, unfiltered, out)) state.SkipWithError("libpng failed");
        benchmark::DoNotOptimize(out.data());
    }
    // The size of the last output, which main reads back by this counter name to compare file
    // sizes.
    state.counters["bytes"] = static_cast<double>(out.size());
}

void BM_LibpngUnfilteredLevel6(benchmark::State& state) { LibpngPass(state, true); }
void BM_LibpngDefaults(benchmark::State& state) { LibpngPass(state, false); }

// The codec's write of the same rows with both text chunks.
void BM_PngDataWriteWithTexts(benchmark::State& state) {
    const Picture& picture = Pictures()[state.range(0)];
    state.SetLabel(picture.name);
    // Constructed before the loop, so only Write is timed.
    PngData<Bytes> data(picture.surface);
    data.software = "Pictrix 0.1";
    // The dash is three bytes of UTF-8 and lies outside Latin-1, so this text is not plain ASCII.
    data.comment = "Meeting notes \xe2\x80\x94 draft, arrow to the chart, see the highlighted total";
    Bytes out;
    for (auto _ : state) {
        if (!data.Write(out)) state.SkipWithError("PngData::Write failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
}

// What Save writes: the editor's export of the screenshot with its
// annotations, drawn on every call, both text chunks written.
void BM_EditorExport(benchmark::State& state) {
    Picture& picture = Pictures()[state.range(0)];
    state.SetLabel(picture.name);
    // The same editor serves every iteration, so setting the image and adding the objects stay out
    // of the time.
    CairoEditor::VectorEditor& editor = picture.annotated->editor;
    Bytes out;
    for (auto _ : state) {
        if (!editor.EncodePng(out, "Pictrix 0.1", "Review notes \xe2\x80\x94 the arrows mark the changed totals",
                              nullptr)) {
            state.SkipWithError("export failed");
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
}

// A plain libpng decode of the editor's file into cairo's pixel layout
// (BGRA words, opaque), the least any opening has to do.
void BM_PlainLibpngDecodeToBgra(benchmark::State& state) {
    const Picture& picture = Pictures()[state.range(0)];
    state.SetLabel(picture.name);
    for (auto _ : state) {
        png_image image{};
        // libpng requires a zeroed structure with its version set before the read begins.
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&image, picture.png.data(), picture.png.size())) {
            state.SkipWithError("libpng failed");
            break;
        }
        // Set between the two calls: beginning the read stores the file's own format here, and
        // finishing it converts to whatever format it finds.
        image.format = PNG_FORMAT_BGRA;
        // RGB24 also takes four bytes per pixel and ignores the fourth, so the BGRA bytes go
        // straight into the surface's memory without a second copy.
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
        if (!png_image_finish_read(&image, nullptr, cairo_image_surface_get_data(surface),
                                   cairo_image_surface_get_stride(surface), nullptr)) {
            state.SkipWithError("libpng failed");
        }
        // The pixels were written behind cairo's back, so it has to be told.
        cairo_surface_mark_dirty(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
        cairo_surface_destroy(surface);
        png_image_free(&image);
    }
}

// Opening the file as the canvas does.
void BM_CanvasOpen(benchmark::State& state) {
    const Picture& picture = Pictures()[state.range(0)];
    state.SetLabel(picture.name);
    for (auto _ : state) {
        // A new surface for each iteration, so creating and releasing it counts as part of
        // opening.
        Surface surface;
        if (!surface.ReadPng(picture.png).IsSuccess()) state.SkipWithError("open failed");
        benchmark::DoNotOptimize(surface.GetCairoSurface());
    }
}

// DenseRange(0, 1) registers each benchmark as name/0 and name/1, the names main puts together
// below.
BENCHMARK(BM_LibpngUnfilteredLevel6)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Repetitions(5);
// Not repeated, since main uses only the size of its output and not its time.
BENCHMARK(BM_LibpngDefaults)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngDataWriteWithTexts)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_EditorExport)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_PlainLibpngDecodeToBgra)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_CanvasOpen)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    if (!bench::InitializeInterleaved(argc, argv)) return 1;
    // Builds the pictures now, so that no benchmark pays for them.
    Pictures();
    bench::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int i = 0; i < 2; ++i) {
        // Matches the argument suffix in the benchmark names and is also the index of the picture.
        const std::string n = "/" + std::to_string(i);
        const std::string what = std::string(" (") + Pictures()[i].name + ")";
        reporter.PrintRatio(("write with both texts / libpng at level 6 without filters" + what).c_str(),
                            "BM_PngDataWriteWithTexts" + n, "BM_LibpngUnfilteredLevel6" + n, 0.5);
        reporter.PrintRatio(("editor export (what Save writes) / libpng at level 6 without filters" + what).c_str(),
                            "BM_EditorExport" + n, "BM_LibpngUnfilteredLevel6" + n, 0.5);
        const double defaults = reporter.Counter("BM_LibpngDefaults" + n, "bytes");
        for (const char* written : {"BM_PngDataWriteWithTexts", "BM_EditorExport"}) {
            const double bytes = reporter.Counter(written + n, "bytes");
            // Without both sizes there is no ratio to print, and the check also rules out a
            // division by zero. Otherwise 600,000 bytes against 1,000,000 gives 0.6, compared with
            // the target of 1.0.
            if (bytes <= 0 || defaults <= 0) continue;
            const std::string name = std::string(written) == "BM_EditorExport" ? "editor export" : "written";
            bench::Reporter::PrintValue((name + " size / libpng defaults' size" + what).c_str(), bytes / defaults,
                                        1.0, "x");
        }
        reporter.PrintRatio(("canvas open / plain libpng decode to BGRA" + what).c_str(), "BM_CanvasOpen" + n,
                            "BM_PlainLibpngDecodeToBgra" + n, 1.05);
    }
    benchmark::Shutdown();
    return 0;
}
