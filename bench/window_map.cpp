// Building the window map (every window's unoccluded pieces) from a
// z-ordered list of 10, 100 and 500 windows on a 3840 x 2160 screen of
// two monitors, and finding the window under a point in it. Windows of
// many sizes lie scattered and overlapping, as on a busy desktop, so the
// uncovered area breaks into many pieces. Target: 500 windows <= 5 ms.

#include "bench/reporter.h"
#include "capture/window_rect_map.h"
#include "capture/window_rect_map_cache.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

using Screenshot::ScreenRectangle;
using Screenshot::WindowRect;

const ScreenRectangle kScreen{-1920, 0, 3840, 2160};

// Scattered windows up to 960 by 640 pixels, the small ones on top as
// dialogs and tool windows sit over documents, so lower windows keep parts
// visible around them and the uncovered area breaks up.
std::vector<WindowRect> Layout(int count) {
    std::vector<WindowRect> windows;
    std::uint32_t seed = 12345;
    const auto next = [&seed](std::uint32_t range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<std::int32_t>((seed >> 8) % range);
    };
    for (int i = 0; i < count; ++i) {
        const std::int32_t shrink = 4 - i * 3 / count;
        const std::int32_t width = (60 + next(900)) / shrink;
        const std::int32_t height = (40 + next(600)) / shrink;
        const std::int32_t x = kScreen.GetX() + next(static_cast<std::uint32_t>(kScreen.GetWidth() - width / 2));
        const std::int32_t y = next(static_cast<std::uint32_t>(kScreen.GetHeight() - height / 2));
        ScreenRectangle rect(x, y, std::min(width, kScreen.Right() - x), std::min(height, kScreen.Bottom() - y));
        windows.push_back({reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x1000 + next(1u << 20) * 8 + i)), rect});
    }
    return windows;
}

void BM_BuildWindowMap(benchmark::State& state) {
    const auto windows = Layout(static_cast<int>(state.range(0)));
    Screenshot::WindowRectMap map;
    std::size_t pieces = 0;
    for (auto _ : state) {
        Screenshot::BuildWindowRectMap(map, Screenshot::ComputeVisibleWindowPieces(windows, kScreen));
        benchmark::DoNotOptimize(map.size());
    }
    for (const auto& entry : map) pieces += entry.second.size();
    state.counters["windows_seen"] = static_cast<double>(map.size());
    state.counters["pieces"] = static_cast<double>(pieces);
}
BENCHMARK(BM_BuildWindowMap)->Arg(10)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

// A pointer move over an unchanged window list: the list compared, the
// map kept, the window under the point found.
void BM_HoverLookupWithUnchangedList(benchmark::State& state) {
    const auto windows = Layout(static_cast<int>(state.range(0)));
    Screenshot::WindowRectMapCache cache;
    (void)cache.Update(windows, kScreen);
    std::int32_t step = 0;
    for (auto _ : state) {
        step = (step + 97) % 3800;
        const bool rebuilt = cache.Update(windows, kScreen);
        benchmark::DoNotOptimize(rebuilt);
        benchmark::DoNotOptimize(cache.Find(kScreen.GetX() + step, (step * 7) % 2160));
    }
}
BENCHMARK(BM_HoverLookupWithUnchangedList)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintAbsolute("window map of 500 windows", "BM_BuildWindowMap/500", 1e-3, 5.0, "ms");
    reporter.PrintAbsolute("hover lookup, 500 windows, list unchanged", "BM_HoverLookupWithUnchangedList/500", 1e-3,
                           3.0, "ms");
    benchmark::Shutdown();
    return 0;
}
