// From the start of an area capture to the first frame its selection
// overlay presents, against one cold grab of the same screen, on the
// headless desktop: a 3840 x 2160 virtual screen of two 1920 x 2160
// monitors side by side (the left one at a negative x). The overlay
// should show within twice the time of a grab, since the grab is the part
// of its start-up it cannot avoid.

#include "capture/capture_screenshot.h"
#include "capture/hud_dialog_base.h"
#include "capture/picture.h"
#include "capture/screen_grabber.h"
#include "capture/welcome_action.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/win/clock.h"
#include "platform/win/input.h"
#include "platform/win/timer.h"
#include "platform/win/window_node.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kHeight = 2160;
using Clock = std::chrono::steady_clock;

platform::HeadlessBackend* backend = nullptr;

// The overlay runs its modal loop on timers; a virtual clock jumps to each
// deadline, so waiting for a timer costs no real time.
platform::ScopedVirtualClock& VirtualClock() {
    static platform::ScopedVirtualClock clock;
    return clock;
}

void SetUpDesktop() {
    if (backend) return;
    VirtualClock();
    // The capture lock is per display; a display of its own keeps this
    // program clear of any other capture of the user.
    setenv("DISPLAY", ("pictrix-bench-" + std::to_string(getpid())).c_str(), 1);
    backend = &platform::InstallHeadlessBackend();
    platform::MonitorDescription left, right;
    left.rect = left.work = RECT{-1920, 0, 0, kHeight};
    right.rect = right.work = RECT{0, 0, 1920, kHeight};
    right.primary = true;
    backend->SetMonitors({left, right});
    const std::uint32_t colours[] = {0xFFC03020, 0xFF20A040, 0xFF3040C0, 0xFFE0E0E0};
    for (int i = 0; i < 4; ++i) {
        platform::ForeignWindowSpec spec;
        spec.rect = RECT{-1700 + i * 900, 100 + i * 300, -700 + i * 900 + 600, 900 + i * 300};
        spec.color = colours[i];
        spec.title = L"window " + std::to_wstring(i);
        backend->AddForeignWindow(spec);
    }
}

double grabSeconds = 0;
double overlaySeconds = 0;

void BM_ColdGrabOfTheScreen(benchmark::State& state) {
    SetUpDesktop();
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        Screenshot::Picture picture;
        Screenshot::ScreenGrabber grabber(picture);
        if (!grabber.GrabVirtualScreen()) state.SkipWithError("grab failed");
        benchmark::DoNotOptimize(picture.Surface());
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    grabSeconds = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ColdGrabOfTheScreen)->UseManualTime()->Unit(benchmark::kMillisecond);

// The overlay of the capture under way, and when it first presented.
HWND overlay = nullptr;
bool presented = false;
Clock::time_point firstFrame;
constexpr UINT_PTR kWatchTimer = 0x0B1;

// Checks on every turn of the overlay's loop whether it has presented a
// frame; the first one ends the capture with Esc, as a user would.
void Watch(HWND window, UINT, UINT_PTR, DWORD) {
    if (presented) return;
    const auto node = platform::FindWindowNode(overlay);
    if (!node) return;
    const auto state = backend->WindowState(node->native);
    if (!state || state->presentCount == 0) return;
    firstFrame = Clock::now();
    presented = true;
    KillTimer(window, kWatchTimer);
    backend->TapKey(VK_ESCAPE);
}

void Created(HWND window) {
    overlay = window;
    SetTimer(window, kWatchTimer, 1, Watch);
}

void BM_AreaCaptureToFirstOverlayFrame(benchmark::State& state) {
    SetUpDesktop();
    Screenshot::HudWindow::SetCreatedObserver(Created);
    double total = 0;
    for (auto _ : state) {
        overlay = nullptr;
        presented = false;
        const auto start = Clock::now();
        auto result = Screenshot::CaptureScreenshot(Screenshot::kActionArea, false);
        benchmark::DoNotOptimize(result.get());
        if (!presented) {
            state.SkipWithError("the overlay presented no frame");
            break;
        }
        const double seconds = std::chrono::duration<double>(firstFrame - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    Screenshot::HudWindow::SetCreatedObserver(nullptr);
    if (state.iterations() > 0) overlaySeconds = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AreaCaptureToFirstOverlayFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (grabSeconds > 0 && overlaySeconds > 0) {
        std::printf("cold grab %.2f ms, capture start to first overlay frame %.2f ms, ratio %.2f (target <= 2)\n",
                    grabSeconds * 1e3, overlaySeconds * 1e3, overlaySeconds / grabSeconds);
    }
    return 0;
}
