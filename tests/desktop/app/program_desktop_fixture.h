#pragma once

// The real program on the private desktop, driven from outside: a folder
// per test with its downloads and a stand-in browser, the editor's window
// found and its panels mapped, so a test can point at a tool, drag on the
// view and read what the screen shows.

#include "desktop_backend_test.h"
#include "program_run.h"

#include "app/panels/context_panel.h"
#include "app/panels/footer_panel.h"
#include "app/panels/panel_commands.h"
#include "app/panels/toolbar_panel.h"
#include "app/view/fake_frame.h"
#include "platform/controls/common_controls.h"
#include "platform/controls/toolbar_control.h"
#include "platform/imaging/jpeg_encoder.h"
#include "platform/win/window.h"
#include "platform/win/window_rect.h"
#include "support/fake_host.h"
#include "support/fake_telemetry.h"

#include <X11/keysym.h>
#include <cairo.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

namespace desktop {

constexpr std::uint32_t kPaperColour = 0x2070C0;

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline bool Near(std::optional<std::uint32_t> pixel, std::uint32_t expected, int tolerance = 8) {
    if (!pixel) return false;
    for (int shift : {0, 8, 16}) {
        if (std::abs(static_cast<int>((*pixel >> shift) & 0xFF) - static_cast<int>((expected >> shift) & 0xFF)) > tolerance)
            return false;
    }
    return true;
}

// A picture of one colour, written as PNG or (by its name) as JPEG.
inline bool WritePicture(const std::filesystem::path& path, std::uint32_t colour, int width, int height) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* context = cairo_create(surface);
    cairo_set_source_rgb(context, ((colour >> 16) & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0,
                         (colour & 0xFF) / 255.0);
    cairo_paint(context);
    cairo_destroy(context);
    cairo_surface_flush(surface);
    bool written = false;
    if (path.extension() == ".jpg") {
        const auto bytes = platform::EncodeJpeg(surface, 95);
        if (bytes) {
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
            written = true;
        }
    } else {
        written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    }
    cairo_surface_destroy(surface);
    return written;
}

// Where the frame's panels lie in a client area of a given size: the same
// panels laid out in this process, at the same density and with the same
// fonts, in a hidden window, as the frame lays them out.
class PanelMap {
public:
    PanelMap(SIZE client, bool maximized) {
        host_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, client.cx, client.cy, nullptr, nullptr, nullptr,
                                nullptr);
        frame_.window = host_;
        strip_.Create({&frame_, Tools(), "", host_});
        footer_.Create(host_);
        footer_.UpdateMetrics(maximized);
        const int stripHeight = Height(strip_.GetToolbarWindow());
        SetWindowPos(strip_.GetToolbarWindow(), nullptr, 0, 0, client.cx, stripHeight, SWP_NOZORDER | SWP_NOACTIVATE);
        strip_.FitToWidth(client.cx);
        const int footerHeight = Height(footer_.m_hWnd);
        SetWindowPos(footer_.m_hWnd, nullptr, 0, client.cy - footerHeight, client.cx, footerHeight,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        viewTop_ = stripHeight + ContextPanel::GetPanelHeight();
        viewBottom_ = client.cy - footerHeight;
        // The context panel as it lays out for a shape tool: its row of shapes.
        editor_ = std::make_shared<CairoEditor::VectorEditor>(400, 300, &editorHost_, &telemetry_);
        frame_.editor = editor_;
        for (GlobalTool* tool : frame_.GlobalTools()) tool->SetOptionStore(editor_);
        context_ = std::make_unique<ContextPanel>(
            &frame_, std::array<Tool*, 4>{&frame_.circle, &frame_.line, &frame_.rectangle, &frame_.star});
        if (context_->CreatePanel(host_)) {
            frame_.AddSubscriber(context_.get());
            context_->SetWindowPos(nullptr, 0, stripHeight, client.cx, ContextPanel::GetPanelHeight(),
                                   SWP_NOZORDER | SWP_NOACTIVATE);
            frame_.activeTool = &frame_.rectangle;
            frame_.NotifyActiveToolChanged(nullptr);
        }
    }
    ~PanelMap() {
        if (host_) DestroyWindow(host_);
    }
    PanelMap(const PanelMap&) = delete;
    PanelMap& operator=(const PanelMap&) = delete;

    // The middle of a button of the strip or the footer, in client coordinates.
    POINT StripButton(int command) { return Middle(strip_.GetToolbarWindow(), command); }
    POINT FooterButton(int command) { return Middle(footer_.m_hWnd, command); }
    // The middle of a button of the context panel's shapes: rectangle,
    // circle, star and line, in this order.
    POINT ShapeButton(int index) {
        RECT r{};
        GetWindowRect(context_->ShapeRow().ButtonWindow(index), &r);
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ScreenToClient(host_, &p);
        return p;
    }
    int ViewTop() const { return viewTop_; }
    int ViewBottom() const { return viewBottom_; }

private:
    std::vector<Tool*> Tools() {
        return {&frame_.arrow, &frame_.hide, &frame_.crop, &frame_.circle, &frame_.line,
                &frame_.pen,   &frame_.rectangle, &frame_.star, &frame_.text};
    }
    static int Height(HWND window) {
        RECT r{};
        GetWindowRect(window, &r);
        return r.bottom - r.top;
    }
    static POINT Middle(HWND bar, int command) {
        RECT r{};
        SendMessageW(bar, TB_GETRECT, static_cast<WPARAM>(command), reinterpret_cast<LPARAM>(&r));
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        MapWindowPoints(bar, GetParent(bar), &p, 1);
        return p;
    }

    CairoEditor::Testing::RecordingHost editorHost_;
    CairoEditor::Testing::RecordingTelemetry telemetry_;
    std::shared_ptr<CairoEditor::VectorEditor> editor_;
    view_testing::FakeFrame frame_;
    HWND host_ = nullptr;
    ToolbarPanel strip_;
    CFooterPanel footer_;
    std::unique_ptr<ContextPanel> context_;
    int viewTop_ = 0;
    int viewBottom_ = 0;
};

class ProgramDesktopTest : public DesktopBackendTest {
protected:
    Options DesktopOptions() const override {
        Options options = ProfileOptions();
        options.clipboardManager = true;
        return options;
    }
    void SetUp() override {
        DesktopBackendTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(platform::RegisterStandardControlClasses());
        folder_ = OutputDirectory() / ("program-" + ProfileName() + "-" + TestName());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "downloads");
        // The browser the program hands its picture to: it notes what it was given.
        browser_ = folder_ / "browser";
        std::ofstream(browser_) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << (folder_ / "browser.txt").string() << "'\n";
        chmod(browser_.c_str(), 0755);
        run_ = std::make_unique<ProgramRun>(Desktop(), folder_ / "run");
    }
    void TearDown() override {
        if (HasFailure() && run_) {
            std::fprintf(stderr, "--- the program's output\n%s\n--- its log\n%s\n", run_->Output().c_str(),
                         run_->Log().c_str());
        }
        run_.reset();
        DesktopBackendTest::TearDown();
    }

    std::vector<std::string> Arguments(std::vector<std::string> extra) const {
        // The browser is started only for a profile of it.
        std::vector<std::string> all{"-downloads", (folder_ / "downloads").string(), "-browser", browser_.string(),
                                     "-user-data", (folder_ / "browser-data").string(), "-profile", "Default"};
        all.insert(all.end(), extra.begin(), extra.end());
        return all;
    }
    std::vector<std::filesystem::path> Downloads() const {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder_ / "downloads")) files.push_back(entry.path());
        return files;
    }
    // What the browser was given, once it has been started (it runs by itself).
    std::string BrowserWasGiven() const {
        static_cast<void>(WaitUntil([&] { return !ReadText(folder_ / "browser.txt").empty(); }));
        return ReadText(folder_ / "browser.txt");
    }

    // The editor's window: a window of the program at least this large, shown and focused.
    std::optional<XWindow> WaitForEditor() {
        const auto window = run_->WaitForWindow([&](XWindow w) {
            const auto area = run_->AreaOf(w);
            return area && area->width >= 500 && area->height >= 300;
        }, std::chrono::seconds(20));
        if (!window) return window;
        EXPECT_TRUE(WaitUntil([&] { return Desktop().HasFocus(*window); })) << "the editor never got the focus";
        // The window manager places it after it was shown: wait until it stays.
        editor_ = *window;
        std::optional<ClientArea> last;
        EXPECT_TRUE(WaitUntil([&] {
            const auto now = run_->AreaOf(editor_);
            const bool same = now && last && now->x == last->x && now->y == last->y && now->width == last->width &&
                              now->height == last->height;
            last = now;
            return same && Desktop().WaitForStillScreen();
        }));
        area_ = last.value_or(ClientArea{});
        // A maximized frame spaces its footer wider.
        int primaryWidth = 0;
        for (const auto& monitor : Desktop().CurrentOptions().monitors)
            if (monitor.primary) primaryWidth = monitor.width;
        map_ = std::make_unique<PanelMap>(SIZE{area_.width, area_.height}, area_.width >= primaryWidth);
        return window;
    }
    // A second window of the program, shown on top and focused: the
    // question it asks before closing.
    bool WaitForQuestion() {
        const auto question =
            run_->WaitForWindow([&](XWindow w) { return w != editor_; }, std::chrono::seconds(20));
        return question && WaitUntil([&] { return Desktop().HasFocus(*question); }) && Desktop().WaitForStillScreen();
    }
    // The middle of the editor's view.
    RootPoint ViewCentre() const {
        return area_.At(area_.width / 2, (map_->ViewTop() + map_->ViewBottom()) / 2);
    }
    void ClickOnStrip(int command) {
        const POINT p = map_->StripButton(command);
        Desktop().Click(area_.x + p.x, area_.y + p.y);
    }
    void ClickOnShape(int index) {
        const POINT p = map_->ShapeButton(index);
        Desktop().Click(area_.x + p.x, area_.y + p.y);
    }
    void ClickOnFooter(int command) {
        const POINT p = map_->FooterButton(command);
        Desktop().Click(area_.x + p.x, area_.y + p.y);
    }
    void Chord(unsigned long modifier, unsigned long key) {
        Desktop().Key(modifier, true);
        Desktop().TapKey(key);
        Desktop().Key(modifier, false);
    }
    // Drags as a hand would: the program, another process, takes each step
    // before the next one comes (the screen settles after each).
    void DragInView(RootPoint from, RootPoint to) {
        Desktop().MovePointer(from.x, from.y);
        Desktop().WaitForStillScreen();
        Desktop().Button(1, true);
        Desktop().WaitForStillScreen();
        for (int step = 1; step <= 8; ++step) {
            Desktop().MovePointer(from.x + (to.x - from.x) * step / 8, from.y + (to.y - from.y) * step / 8);
            Desktop().WaitForStillScreen();
        }
        Desktop().Button(1, false);
        Desktop().WaitForStillScreen();
    }
    // How many pixels of the middle row of the view show the colour.
    int ColouredWidth(std::uint32_t colour) {
        const RootPoint centre = ViewCentre();
        int count = 0;
        for (int x = area_.x; x < area_.x + area_.width; x += 2) count += Near(Desktop().Pixel(x, centre.y), colour) ? 2 : 0;
        return count;
    }
    // Another program's window of one colour, to capture.
    void ShowPaper(int x, int y) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%06X", kPaperColour);
        ASSERT_TRUE(Desktop().Spawn({std::string(PICTRIX_DESKTOP_TOOLS_DIR) + "/pictrix_test_foreign_window", "Paper", hex,
                                     "600x400+" + std::to_string(x) + "+" + std::to_string(y)}));
        ASSERT_TRUE(WaitUntil([&] { return Desktop().Pixel(x + 300, y + 200) == kPaperColour; }));
    }

    std::filesystem::path folder_;
    std::filesystem::path browser_;
    std::unique_ptr<ProgramRun> run_;
    XWindow editor_ = 0;
    ClientArea area_;
    std::unique_ptr<PanelMap> map_;
};

}  // namespace desktop
