// PNG encoding and decoding of a 3840 x 2160 screenshot-like picture: the
// in-memory codec against cairo's PNG writer and reader and against one
// plain libpng pass (default settings, no text chunks) of the same pixels.
// After the runs a summary prints every time as a ratio to the plain pass,
// and the output sizes.
#include "editor/png_data.h"
#include "editor/surface.h"

#include <benchmark/benchmark.h>
#include <png.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

using CairoEditor::PngCompression;
using CairoEditor::PngData;
using CairoEditor::PngRaster;
using CairoEditor::Surface;
using Bytes = std::vector<unsigned char>;

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;

void FillRectangle(cairo_t* cr, double x, double y, double w, double h, double r, double g, double b) {
    cairo_set_source_rgb(cr, r, g, b);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

// Deterministic words of two to nine letters.
std::string TextLine(unsigned& seed, int words) {
    std::string line;
    for (int word = 0; word < words; ++word) {
        seed = seed * 1103515245u + 12345u;
        const int letters = 2 + (seed >> 16) % 8;
        for (int letter = 0; letter < letters; ++letter) {
            seed = seed * 1103515245u + 12345u;
            line += static_cast<char>('a' + (seed >> 16) % 26);
        }
        line += ' ';
    }
    return line;
}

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
        FillRectangle(cr, 24 + icon * 92, 78, 60, 60, 0.2 + (icon % 5) * 0.15, 0.5, 0.8 - (icon % 3) * 0.2);
    }
    FillRectangle(cr, 0, 152, 640, kHeight - 200, 1, 1, 1);
    for (int row = 0; row < 48; row += 2) {
        FillRectangle(cr, 0, 152 + row * 40, 640, 40, 0.97, 0.97, 0.99);
    }
    FillRectangle(cr, 0, kHeight - 48, kWidth, 48, 0.25, 0.45, 0.75);
}

void DrawContent(cairo_t* cr) {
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
    DrawTextBlock(cr, 24, 182, 24, 4, 80, 1);
    DrawTextBlock(cr, 720, 790, 40, 14, 32, 2);
    DrawTextBlock(cr, 2280, 790, 40, 14, 32, 3);
    cairo_set_font_size(cr, 48);
    cairo_set_source_rgb(cr, 1, 1, 1);
    DrawTextBlock(cr, 740, 300, 3, 5, 90, 4);
    cairo_set_font_size(cr, 18);
    DrawTextBlock(cr, 24, 44, 1, 6, 0, 5);
    DrawTextBlock(cr, 24, kHeight - 16, 1, 12, 0, 6);
}

Surface DrawScreenshot() {
    Surface surface(kWidth, kHeight);
    cairo_t* cr = cairo_create(surface.GetCairoSurface());
    DrawChrome(cr);
    DrawContent(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface.GetCairoSurface());
    return surface;
}

struct Picture {
    Surface surface = DrawScreenshot();
    Bytes cairoPng;
    Picture() {
        if (!surface.WritePng(cairoPng).IsSuccess()) {
            std::fprintf(stderr, "cairo could not encode the picture\n");
            std::abort();
        }
    }
};

const Picture& TestPicture() {
    static const Picture picture;
    return picture;
}

const PngData<Bytes>& DecodedPicture() {
    static const PngData<Bytes> data(TestPicture().cairoPng);
    return data;
}

void AppendToVector(png_structp png, png_bytep data, size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// One libpng pass with libpng's own default filters and compression.
bool PlainLibpngWrite(const PngRaster& raster, Bytes& out) {
    out.clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool written = false;
    if (info && !setjmp(png_jmpbuf(png))) {
        png_set_write_fn(png, &out, AppendToVector, nullptr);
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

void BM_PlainLibpngWrite(benchmark::State& state) {
    Bytes out;
    for (auto _ : state) {
        if (!PlainLibpngWrite(*DecodedPicture().GetRaster(), out)) {
            state.SkipWithError("libpng failed");
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
}

struct Candidate {
    const char* name;
    PngCompression compression;
};

// Settings tried for PngData::Write; the first is the codec's default.
const Candidate kCandidates[] = {
    {"default", PngCompression{}},
    {"level6_all_filtered", {6, PNG_ALL_FILTERS, Z_FILTERED}},
    {"level1_none", {1, PNG_FILTER_NONE, Z_DEFAULT_STRATEGY}},
    {"level3_none", {3, PNG_FILTER_NONE, Z_DEFAULT_STRATEGY}},
    {"level6_up", {6, PNG_FILTER_UP, Z_DEFAULT_STRATEGY}},
    {"level6_up_rle", {6, PNG_FILTER_UP, Z_RLE}},
};

void BM_PngDataWriteWithTexts(benchmark::State& state) {
    const Candidate& candidate = kCandidates[state.range(0)];
    state.SetLabel(candidate.name);
    PngData<Bytes> data(TestPicture().cairoPng);
    data.software = "Pictrix 0.1";
    data.comment = "Meeting notes \xe2\x80\x94 draft, arrow to the chart, see the highlighted total";
    data.compression = candidate.compression;
    Bytes out;
    for (auto _ : state) {
        if (!data.Write(out)) {
            state.SkipWithError("PngData::Write failed");
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
}

void BM_CairoWritePng(benchmark::State& state) {
    Bytes out;
    for (auto _ : state) {
        if (!TestPicture().surface.WritePng(out).IsSuccess()) {
            state.SkipWithError("cairo failed");
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
}

// The editor's export: cairo's PNG, decoded and written again with the texts.
void BM_ExportWithTexts(benchmark::State& state) {
    Bytes cairoPng;
    Bytes out;
    for (auto _ : state) {
        if (!TestPicture().surface.WritePng(cairoPng).IsSuccess()) {
            state.SkipWithError("cairo failed");
        }
        PngData<Bytes> data(cairoPng);
        data.software = "Pictrix 0.1";
        data.comment = "notes";
        if (!data.Write(out)) {
            state.SkipWithError("PngData::Write failed");
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
}

// The same export without cairo's PNG: the pixels go straight to the encoder.
void BM_ExportFromSurfaceWithTexts(benchmark::State& state) {
    Bytes out;
    for (auto _ : state) {
        PngData<Bytes> data(TestPicture().surface);
        data.software = "Pictrix 0.1";
        data.comment = "notes";
        if (!data.Write(out)) {
            state.SkipWithError("PngData::Write failed");
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
}

void BM_PngDataDecode(benchmark::State& state) {
    for (auto _ : state) {
        PngData<Bytes> data(TestPicture().cairoPng);
        if (!data.IsValid()) {
            state.SkipWithError("decoding failed");
        }
        benchmark::DoNotOptimize(data.GetRaster());
    }
}

void BM_CairoReadPng(benchmark::State& state) {
    for (auto _ : state) {
        Surface surface;
        if (!surface.ReadPng(TestPicture().cairoPng).IsSuccess()) {
            state.SkipWithError("cairo failed");
        }
        benchmark::DoNotOptimize(surface.GetCairoSurface());
    }
}

BENCHMARK(BM_PlainLibpngWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngDataWriteWithTexts)->DenseRange(0, std::size(kCandidates) - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoWritePng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportWithTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportFromSurfaceWithTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngDataDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoReadPng)->Unit(benchmark::kMillisecond);

// Keeps each run's time so the summary can relate them to the baseline.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                const std::string label = run.report_label.empty() ? "" : " (" + run.report_label + ")";
                const auto bytes = run.counters.find("bytes");
                const double size = bytes == run.counters.end() ? -1 : bytes->second.value;
                times_.push_back({run.benchmark_name() + label, run.GetAdjustedRealTime(), size});
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintSummary() const {
        double baseline = 0;
        for (const Entry& entry : times_) {
            if (entry.name.rfind("BM_PlainLibpngWrite", 0) == 0) {
                baseline = entry.time;
            }
        }
        if (baseline <= 0) {
            return;
        }
        std::printf("\n%-50s %10s %8s %12s\n", "run", "ms", "ratio", "bytes");
        for (const Entry& entry : times_) {
            const std::string size = entry.bytes < 0 ? "-" : std::to_string(static_cast<long long>(entry.bytes));
            std::printf("%-50s %10.2f %8.3f %12s\n", entry.name.c_str(), entry.time, entry.time / baseline,
                        size.c_str());
        }
        std::printf("ratios are against BM_PlainLibpngWrite in this run; cairo's PNG is %zu bytes\n",
                    TestPicture().cairoPng.size());
    }

private:
    struct Entry {
        std::string name;
        double time;
        double bytes;
    };
    std::vector<Entry> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    TestPicture();
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintSummary();
    benchmark::Shutdown();
    return 0;
}
