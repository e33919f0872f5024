// Decoding a full-HD screenshot: our PNG decoder against cairo's own PNG
// reader, and our JPEG decoder (BGRA straight into a cairo surface, EXIF
// read) against plain libjpeg decoding to RGB rows. Compare the pairs as
// ratios; absolute times depend on the machine.

#include "platform/imaging/image_decoder.h"
#include "platform/imaging/jpeg_encoder.h"
#include "platform/imaging/png_encoder.h"

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Flat areas, gradients and fine detail, as a screen holds them.
platform::SurfacePtr MakeScreenshot() {
    platform::SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1920, 1080));
    cairo_t* cr = cairo_create(surface.get());
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 1920, 1080);
    cairo_pattern_add_color_stop_rgb(gradient, 0, 0.1, 0.2, 0.4);
    cairo_pattern_add_color_stop_rgb(gradient, 1, 0.9, 0.8, 0.6);
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    cairo_pattern_destroy(gradient);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 100, 100, 1200, 800);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    for (int y = 120; y < 880; y += 18) {
        // The step varies from 7 to 11 pixels, so the 4-pixel bars do not form a regular grid. At
        // y = 138, x runs 120, 127, 135: 120 * 138 leaves remainder 0, and 127 * 138 leaves 1.
        for (int x = 120; x < 1280; x += 7 + (x * y) % 5) {
            cairo_rectangle(cr, x, y, 4, 10);
        }
    }
    // The loops only collected rectangles in the path; this single fill paints them all.
    cairo_fill(cr);
    cairo_destroy(cr);
    return surface;
}

const Bytes& PngFile() {
    // Encoded on the first call and kept, so both PNG benchmarks decode the same bytes.
    static const Bytes bytes = *platform::EncodePng(MakeScreenshot().get());
    return bytes;
}

const Bytes& JpegFile() {
    static const Bytes bytes = *platform::EncodeJpeg(MakeScreenshot().get(), 85);
    return bytes;
}

// A read position in a byte vector it does not own. ReadChunk keeps at no greater than the size,
// so the subtraction there cannot wrap.
struct Reader {
    const Bytes* bytes;
    std::size_t at;
};

cairo_status_t ReadChunk(void* closure, unsigned char* data, unsigned int length) {
    auto* reader = static_cast<Reader*>(closure);
    // cairo expects exactly length bytes or an error, never a short read. With 10 bytes, at = 8
    // and length = 4, the 2 left are too few: nothing is copied and at stays put.
    if (reader->bytes->size() - reader->at < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, reader->bytes->data() + reader->at, length);
    reader->at += length;
    return CAIRO_STATUS_SUCCESS;
}

void BM_PngCairoBaseline(benchmark::State& state) {
    for (auto _ : state) {
        // A decode moves the position forward, so each iteration needs a new reader at 0.
        Reader reader{&PngFile(), 0};
        cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(ReadChunk, &reader);
        benchmark::DoNotOptimize(surface);
        cairo_surface_destroy(surface);
    }
}
BENCHMARK(BM_PngCairoBaseline)->Unit(benchmark::kMillisecond);

void BM_PngDecodeImage(benchmark::State& state) {
    for (auto _ : state) {
        auto decoded = platform::DecodeImage(PngFile());
        benchmark::DoNotOptimize(decoded);
    }
}
BENCHMARK(BM_PngDecodeImage)->Unit(benchmark::kMillisecond);

void BM_JpegLibjpegBaseline(benchmark::State& state) {
    // One row of 1920 RGB pixels, 5760 bytes, allocated outside the timing and overwritten by each
    // scanline. It must be as wide as the picture.
    std::vector<unsigned char> row(1920 * 3);
    for (auto _ : state) {
        jpeg_decompress_struct info{};
        jpeg_error_mgr error{};
        // The error manager has to be in place before jpeg_create_decompress, which may already
        // report through it. The standard one exits the process on a fatal error, so no call below
        // checks for one.
        info.err = jpeg_std_error(&error);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, JpegFile().data(), JpegFile().size());
        jpeg_read_header(&info, TRUE);
        jpeg_start_decompress(&info);
        // jpeg_read_scanlines advances output_scanline itself. With room for one row per call, the
        // 1080 rows take 1080 calls.
        while (info.output_scanline < info.output_height) {
            JSAMPROW rows[1] = {row.data()};
            jpeg_read_scanlines(&info, rows, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(row.data());
    }
}
BENCHMARK(BM_JpegLibjpegBaseline)->Unit(benchmark::kMillisecond);

void BM_JpegDecodeImage(benchmark::State& state) {
    for (auto _ : state) {
        // The previous result is released within the loop, so the time includes freeing the
        // decoded image.
        auto decoded = platform::DecodeImage(JpegFile());
        benchmark::DoNotOptimize(decoded);
    }
}
BENCHMARK(BM_JpegDecodeImage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
