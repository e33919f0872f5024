// Peak resident memory over a capture, an edit and a save of a 4K screen:
// an area capture of nearly the whole 3840 x 2160 virtual screen on the
// headless desktop, the picture opened in the editor with annotations and
// painted into a window-sized surface, then exported as PNG with both text
// chunks. Each run is a child process of its own; the peak comes from the
// kernel (VmHWM) less what the child held before the capture began, in
// frames of 3840 x 2160 x 4 bytes. Target: <= 4 frames.

#include "bench/quiet_host.h"
#include "bench/reporter.h"
#include "capture/capture_messages.h"
#include "capture/capture_screenshot.h"
#include "capture/hud_dialog_base.h"
#include "capture/welcome_action.h"
#include "editor/surface.h"
#include "editor/vector_editor.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/win/clock.h"
#include "platform/win/message.h"
#include "platform/win/timer.h"
#include "platform/win/window.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;
constexpr double kFrameBytes = 3840.0 * 2160.0 * 4.0;

// A line of /proc/self/status in bytes, e.g. "VmHWM:".
double StatusBytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + key.size()) * 1024.0;
    }
    return -1;
}

void SetUpDesktop() {
    static platform::ScopedVirtualClock clock;
    setenv("DISPLAY", ("pictrix-bench-" + std::to_string(getpid())).c_str(), 1);
    auto& backend = platform::InstallHeadlessBackend();
    platform::MonitorDescription left, right;
    left.rect = left.work = RECT{-1920, 0, 0, kHeight};
    right.rect = right.work = RECT{0, 0, 1920, kHeight};
    right.primary = true;
    backend.SetMonitors({left, right});
    for (int i = 0; i < 6; ++i) {
        platform::ForeignWindowSpec spec;
        spec.rect = RECT{-1800 + i * 600, 100 + i * 250, -900 + i * 600 + 400, 900 + i * 250};
        spec.color = 0xFF203040u + static_cast<std::uint32_t>(i) * 0x00151515u;
        spec.title = L"window " + std::to_wstring(i);
        backend.AddForeignWindow(spec);
    }
}

platform::HeadlessBackend& Backend() { return static_cast<platform::HeadlessBackend&>(*platform::InstalledBackend()); }

void Select(HWND overlay, UINT, UINT_PTR timer, DWORD) {
    KillTimer(overlay, timer);
    Backend().MovePointer(POINT{-1910, 5});
    SendMessageW(overlay, Screenshot::kLeftButtonDownMessage, 0, 0);
    Backend().MovePointer(POINT{1910, 2150});
    SendMessageW(overlay, WM_MOUSEMOVE, 0, 0);
    SendMessageW(overlay, Screenshot::kLeftButtonUpMessage, 0, 0);
}

void Created(HWND overlay) { SetTimer(overlay, 1, 1, Select); }

// The whole flow; false when a step failed.
bool CaptureEditSave() {
    Screenshot::HudWindow::SetCreatedObserver(Created);
    auto result = Screenshot::CaptureScreenshot(Screenshot::kActionArea, false);
    Screenshot::HudWindow::SetCreatedObserver(nullptr);
    if (!result || result->status != Screenshot::kCaptureSucceeded) return false;
    std::vector<unsigned char> png(result->imageBytes.begin(), result->imageBytes.end());
    result.reset();
    bench::QuietHost host;
    bench::QuietTelemetry telemetry;
    CairoEditor::VectorEditor editor(kWidth, kHeight, &host, &telemetry);
    editor.LoadPng(png);
    std::vector<unsigned char>().swap(png);
    static const char* const tools[] = {"rectangle", "arrow", "line", "circle", "star", "pen", "hide"};
    for (int i = 0; i < 28; ++i) {
        const CairoEditor::Point a(100 + (i * 397) % (kWidth - 500), 100 + (i * 211) % (kHeight - 400));
        auto object = editor.CreateObject(tools[i % 7], a, a + CairoEditor::Point(260, 180));
        if (!object) continue;
        object->SetState(CairoEditor::DrawObject::Normal);
        editor.GetScene().Add(object, false);
    }
    // The view's window, painted whole once.
    CairoEditor::Surface screen(kWidth, kHeight);
    editor.PaintToSurface(screen.GetCairoSurface(), 0, 0);
    std::vector<unsigned char> saved;
    return editor.EncodePng(saved, "Pictrix 0.1", "Review notes, see the arrows", nullptr) && !saved.empty();
}

// Runs the flow in a child; the peak in frames, or a negative value.
double PeakFramesInChild() {
    int pipe[2];
    if (::pipe(pipe) != 0) return -1;
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        close(pipe[0]);
        SetUpDesktop();
        const double before = StatusBytes("VmRSS:");
        double frames = -1;
        if (CaptureEditSave()) frames = (StatusBytes("VmHWM:") - before) / kFrameBytes;
        (void)!write(pipe[1], &frames, sizeof frames);
        _exit(0);
    }
    close(pipe[1]);
    double frames = -1;
    if (read(pipe[0], &frames, sizeof frames) != sizeof frames) frames = -1;
    close(pipe[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return frames;
}

double peakFrames = -1;

void BM_PeakMemoryOverCaptureEditSave(benchmark::State& state) {
    double worst = -1;
    for (auto _ : state) {
        const double frames = PeakFramesInChild();
        if (frames < 0) {
            state.SkipWithError("the flow failed in the child");
            break;
        }
        worst = std::max(worst, frames);
    }
    state.counters["frames"] = worst;
    peakFrames = worst;
}
BENCHMARK(BM_PeakMemoryOverCaptureEditSave)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (peakFrames >= 0) {
        bench::Reporter::PrintValue("peak resident memory over capture, edit and save, in 4K frames", peakFrames, 4.0,
                                    " frames");
    }
    benchmark::Shutdown();
    return 0;
}
