// The selection overlay on the headless desktop, a 3840 x 2160 virtual
// screen of two 1920 x 2160 monitors side by side (the left one at a
// negative x):
// - from the start of an area capture to its first presented overlay
//   frame, against one cold grab of the same screen (target <= 1.5x);
// - the first update of a drag against putting a full frame on a layered
//   window (target <= 0.05x);
// - a pointer move in window mode with 100 and 500 windows on the screen
//   (targets <= 1 ms and <= 3 ms, the median move), both when the hovered
//   window stays and when it changes, without the present of the changed
//   pixels.
// The headless backend's own copy of presented pixels is not the
// overlay's cost: the time spent in it is taken out of every figure. The
// first frame counts as on the screen once it is presented and its window
// shown. The grab needs fresh memory inside the capture, so the baseline
// grabs into fresh memory too; the start is set against a cold grab made
// just before each capture (the median of those ratios), so that load
// that comes and goes on the machine weighs on both alike.

#include "bench/reporter.h"
#include "capture/capture_messages.h"
#include "capture/capture_screenshot.h"
#include "capture/hud_dialog_base.h"
#include "capture/picture.h"
#include "capture/screen_grabber.h"
#include "capture/welcome_action.h"
#include "platform/backend/backend.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/win/clock.h"
#include "platform/win/gdi.h"
#include "platform/win/input.h"
#include "platform/win/memory.h"
#include "platform/win/message.h"
#include "platform/win/module.h"
#include "platform/win/timer.h"
#include "platform/win/window.h"
#include "platform/win/window_layered.h"
#include "platform/win/window_node.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;
using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The headless desktop, timing its copies of presented pixels.
class TimedBackend : public platform::HeadlessBackend {
public:
    void PresentNativeWindow(platform::NativeWindowId window, cairo_surface_t* backing, const RECT& damage) override {
        const auto start = Clock::now();
        HeadlessBackend::PresentNativeWindow(window, backing, damage);
        presentSeconds += Since(start);
        if (damage.right - damage.left == kWidth && damage.bottom - damage.top == kHeight) {
            ++fullFrames;
            lastFullFrame = Clock::now();
            presentAtLastFullFrame = presentSeconds;
        }
    }
    void ShowNativeWindow(platform::NativeWindowId window, bool visible, bool activate) override {
        HeadlessBackend::ShowNativeWindow(window, visible, activate);
        if (visible) {
            lastShown = Clock::now();
            presentAtLastShown = presentSeconds;
        }
    }
    // The time spent in the copies so far, in all and when the last full
    // frame was presented and a window last shown.
    double presentSeconds = 0;
    double presentAtLastFullFrame = 0;
    double presentAtLastShown = 0;
    int fullFrames = 0;
    Clock::time_point lastFullFrame;
    Clock::time_point lastShown;
};

TimedBackend* backend = nullptr;

// The overlay puts its changed pixels on the screen through the layered
// update it looks up by name; this stand-in times it, so that window-mode
// moves are measured without the present of what they changed.
double layeredUpdateSeconds = 0;
BOOL TimedLayeredUpdate(HWND window, const UPDATELAYEREDWINDOWINFO* info) {
    const auto start = Clock::now();
    const BOOL done = UpdateLayeredWindowIndirect(window, info);
    layeredUpdateSeconds += Since(start);
    return done;
}

platform::ScopedVirtualClock& VirtualClock() {
    static platform::ScopedVirtualClock clock;
    return clock;
}

// Other programs' windows, added one after another from one fixed
// sequence: the first n are the same layout whatever ran before.
std::vector<platform::NativeWindowId> addedWindows;

void AddWindow(int i) {
    std::uint32_t seed = 99u + static_cast<std::uint32_t>(i) * 7919u;
    const auto next = [&seed](std::uint32_t range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<LONG>((seed >> 8) % range);
    };
    platform::ForeignWindowSpec spec;
    const LONG width = 120 + next(900) / (1 + i % 3);
    const LONG height = 90 + next(600) / (1 + i % 3);
    const LONG x = -1920 + next(kWidth - 100);
    const LONG y = next(kHeight - 100);
    spec.rect = RECT{x, y, x + width, y + height};
    spec.color = 0xFF000000u | (static_cast<std::uint32_t>(next(1u << 24)));
    spec.title = L"window " + std::to_wstring(i);
    addedWindows.push_back(backend->AddForeignWindow(spec));
}

// Exactly `count` other windows on the screen.
void SetWindowCount(int count) {
    while (static_cast<int>(addedWindows.size()) > count) {
        backend->RemoveForeignWindow(addedWindows.back());
        addedWindows.pop_back();
    }
    while (static_cast<int>(addedWindows.size()) < count) AddWindow(static_cast<int>(addedWindows.size()));
}

void SetUpDesktop() {
    if (backend) return;
    VirtualClock();
    // The capture lock is per display; a display of its own keeps this
    // program clear of any other capture of the user.
    setenv("DISPLAY", ("pictrix-bench-" + std::to_string(getpid())).c_str(), 1);
    auto owned = std::make_unique<TimedBackend>();
    backend = owned.get();
    platform::InstallBackend(std::move(owned));
    platform::MonitorDescription left, right;
    left.rect = left.work = RECT{-1920, 0, 0, kHeight};
    right.rect = right.work = RECT{0, 0, 1920, kHeight};
    right.primary = true;
    backend->SetMonitors({left, right});
    SetWindowCount(4);
    platform::AddModuleExport(L"user32", "UpdateLayeredWindowIndirect", reinterpret_cast<FARPROC>(&TimedLayeredUpdate));
}

// One grab of the screen into fresh memory; false when it failed.
bool ColdGrab() {
    Screenshot::Picture picture;
    Screenshot::ScreenGrabber grabber(picture);
    if (!grabber.GrabVirtualScreen()) return false;
    benchmark::DoNotOptimize(picture.Surface());
    return true;
}

double Median(std::vector<double> values) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void BM_ColdGrabOfTheScreen(benchmark::State& state) {
    SetUpDesktop();
    for (auto _ : state) {
        if (!ColdGrab()) state.SkipWithError("grab failed");
    }
}
BENCHMARK(BM_ColdGrabOfTheScreen)->Iterations(10)->Unit(benchmark::kMillisecond);

// ---- Driving a capture from inside its own loop ----

HWND overlay = nullptr;
constexpr UINT_PTR kDriveTimer = 0x0B1;
std::function<void(HWND)> drive;  // runs once, on the overlay's first timer tick

void Tick(HWND window, UINT, UINT_PTR, DWORD) {
    KillTimer(window, kDriveTimer);
    if (drive) drive(window);
    backend->TapKey(VK_ESCAPE);
}

void Created(HWND window) {
    overlay = window;
    SetTimer(window, kDriveTimer, 1, Tick);
}

void RunCapture(int mode, std::function<void(HWND)> work) {
    drive = std::move(work);
    Screenshot::HudWindow::SetCreatedObserver(Created);
    auto result = Screenshot::CaptureScreenshot(mode, false);
    benchmark::DoNotOptimize(result.get());
    Screenshot::HudWindow::SetCreatedObserver(nullptr);
    drive = nullptr;
}

LPARAM ClientPoint(POINT screen) {
    ScreenToClient(overlay, &screen);
    return MAKELPARAM(screen.x, screen.y);
}

// A pointer move as the overlay gets it, less the backend's copying or,
// with `withoutPresent`, less the whole present of the changed pixels.
double Move(POINT to, bool withoutPresent = false) {
    backend->MovePointer(to);
    const double presentBefore = backend->presentSeconds;
    const double updatesBefore = layeredUpdateSeconds;
    const auto start = Clock::now();
    SendMessageW(overlay, WM_MOUSEMOVE, 0, ClientPoint(to));
    const double seconds = Since(start);
    if (withoutPresent) return seconds - (layeredUpdateSeconds - updatesBefore);
    return seconds - (backend->presentSeconds - presentBefore);
}

void BM_AreaCaptureToFirstOverlayFrame(benchmark::State& state) {
    SetUpDesktop();
    std::vector<double> ratios;
    for (auto _ : state) {
        state.PauseTiming();
        const auto grabStart = Clock::now();
        const bool grabbed = ColdGrab();
        const double grabSeconds = Since(grabStart);
        state.ResumeTiming();
        if (!grabbed) {
            state.SkipWithError("grab failed");
            break;
        }
        const int framesBefore = backend->fullFrames;
        const double presentBefore = backend->presentSeconds;
        double presentUntilOnScreen = 0;
        const auto start = Clock::now();
        Clock::time_point first;
        Clock::time_point shown;
        RunCapture(Screenshot::kActionArea, [&](HWND) {
            first = backend->lastFullFrame;
            shown = backend->lastShown;
            const double presentAtEnd = std::max(backend->presentAtLastFullFrame, backend->presentAtLastShown);
            presentUntilOnScreen = presentAtEnd - presentBefore;
        });
        if (backend->fullFrames == framesBefore || shown < start) {
            state.SkipWithError("the overlay presented no frame or was never shown");
            break;
        }
        // The frame is on the screen once it is presented and its window
        // shown, whichever comes last. The headless desktop's copies of
        // what was presented until then are its own work, not the
        // overlay's: they are taken out, wherever they fell in the span.
        const Clock::time_point end = std::max(first, shown);
        const double seconds = std::chrono::duration<double>(end - start).count() - presentUntilOnScreen;
        state.SetIterationTime(seconds);
        ratios.push_back(seconds / grabSeconds);
    }
    state.counters["per_grab"] = Median(ratios);
}
BENCHMARK(BM_AreaCaptureToFirstOverlayFrame)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FirstDragUpdate(benchmark::State& state) {
    SetUpDesktop();
    for (auto _ : state) {
        double seconds = 0;
        RunCapture(Screenshot::kActionArea, [&](HWND window) {
            const POINT from{-600, 500};
            backend->MovePointer(from);
            SendMessageW(window, Screenshot::kLeftButtonDownMessage, 0, 0);
            seconds = Move(POINT{-560, 530});
        });
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_FirstDragUpdate)->Iterations(10)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Putting one full frame on a layered window of the screen's size, copied:
// the picture is read from one pixel in, so the window can't take the
// picture itself as its pixels.
void BM_FullFramePut(benchmark::State& state) {
    SetUpDesktop();
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = L"PictrixBenchLayered";
    RegisterClassExW(&windowClass);
    HWND window = CreateWindowExW(WS_EX_LAYERED | WS_EX_NOACTIVATE | WS_EX_TOPMOST, L"PictrixBenchLayered", L"",
                                  WS_POPUP, -1920, 0, kWidth, kHeight, nullptr, nullptr, nullptr, nullptr);
    if (!window) {
        state.SkipWithError("no layered window");
        return;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kWidth + 1;
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP picture = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, picture);
    ShowWindow(window, SW_SHOWNOACTIVATE);
    const POINT position{-1920, 0};
    const SIZE size{kWidth, kHeight};
    const POINT origin{1, 0};
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    for (auto _ : state) {
        const double presentBefore = backend->presentSeconds;
        const auto start = Clock::now();
        UpdateLayeredWindow(window, nullptr, &position, &size, dc, &origin, 0, &blend, ULW_ALPHA);
        state.SetIterationTime(Since(start) - (backend->presentSeconds - presentBefore));
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(picture);
    DestroyWindow(window);
}
BENCHMARK(BM_FullFramePut)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- Window mode ----

// Points inside distinct windows' rectangles, to move between.
std::vector<POINT> HoverPoints() {
    std::vector<POINT> points;
    for (int i = 0; i < 64; ++i) points.push_back(POINT{-1900 + (i * 613) % (kWidth - 40), 20 + (i * 331) % (kHeight - 40)});
    return points;
}

void WindowModeMoves(benchmark::State& state, bool across) {
    SetUpDesktop();
    SetWindowCount(static_cast<int>(state.range(0)));
    const std::vector<POINT> points = HoverPoints();
    std::vector<double> moves;
    RunCapture(Screenshot::kActionWindow, [&](HWND) {
        std::size_t next = 0;
        POINT at = points[0];
        (void)Move(at);
        for (auto _ : state) {
            if (across) {
                at = points[++next % points.size()];
            } else {
                at.x += (next++ % 2) ? 1 : -1;  // a small move: the same window stays hovered
            }
            moves.push_back(Move(at, true));
            state.SetIterationTime(moves.back());
        }
    });
    // A move that another program on the machine held up says nothing of
    // the overlay: the median is the figure.
    state.counters["median_seconds"] = Median(moves);
}

void BM_WindowModeMoveOverOneWindow(benchmark::State& state) { WindowModeMoves(state, false); }
void BM_WindowModeMoveAcrossWindows(benchmark::State& state) { WindowModeMoves(state, true); }
BENCHMARK(BM_WindowModeMoveOverOneWindow)->Arg(100)->Arg(500)->Iterations(200)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowModeMoveAcrossWindows)->Arg(100)->Arg(500)->Iterations(100)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    platform::ReturnLargeBlocksToSystem();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("capture start to first overlay frame / one cold grab (whole runs)",
                        "BM_AreaCaptureToFirstOverlayFrame/iterations:10/manual_time", "BM_ColdGrabOfTheScreen/iterations:10", 1.5);
    const double perGrab = reporter.Counter("BM_AreaCaptureToFirstOverlayFrame/iterations:10/manual_time", "per_grab");
    if (perGrab > 0) {
        bench::Reporter::PrintValue("capture start to first overlay frame / the cold grab before it (median)", perGrab,
                                    1.5, "x");
    }
    reporter.PrintRatio("first drag update / one full-frame put", "BM_FirstDragUpdate/iterations:10/manual_time",
                        "BM_FullFramePut/iterations:10/manual_time", 0.05);
    const auto printMedian = [&reporter](const char* what, const std::string& run, double target) {
        const double seconds = reporter.Counter(run, "median_seconds");
        if (seconds < 0) {
            std::printf("%s: not measured (%s)\n", what, run.c_str());
            return;
        }
        bench::Reporter::PrintValue(what, seconds * 1e3, target, "ms");
    };
    printMedian("window mode move across windows, 100 windows (median)",
                "BM_WindowModeMoveAcrossWindows/100/iterations:100/manual_time", 1.0);
    printMedian("window mode move across windows, 500 windows (median)",
                "BM_WindowModeMoveAcrossWindows/500/iterations:100/manual_time", 3.0);
    printMedian("window mode move over one window, 500 windows (median)",
                "BM_WindowModeMoveOverOneWindow/500/iterations:200/manual_time", 3.0);
    benchmark::Shutdown();
    return 0;
}
