#include "frame_test_support.h"

#include "app/frame/app_module_instance.h"

#include "services/app_paths.h"
#include "services/known_folders.h"
#include "services/log.h"
#include "services/telemetry_store.h"

#include "platform/win/environment.h"
#include "platform/win/input.h"
#include "platform/win/text.h"
#include "platform/win/message.h"
#include "platform/win/window.h"
#include "platform/wtl/message_loop.h"

#include <cairo.h>

namespace frame_test {

namespace {

// Paints a plain 600 x 400 picture without transparency, which the default command line passes as
// -temp.
void WriteStartPicture(const std::filesystem::path& path) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 600, 400);
    cairo_t* context = cairo_create(surface);
    cairo_set_source_rgb(context, 0.2, 0.5, 0.8);
    cairo_paint(context);
    cairo_destroy(context);
    cairo_surface_write_to_png(surface, path.string().c_str());
    cairo_surface_destroy(surface);
}

}  // namespace

void FrameTest::SetUp() {
    HeadlessTest::SetUp();
    RebuildAppPaths();
    backend_->SetMonitors({Monitor(96)});
    std::filesystem::create_directories(Downloads());
    const std::filesystem::path temp = platform::WideToPath(GetTempDirectory());
    std::filesystem::create_directories(temp);
    startPicture_ = temp / "start.png";
    WriteStartPicture(startPicture_);
    log_ = std::make_shared<std::ostringstream>();
    std::shared_ptr<std::ostream> stream = log_;
    // After the swap, stream holds the former log, which TearDown puts back. log_ still refers to
    // the test's own buffer.
    SwapLogStream(stream);
    savedLog_ = stream;
    // Remembers whether the loop was really added, so TearDown removes only what this fixture
    // registered.
    loopRegistered_ = AppModule().AddMessageLoop(&loop_) != FALSE;
    frame_ = std::make_unique<CMainFrame>();
    // Records the request and reports success, so the frame carries on as if a browser had
    // started. The lambda holds a pointer to the fixture, which outlives the frame.
    frame_->SetBrowserStarter([this](const BrowserLaunchRequest& request) {
        browserStarts_.push_back(request);
        return true;
    });
}

void FrameTest::TearDown() {
    // The frame goes first, while its loop, log and backend are still in place. The pump then
    // handles what its destruction left in the queue.
    frame_.reset();
    Pump();
    platform::OverrideCommandLine(std::nullopt);
    if (loopRegistered_) AppModule().RemoveMessageLoop();
    SwapLogStream(savedLog_);
    HeadlessTest::TearDown();
}

platform::MonitorDescription FrameTest::Monitor(UINT dpi) {
    platform::MonitorDescription monitor;
    monitor.rect = RECT{0, 0, 1920, 1080};
    monitor.work = RECT{0, 0, 1920, 1040};
    monitor.dpi = dpi;
    monitor.primary = true;
    monitor.name = L"main";
    return monitor;
}

std::wstring FrameTest::DefaultCommandLine() const {
    // The quotes keep each path one argument even if it contains spaces.
    return L"pictrix -downloads \"" + Downloads().wstring() + L"\" -temp \"" + startPicture_.wstring() + L"\"";
}

bool FrameTest::CreateFrame(std::optional<std::wstring> commandLine) {
    // The command line must be in place before CreateEx, as it is what the new frame starts from.
    // The override lasts until the next call or TearDown.
    platform::OverrideCommandLine(commandLine ? *commandLine : DefaultCommandLine());
    const bool created = frame_->CreateEx() != nullptr;
    Pump();
    return created;
}

void FrameTest::OpenBlankDocument() {
    Command(frame_commands::kFileNew);
    ShowFrame();
}

void FrameTest::ShowFrame() {
    frame_->SetWindowPos(nullptr, 100, 100, 1000, 700, SWP_NOZORDER);
    frame_->ShowWindow(SW_SHOWNORMAL);
    Pump();
}

void FrameTest::DestroyFrame() {
    // The frame may already have closed itself, in which case there is no window left to destroy.
    if (frame_->m_hWnd) frame_->DestroyWindow();
    Pump();
}

// Takes client coordinates of the view and converts them, as the pointer moves in screen
// coordinates. The stop halfway gives the view a move inside the drag: from (40, 40) to (200, 150)
// it passes (120, 95). Pumping after each step lets the view handle it before the next arrives.
void FrameTest::DragInView(POINT from, POINT to) {
    HWND view = frame_->GetView().m_hWnd;
    POINT screenFrom = from;
    POINT screenTo = to;
    ::ClientToScreen(view, &screenFrom);
    ::ClientToScreen(view, &screenTo);
    backend_->MovePointer(screenFrom);
    Pump();
    backend_->PressButton(platform::MouseButton::Left);
    Pump();
    backend_->MovePointer(POINT{(screenFrom.x + screenTo.x) / 2, (screenFrom.y + screenTo.y) / 2});
    Pump();
    backend_->MovePointer(screenTo);
    Pump();
    backend_->ReleaseButton(platform::MouseButton::Left);
    Pump();
}

void FrameTest::Command(int id, HWND control, WORD notifyCode) {
    ::SendMessageW(frame_->m_hWnd, WM_COMMAND, MAKEWPARAM(id, notifyCode), reinterpret_cast<LPARAM>(control));
    Pump();
}

// Returns true if the loop's PreTranslateMessage consumed a key-down message, as it does for a
// shortcut. The queue is drained by hand here because that answer is needed for each message.
bool FrameTest::PressKey(UINT virtualKey, bool control, bool shift, bool alt) {
    const std::vector<std::pair<bool, UINT>> modifiers = {{control, VK_CONTROL}, {shift, VK_SHIFT}, {alt, VK_MENU}};
    for (const auto& [on, key] : modifiers)
        if (on) backend_->PressKey(key);
    backend_->PressKey(virtualKey);
    bool translated = false;
    MSG message{};
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (loop_.PreTranslateMessage(&message)) {
            // Key presses with Alt held arrive as WM_SYSKEYDOWN, so both kinds count.
            translated = translated || message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
            continue;
        }
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    // Released only after the queue is empty, so the modifiers still read as held while the key
    // press is being translated.
    backend_->ReleaseKey(virtualKey);
    for (const auto& [on, key] : modifiers)
        if (on) backend_->ReleaseKey(key);
    Pump();
    return translated;
}

// Loads the store from disk on each call, so events counted since the last call are included.
std::map<std::string, int> FrameTest::CountedEvents() {
    const std::wstring path = GetTelemetryStorePath(kUsageEventStoreName);
    std::map<std::string, int> counts;
    for (const auto& [id, item] : LoadTelemetryChunk(path).items) counts[id] = item->value;
    return counts;
}

int FrameTest::Counted(int event) {
    const auto counts = CountedEvents();
    const auto found = counts.find(std::to_string(event));
    // An event that was never counted has no entry and reads as 0.
    return found == counts.end() ? 0 : found->second;
}

}  // namespace frame_test
