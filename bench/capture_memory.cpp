// Peak resident memory over a capture, an edit and a save of a 4K screen:
// an area capture of nearly the whole 3840 x 2160 virtual screen on the
// headless desktop, the picture opened in the editor with annotations and
// painted into a window-sized surface, then exported as PNG with both text
// chunks. Each run is a child process of its own, whose heap is set up as
// the program's is; the peak comes from the kernel (VmHWM) less what the
// child held before the capture began, in frames of 3840 x 2160 x 4 bytes.
// Target: <= 4 frames. The peak of each stage is shown beside it (the
// kernel's mark is set back to the present size between stages), so that
// what holds the frames at the peak can be found.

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
#include "platform/win/memory.h"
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

// The stages of the flow, each with its peak.
enum Stage { kCapture, kEdit, kSave, kStages };
const char* const kStageNames[kStages] = {"capture", "edit", "save"};

struct Peaks {
    double before = 0;
    double frames[kStages] = {-1, -1, -1};
};

// Ends a stage: its peak, then the kernel's mark set back to the present
// size (where the kernel allows it; otherwise later stages show the
// whole run's peak so far).
void EndStage(Peaks& peaks, Stage stage) {
    peaks.frames[stage] = (StatusBytes("VmHWM:") - peaks.before) / kFrameBytes;
    std::ofstream("/proc/self/clear_refs") << "5";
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
bool CaptureEditSave(Peaks& peaks) {
    Screenshot::HudWindow::SetCreatedObserver(Created);
    auto result = Screenshot::CaptureScreenshot(Screenshot::kActionArea, false);
    Screenshot::HudWindow::SetCreatedObserver(nullptr);
    if (!result || result->status != Screenshot::kCaptureSucceeded) return false;
    std::vector<unsigned char> png(result->imageBytes.begin(), result->imageBytes.end());
    result.reset();
    EndStage(peaks, kCapture);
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
    EndStage(peaks, kEdit);
    std::vector<unsigned char> saved;
    const bool written = editor.EncodePng(saved, "Pictrix 0.1", "Review notes, see the arrows", nullptr);
    EndStage(peaks, kSave);
    return written && !saved.empty();
}

// Runs the flow in a child; false when it failed.
bool PeaksInChild(Peaks& peaks) {
    int pipe[2];
    if (::pipe(pipe) != 0) return false;
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        close(pipe[0]);
        platform::ReturnLargeBlocksToSystem();
        SetUpDesktop();
        Peaks measured;
        measured.before = StatusBytes("VmRSS:");
        std::ofstream("/proc/self/clear_refs") << "5";
        const char ok = CaptureEditSave(measured) ? 1 : 0;
        (void)!write(pipe[1], &ok, 1);
        (void)!write(pipe[1], &measured, sizeof measured);
        _exit(0);
    }
    close(pipe[1]);
    char ok = 0;
    const bool read_ = read(pipe[0], &ok, 1) == 1 && read(pipe[0], &peaks, sizeof peaks) == sizeof peaks;
    close(pipe[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return read_ && ok;
}

double peakFrames = -1;
double stagePeaks[kStages] = {-1, -1, -1};

void BM_PeakMemoryOverCaptureEditSave(benchmark::State& state) {
    double worst = -1;
    for (auto _ : state) {
        Peaks peaks;
        if (!PeaksInChild(peaks)) {
            state.SkipWithError("the flow failed in the child");
            break;
        }
        for (int stage = 0; stage < kStages; ++stage) {
            stagePeaks[stage] = std::max(stagePeaks[stage], peaks.frames[stage]);
            worst = std::max(worst, peaks.frames[stage]);
        }
    }
    state.counters["frames"] = worst;
    for (int stage = 0; stage < kStages; ++stage) state.counters[kStageNames[stage]] = stagePeaks[stage];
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
        for (int stage = 0; stage < kStages; ++stage) {
            std::printf("  peak of the %s: %.4f frames\n", kStageNames[stage], stagePeaks[stage]);
        }
    }
    benchmark::Shutdown();
    return 0;
}
