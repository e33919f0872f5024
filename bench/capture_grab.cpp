// Grabbing and encoding a 3840 x 2160 virtual screen of two monitors on the
// headless desktop: the grab, the crop of an area and the PNG encoding,
// each against a plain memory copy of the same pixels in the same run.

#include "capture/picture.h"
#include "capture/png_output.h"
#include "capture/screen_grabber.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/win/paint.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;
// The area is in picture coordinates and spans x 700 to 2300, so it crosses the seam between the
// monitors at picture x 1920. It must stay inside the picture, as CopyRows does no bounds check.
constexpr int kAreaX = 700;
constexpr int kAreaY = 400;
constexpr int kAreaWidth = 1600;
constexpr int kAreaHeight = 900;

// Two 1920 x 2160 monitors side by side, the left one at a negative x,
// with a few windows over the desktop.
void SetUpDesktop() {
    // The benchmark library may call a benchmark function several times while it settles the
    // iteration count; without this flag each call would install another backend and add the
    // windows again.
    static bool done = false;
    if (done) return;
    done = true;
    auto& backend = platform::InstallHeadlessBackend();
    platform::MonitorDescription left, right;
    left.rect = left.work = RECT{-1920, 0, 0, kHeight};
    right.rect = right.work = RECT{0, 0, 1920, kHeight};
    right.primary = true;
    backend.SetMonitors({left, right});
    const std::uint32_t colours[] = {0xFFC03020, 0xFF20A040, 0xFF3040C0, 0xFFE0E0E0};
    for (int i = 0; i < 4; ++i) {
        platform::ForeignWindowSpec spec;
        // Each window is 1600 x 800 and sits 900 further right and 300 lower than the one before:
        // the first spans x -1700 to -100, the last 1000 to 2600, past the right edge of the
        // screen at 1920.
        spec.rect = RECT{-1700 + i * 900, 100 + i * 300, -700 + i * 900 + 600, 900 + i * 300};
        spec.color = colours[i];
        spec.title = L"window " + std::to_wstring(i);
        backend.AddForeignWindow(spec);
    }
}

// Supplies the source picture for benchmarks that don't time the grab. A failed grab ends the
// program, since there would be no pixels to measure.
Screenshot::Picture GrabOnce() {
    SetUpDesktop();
    Screenshot::Picture picture;
    Screenshot::ScreenGrabber grabber(picture);
    if (!grabber.GrabVirtualScreen()) std::abort();
    return picture;
}

// Packs a rectangle's rows tightly, whatever the surface's stride. For the area, each row starts
// 700 * 4 = 2800 bytes in and copies 6400 bytes. The buffer is allocated on the first call and
// reused afterwards, so later iterations time the copying alone.
void CopyRows(const Screenshot::Picture& from, std::vector<std::uint8_t>& to, int x, int y, int width, int height) {
    const unsigned char* data = cairo_image_surface_get_data(from.Surface());
    const int stride = cairo_image_surface_get_stride(from.Surface());
    to.resize(static_cast<std::size_t>(width) * height * 4);
    for (int row = 0; row < height; ++row) {
        std::memcpy(to.data() + static_cast<std::size_t>(row) * width * 4,
                    data + static_cast<std::ptrdiff_t>(y + row) * stride + x * 4, static_cast<std::size_t>(width) * 4);
    }
}

void BM_MemoryCopyOfTheScreen(benchmark::State& state) {
    const Screenshot::Picture picture = GrabOnce();
    std::vector<std::uint8_t> copy;
    for (auto _ : state) {
        CopyRows(picture, copy, 0, 0, kWidth, kHeight);
        benchmark::DoNotOptimize(copy.data());
    }
    // Starting from the 64-bit iteration count keeps the product in 64 bits: a frame is 33,177,600
    // bytes, so 65 iterations would already overflow a 32-bit int.
    state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
}
BENCHMARK(BM_MemoryCopyOfTheScreen)->Unit(benchmark::kMillisecond);

void BM_GrabVirtualScreen(benchmark::State& state) {
    SetUpDesktop();
    for (auto _ : state) {
        // A new picture for each iteration puts allocating and freeing its surface inside the
        // measured time.
        Screenshot::Picture picture;
        Screenshot::ScreenGrabber grabber(picture);
        if (!grabber.GrabVirtualScreen()) state.SkipWithError("grab failed");
        benchmark::DoNotOptimize(picture.Surface());
    }
    state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
}
BENCHMARK(BM_GrabVirtualScreen)->Unit(benchmark::kMillisecond);

// The layer's screen DC alone (the desktop composed and copied once), the
// part of a grab that capture does not control.
void BM_ScreenDCAlone(benchmark::State& state) {
    SetUpDesktop();
    for (auto _ : state) {
        HDC screen = GetDC(nullptr);
        benchmark::DoNotOptimize(screen);
        // Releasing in the loop pairs each GetDC, so no DCs pile up over the iterations.
        ReleaseDC(nullptr, screen);
    }
}
BENCHMARK(BM_ScreenDCAlone)->Unit(benchmark::kMillisecond);

void BM_MemoryCopyOfTheArea(benchmark::State& state) {
    const Screenshot::Picture picture = GrabOnce();
    std::vector<std::uint8_t> copy;
    for (auto _ : state) {
        CopyRows(picture, copy, kAreaX, kAreaY, kAreaWidth, kAreaHeight);
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(state.iterations() * kAreaWidth * kAreaHeight * 4);
}
BENCHMARK(BM_MemoryCopyOfTheArea)->Unit(benchmark::kMillisecond);

void BM_CropArea(benchmark::State& state) {
    const Screenshot::Picture picture = GrabOnce();
    for (auto _ : state) {
        // The cropped picture is created and destroyed within the iteration, so its memory counts
        // here, unlike in the plain copy of the same area, which reuses one buffer.
        Screenshot::Picture area = Screenshot::CopySubImage(picture, kAreaX, kAreaY, kAreaWidth, kAreaHeight);
        benchmark::DoNotOptimize(area.Surface());
    }
    state.SetBytesProcessed(state.iterations() * kAreaWidth * kAreaHeight * 4);
}
BENCHMARK(BM_CropArea)->Unit(benchmark::kMillisecond);

void BM_EncodePngOfTheScreen(benchmark::State& state) {
    const Screenshot::Picture picture = GrabOnce();
    std::size_t size = 0;
    for (auto _ : state) {
        const auto png = Screenshot::EncodeImageToPng(picture);
        size = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["png_bytes"] = static_cast<double>(size);
    // The rate counts raw pixels read, not PNG bytes written, so it compares directly with the
    // memory copy of the screen; png_bytes reports the size from the last iteration.
    state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
}
BENCHMARK(BM_EncodePngOfTheScreen)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
