// Capture and presenting on a real X server: a private desktop of one
// 3840 x 2160 monitor (Xvfb, openbox) that this program starts itself,
// with the program's desktop backend on it. Each figure is set against
// one cold MIT-SHM grab of the whole screen measured in the same run: a
// new segment made, attached and filled by XShmGetImage.
//
// - the backend's GrabScreen of the whole screen (its segment is kept
//   across grabs, and the pixels become a cairo surface);
// - an area capture from its start to the first overlay frame on the
//   screen;
// - a present of a full 3840 x 2160 frame, and of a 200 x 200 damage
//   rectangle of it;
// - a pointer move in window mode across 20 and 100 other programs'
//   windows, without the push of the changed pixels.
//
// Run by hand from a Release build (-DPICTRIX_BENCH=ON); needs xvfb and
// openbox as the desktop tests do.

#include "desktop_session.h"

#include "capture/capture_screenshot.h"
#include "capture/hud_dialog_base.h"
#include "capture/welcome_action.h"
#include "platform/backend/backend.h"
#include "platform/win/message.h"
#include "platform/win/module.h"
#include "platform/win/timer.h"
#include "platform/win/window.h"
#include "platform/win/window_layered.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;
constexpr unsigned long kRootGrey = 0x808080;
using Clock = std::chrono::steady_clock;

desktop::Session& Desktop() {
    static desktop::Session session;
    return session;
}

std::string setUpError;

bool SetUpDesktop() {
    if (Desktop().Running()) return true;
    if (!setUpError.empty()) return false;
    desktop::Options options;
    options.screenWidth = kWidth;
    options.screenHeight = kHeight;
    setUpError = Desktop().Start(options);
    if (setUpError.empty()) setUpError = platform::InstallDesktopBackend();
    if (!setUpError.empty()) return false;
    // A plain grey root, so the overlay's shade is seen where no window is.
    Display* x = Desktop().X();
    XSetWindowBackground(x, DefaultRootWindow(x), kRootGrey);
    XClearWindow(x, DefaultRootWindow(x));
    XSync(x, False);
    return true;
}

std::map<std::string, double> meanSeconds;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

void Keep(benchmark::State& state, const char* name, double total) {
    if (state.iterations() > 0) meanSeconds[name] = total / static_cast<double>(state.iterations());
}

// One grab through a segment made for it: what a grabber without a kept
// segment pays every time.
bool ColdShmGrab(Display* x) {
    const int screen = DefaultScreen(x);
    XShmSegmentInfo segment{};
    XImage* image = XShmCreateImage(x, DefaultVisual(x, screen), static_cast<unsigned>(DefaultDepth(x, screen)),
                                    ZPixmap, nullptr, &segment, kWidth, kHeight);
    if (!image) return false;
    segment.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * kHeight, IPC_CREAT | 0600);
    bool grabbed = false;
    if (segment.shmid >= 0) {
        segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
        shmctl(segment.shmid, IPC_RMID, nullptr);
        if (segment.shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(x, &segment)) {
            grabbed = XShmGetImage(x, DefaultRootWindow(x), image, 0, 0, AllPlanes) == True;
            benchmark::DoNotOptimize(image->data[0]);
            XShmDetach(x, &segment);
            XSync(x, False);
        }
        if (segment.shmaddr != reinterpret_cast<char*>(-1)) shmdt(segment.shmaddr);
    }
    image->data = nullptr;
    XDestroyImage(image);
    return grabbed;
}

void BM_ColdShmGetImage(benchmark::State& state) {
    if (!SetUpDesktop()) return state.SkipWithError(setUpError.c_str());
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (!ColdShmGrab(Desktop().X())) return state.SkipWithError("XShmGetImage failed");
        const double seconds = Seconds(start);
        state.SetIterationTime(seconds);
        total += seconds;
    }
    Keep(state, "cold", total);
}
BENCHMARK(BM_ColdShmGetImage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_BackendGrabScreen(benchmark::State& state) {
    if (!SetUpDesktop()) return state.SkipWithError(setUpError.c_str());
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        cairo_surface_t* grab = platform::CurrentBackend().GrabScreen(RECT{0, 0, kWidth, kHeight});
        const double seconds = Seconds(start);
        if (!grab) return state.SkipWithError("GrabScreen failed");
        cairo_surface_destroy(grab);
        state.SetIterationTime(seconds);
        total += seconds;
    }
    Keep(state, "grab", total);
}
BENCHMARK(BM_BackendGrabScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The overlay of the capture under way and when its first frame was seen
// on the screen (our own connection reads the root's pixel: the overlay
// shades it).
HWND overlay = nullptr;
bool framed = false;
Clock::time_point firstFrame;
constexpr UINT_PTR kWatchTimer = 0x0B1;

bool ShadedOnScreen() {
    const auto pixel = Desktop().Pixel(kWidth / 2, kHeight - 10);
    return pixel && *pixel != kRootGrey;
}

void Watch(HWND window, UINT, UINT_PTR, DWORD) {
    if (framed || !IsWindowVisible(window) || !ShadedOnScreen()) return;
    firstFrame = Clock::now();
    framed = true;
    KillTimer(window, kWatchTimer);
    PostMessageW(window, WM_CLOSE, 0, 0);
}

void Created(HWND window) {
    overlay = window;
    SetTimer(window, kWatchTimer, 1, Watch);
}

void BM_AreaCaptureToFirstOverlayFrame(benchmark::State& state) {
    if (!SetUpDesktop()) return state.SkipWithError(setUpError.c_str());
    Screenshot::HudWindow::SetCreatedObserver(Created);
    double total = 0;
    for (auto _ : state) {
        overlay = nullptr;
        framed = false;
        const auto start = Clock::now();
        auto result = Screenshot::CaptureScreenshot(Screenshot::kActionArea, false);
        benchmark::DoNotOptimize(result.get());
        if (!framed) {
            state.SkipWithError("the overlay showed no frame");
            break;
        }
        const double seconds = std::chrono::duration<double>(firstFrame - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
        // The next capture starts from the plain screen.
        desktop::WaitUntil([] { return !ShadedOnScreen(); });
    }
    Screenshot::HudWindow::SetCreatedObserver(nullptr);
    Keep(state, "overlay", total);
}
BENCHMARK(BM_AreaCaptureToFirstOverlayFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// ---- Window mode ----

// Other programs' windows: override-redirect, so the window manager places
// none of them and they are all on the screen at once, in a fixed layout.
std::vector<Window> foreignWindows;

void AddForeignWindows(int count) {
    Display* x = Desktop().X();
    std::uint32_t seed = 99;
    const auto next = [&seed](std::uint32_t range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % range);
    };
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    for (int i = static_cast<int>(foreignWindows.size()); i < count; ++i) {
        const int width = 120 + next(900) / (1 + i % 3);
        const int height = 90 + next(600) / (1 + i % 3);
        attributes.background_pixel = static_cast<unsigned long>(next(1u << 24));
        const Window w = XCreateWindow(x, DefaultRootWindow(x), next(kWidth - 100), next(kHeight - 100),
                                       static_cast<unsigned>(width), static_cast<unsigned>(height), 0, CopyFromParent,
                                       InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
        XMapWindow(x, w);
        foreignWindows.push_back(w);
    }
    XSync(x, False);
}

// The overlay's pushes of changed pixels, timed so that a move is
// measured without them.
double layeredUpdateSeconds = 0;
BOOL TimedLayeredUpdate(HWND window, const UPDATELAYEREDWINDOWINFO* info) {
    const auto start = Clock::now();
    const BOOL done = UpdateLayeredWindowIndirect(window, info);
    layeredUpdateSeconds += Seconds(start);
    return done;
}

std::function<void(HWND)> drive;

void DriveOnce(HWND window, UINT, UINT_PTR, DWORD) {
    KillTimer(window, kWatchTimer);
    if (drive) drive(window);
    PostMessageW(window, WM_CLOSE, 0, 0);
}

void Drive(HWND window) {
    overlay = window;
    SetTimer(window, kWatchTimer, 1, DriveOnce);
}

// A pointer move as the overlay gets it, without the push of its pixels.
double Move(POINT to) {
    platform::CurrentBackend().SetCursorPosition(to);
    POINT client = to;
    ScreenToClient(overlay, &client);
    const double updatesBefore = layeredUpdateSeconds;
    const auto start = Clock::now();
    SendMessageW(overlay, WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
    return Seconds(start) - (layeredUpdateSeconds - updatesBefore);
}

void BM_WindowModeMoveAcrossWindows(benchmark::State& state) {
    if (!SetUpDesktop()) return state.SkipWithError(setUpError.c_str());
    AddForeignWindows(static_cast<int>(state.range(0)));
    static bool timed = false;
    if (!timed) {
        timed = platform::AddModuleExport(L"user32", "UpdateLayeredWindowIndirect",
                                          reinterpret_cast<FARPROC>(&TimedLayeredUpdate));
    }
    double total = 0;
    drive = [&](HWND) {
        int i = 0;
        (void)Move(POINT{200, 200});
        for (auto _ : state) {
            ++i;
            const double seconds = Move(POINT{20 + (i * 613) % (kWidth - 40), 20 + (i * 331) % (kHeight - 40)});
            state.SetIterationTime(seconds);
            total += seconds;
        }
    };
    Screenshot::HudWindow::SetCreatedObserver(Drive);
    auto result = Screenshot::CaptureScreenshot(Screenshot::kActionWindow, false);
    benchmark::DoNotOptimize(result.get());
    Screenshot::HudWindow::SetCreatedObserver(nullptr);
    drive = nullptr;
    Keep(state, state.range(0) == 100 ? "move100" : "move20", total);
    // The benchmarks after this one see the plain desktop.
    for (Window w : foreignWindows) XDestroyWindow(Desktop().X(), w);
    foreignWindows.clear();
    XSync(Desktop().X(), False);
}
BENCHMARK(BM_WindowModeMoveAcrossWindows)->Arg(20)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// A shown popup over the whole screen and a frame of its size.
struct PresentTarget {
    platform::NativeWindowId window = 0;
    cairo_surface_t* frame = nullptr;

    PresentTarget() {
        platform::NativeWindowSpec spec;
        spec.rect = RECT{0, 0, kWidth, kHeight};
        spec.popup = spec.overrideRedirect = spec.topmost = spec.noActivate = true;
        platform::Backend& backend = platform::CurrentBackend();
        window = backend.CreateNativeWindow(spec);
        backend.ShowNativeWindow(window, true, false);
        frame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
        cairo_t* cr = cairo_create(frame);
        cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, kWidth, kHeight);
        cairo_pattern_add_color_stop_rgb(gradient, 0, 0.9, 0.3, 0.1);
        cairo_pattern_add_color_stop_rgb(gradient, 1, 0.1, 0.4, 0.9);
        cairo_set_source(cr, gradient);
        cairo_paint(cr);
        cairo_pattern_destroy(gradient);
        cairo_destroy(cr);
        backend.PresentNativeWindow(window, frame, RECT{0, 0, kWidth, kHeight});
    }
    ~PresentTarget() {
        platform::CurrentBackend().DestroyNativeWindow(window);
        cairo_surface_destroy(frame);
    }
    PresentTarget(const PresentTarget&) = delete;
    PresentTarget& operator=(const PresentTarget&) = delete;
};

void Present(benchmark::State& state, const RECT& damage, const char* name) {
    if (!SetUpDesktop()) return state.SkipWithError(setUpError.c_str());
    PresentTarget target;
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        platform::CurrentBackend().PresentNativeWindow(target.window, target.frame, damage);
        const double seconds = Seconds(start);
        state.SetIterationTime(seconds);
        total += seconds;
    }
    Keep(state, name, total);
}

void BM_PresentFullFrame(benchmark::State& state) { Present(state, RECT{0, 0, kWidth, kHeight}, "full"); }
BENCHMARK(BM_PresentFullFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_PresentDamage200(benchmark::State& state) { Present(state, RECT{1800, 1000, 2000, 1200}, "damage"); }
BENCHMARK(BM_PresentDamage200)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

void PrintRatio(const char* what, const char* name, const char* against) {
    if (!meanSeconds.count(name) || !meanSeconds.count(against)) return;
    std::printf("%-44s %8.2f ms  %6.3fx %s\n", what, meanSeconds[name] * 1e3, meanSeconds[name] / meanSeconds[against],
                against);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintRatio("cold XShmGetImage of 3840 x 2160 (baseline)", "cold", "cold");
    PrintRatio("backend GrabScreen", "grab", "cold");
    PrintRatio("area capture to first overlay frame", "overlay", "cold");
    PrintRatio("area capture to first overlay frame", "overlay", "grab");
    PrintRatio("present of the full frame", "full", "cold");
    PrintRatio("present of a 200 x 200 damage rectangle", "damage", "full");
    PrintRatio("window mode move, 20 windows, without present", "move20", "cold");
    PrintRatio("window mode move, 100 windows, without present", "move100", "cold");
    // The backend goes before the desktop: its display must still be there.
    platform::InstallBackend(nullptr);
    Desktop().Stop();
    return 0;
}
