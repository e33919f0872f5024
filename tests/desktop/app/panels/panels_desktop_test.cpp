// The tool strip, the context panel and the footer on a real X server, in a
// window that hosts them as the frame does: buttons clicked with the real
// pointer, tooltips shown on hover, the zoom slider dragged.

#include "desktop_backend_test.h"

#include "app/panels/command_image_map.h"
#include "app/panels/context_panel.h"
#include "app/panels/context_styles.h"
#include "app/panels/footer_panel.h"
#include "app/panels/panel_commands.h"
#include "app/panels/toolbar_panel.h"
#include "app/view/fake_frame.h"
#include "editor/vector_editor.h"
#include "editor/viewport.h"
#include "platform/controls/common_controls.h"
#include "platform/controls/toolbar_control.h"
#include "platform/controls/tooltip_control.h"
#include "platform/controls/trackbar_control.h"
#include "platform/win/gdi_brush_pen.h"
#include "platform/win/gdi_draw.h"
#include "platform/win/gdi_objects.h"
#include "platform/win/paint.h"
#include "platform/win/text.h"
#include "platform/win/window.h"
#include "platform/win/window_rect.h"
#include "support/fake_host.h"
#include "support/fake_telemetry.h"

#include <memory>

using namespace panel_commands;

namespace desktop {
namespace {

constexpr wchar_t kHostClass[] = L"DesktopPanelHost";
constexpr wchar_t kTitle[] = L"Pictrix panels on the desktop";

class PanelsDesktopTest;
// The window procedure is a static function without a test object, so it finds the running test
// here. Set before the host window is created and cleared once the window is gone.
PanelsDesktopTest* host = nullptr;

class PanelsDesktopTest : public DesktopBackendTest {
protected:
    // Builds from the inside out: the editor that holds the styles, the host window, the three
    // panels as its children, then the layout and the first tool notification. It returns only
    // once the window is in the foreground and painted, so the tests can click straight away.
    void SetUp() override {
        DesktopBackendTest::SetUp();
        // A failed ASSERT in the base only returns from the base's SetUp, so the failure has to be
        // looked for here.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(platform::RegisterStandardControlClasses());
        RegisterHostClass();
        host = this;
        // The tools keep their styles in an editor, as in the program.
        editor_ = std::make_shared<CairoEditor::VectorEditor>(400, 300, &editorHost_, &telemetry_);
        frame_.editor = editor_;
        // All tools share one store, so a style picked in the context panel can be read back from
        // the tool itself.
        for (GlobalTool* tool : frame_.GlobalTools()) tool->SetOptionStore(editor_);
        frame_.activeTool = &frame_.arrow;
        window_ = CreateWindowExW(0, kHostClass, kTitle, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 60, 1180, 640,
                                  nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(window_);
        frame_.window = window_;

        strip_ = std::make_unique<ToolbarPanel>();
        strip_->Create({&frame_, Tools(), "", window_});
        ASSERT_TRUE(strip_->GetToolbarWindow());
        context_ = std::make_unique<ContextPanel>(
            &frame_, std::array<Tool*, 4>{&frame_.circle, &frame_.line, &frame_.rectangle, &frame_.star});
        // Drops the counts; usage isn't looked at here.
        context_->SetUsageCounter([](std::int32_t) {});
        ASSERT_TRUE(context_->CreatePanel(window_));
        // Both must be subscribed before NotifyActiveToolChanged below, which brings them to the
        // arrow tool set above.
        frame_.AddSubscriber(strip_.get());
        frame_.AddSubscriber(context_.get());
        footer_ = std::make_unique<CFooterPanel>();
        ASSERT_TRUE(footer_->Create(window_));
        footer_->UpdateMetrics(false);
        // The slider zooms this viewport, and the zoom test reads the result from it.
        footer_->ScaleControl().SetViewport(&viewport_);
        footer_->ScaleControl().SetUsageCounter([](std::int32_t) {});
        // Comes after all three panels exist, because it measures the strip's and the footer's
        // windows to place the others.
        Layout();
        frame_.NotifyActiveToolChanged(nullptr);
        ShowWindow(window_, SW_SHOW);
        UpdateWindow(window_);
        // The window manager takes up a new window in its own time, so its list is polled while
        // messages are pumped.
        ASSERT_TRUE(PumpUntil([&] { return Desktop().FindClientByName(platform::WideToUtf8(kTitle)).has_value(); }));
        // Shown and painted: the strip's arrow button and the footer's Copy are where they should be.
        ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == window_ && Painted(); })) << "the panels never showed";
    }

    // The window goes first, while the panel objects its children belong to are still alive, and
    // the pump delivers what was still queued. Then come the panels, and after them the editor,
    // which both the frame and the fixture hold. It also runs after a SetUp that stopped halfway,
    // hence the check on the window.
    void TearDown() override {
        if (window_) DestroyWindow(window_);
        Pump();
        strip_.reset();
        context_.reset();
        footer_.reset();
        frame_.editor.reset();
        editor_.reset();
        host = nullptr;
        DesktopBackendTest::TearDown();
    }

    // A window class lasts for the whole process and its name can't be registered twice, so the
    // tests share one registration. When it fails, the flag stays false and the next test tries
    // again.
    static void RegisterHostClass() {
        static bool registered = false;
        if (registered) return;
        WNDCLASSEXW wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = HostProc;
        wc.lpszClassName = kHostClass;
        registered = RegisterClassExW(&wc) != 0;
    }

    // The frame's part: tool commands to the strip, pictures to whoever asks,
    // everything else recorded.
    static LRESULT HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        // While CreateWindowExW is still running, window_ is null, so the creation messages take
        // the default path and never reach half-built panels.
        if (!host || window != host->window_) return DefWindowProcW(window, message, wParam, lParam);
        LRESULT result = 0;
        // The strip gets the first look, so a command it handles ends here and isn't recorded in
        // commands_.
        if (host->strip_ && host->strip_->ProcessWindowMessage(window, message, wParam, lParam, result, 0)) return result;
        // Only the low word is the command; the high word carries the notification code. The
        // message then goes on to the default procedure.
        if (message == WM_COMMAND) host->commands_.push_back(LOWORD(wParam));
        if (message == WM_NOTIFY) {
            // Each notification starts with an NMHDR, so hdr can be read through this cast before
            // the kind is known. The other fields count only once the code has been checked.
            auto* request = reinterpret_cast<NMTBDISPINFOW*>(lParam);
            if (request->hdr.code != TBN_GETDISPINFOW) return 0;
            if (host->footer_ && request->hdr.hwndFrom == host->footer_->m_hWnd) {
                host->footer_->AnswerImageRequest(request, false);
                return 0;
            }
            const HWND bar = request->hdr.hwndFrom;
            // The picture depends on whether the button is enabled, which only the asking toolbar
            // knows.
            const bool enabled = SendMessageW(bar, TB_ISBUTTONENABLED, static_cast<WPARAM>(request->idCommand), 0);
            request->iImage = GetCommandImageIndex(request->idCommand, enabled, false);
            return 0;
        }
        // Claims the background as erased, since WM_PAINT fills the whole dirty area anyway;
        // erasing first would only flicker.
        if (message == WM_ERASEBKGND) return 1;
        if (message == WM_PAINT) {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            // Painted() looks for this grey as 0x505050. With three equal channels, the byte order
            // of the colour makes no difference.
            HBRUSH brush = CreateSolidBrush(RGB(0x50, 0x50, 0x50));
            FillRect(dc, &paint.rcPaint, brush);
            DeleteObject(brush);
            EndPaint(window, &paint);
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    std::vector<Tool*> Tools() {
        return {&frame_.arrow, &frame_.hide, &frame_.crop, &frame_.circle, &frame_.line,
                &frame_.pen,   &frame_.rectangle, &frame_.star, &frame_.text};
    }

    // Stacks the strip at the top, the context panel right under it and the footer at the bottom
    // edge, which leaves the host's grey in between. Strip and footer keep their own heights; only
    // their width follows the client area.
    void Layout() {
        RECT client{};
        GetClientRect(window_, &client);
        const HWND bar = strip_->GetToolbarWindow();
        RECT stripRect{};
        GetWindowRect(bar, &stripRect);
        // GetWindowRect answers in screen coordinates, so only the difference is of use here.
        const int stripHeight = stripRect.bottom - stripRect.top;
        SetWindowPos(bar, nullptr, 0, 0, client.right, stripHeight, SWP_NOZORDER | SWP_NOACTIVATE);
        strip_->FitToWidth(client.right);
        context_->SetWindowPos(nullptr, 0, stripHeight, client.right, ContextPanel::GetPanelHeight(),
                               SWP_NOZORDER | SWP_NOACTIVATE);
        RECT footerRect{};
        GetWindowRect(footer_->m_hWnd, &footerRect);
        const int footerHeight = footerRect.bottom - footerRect.top;
        SetWindowPos(footer_->m_hWnd, nullptr, 0, client.bottom - footerHeight, client.right, footerHeight,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }

    bool Painted() {
        // The host's grey shows between the panels; the strip's and the
        // footer's buttons are drawn over their own backgrounds.
        RECT client{};
        GetClientRect(window_, &client);
        POINT middle{client.right / 2, client.bottom / 2};
        ClientToScreen(window_, &middle);
        return ScreenPixelAt(middle) == 0x505050u && ScreenPixelAt(Centre(footer_->m_hWnd, ButtonRect(footer_->m_hWnd, kCopy))) != 0x505050u;
    }

    // TB_GETRECT takes a command id, not an index, and answers in the bar's client coordinates;
    // Centre turns them into a screen position.
    RECT ButtonRect(HWND bar, int command) {
        RECT r{};
        SendMessageW(bar, TB_GETRECT, static_cast<WPARAM>(command), reinterpret_cast<LPARAM>(&r));
        return r;
    }
    // The screen position of the middle of a client rectangle of `window`.
    POINT Centre(HWND window, RECT r) {
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(window, &p);
        return p;
    }
    POINT WindowCentre(HWND window) {
        RECT r{};
        GetClientRect(window, &r);
        return Centre(window, r);
    }
    // The click travels through the X server and comes back as an event later, so callers have to
    // pump until its effect shows.
    void ClickAt(POINT screen) {
        const RootPoint at = Root(screen);
        Desktop().Click(at.x, at.y);
    }
    // Arrives in two moves with a pump between them, so the control sees motion even if the
    // pointer already rests on the target.
    void HoverAt(POINT screen) {
        const RootPoint at = Root(screen);
        Desktop().MovePointer(at.x - 3, at.y - 2);
        Pump();
        Desktop().MovePointer(at.x, at.y);
    }
    bool Checked(int command) {
        return SendMessageW(strip_->GetToolbarWindow(), TB_GETSTATE, static_cast<WPARAM>(command), 0) & TBSTATE_CHECKED;
    }
    std::string Active() { return frame_.activeTool ? frame_.activeTool->GetName() : std::string(); }
    // A null window counts as not shown. IsWindowVisible also needs every parent to be visible.
    static bool Shown(HWND window) { return window && IsWindowVisible(window); }
    static std::wstring TextOf(HWND window) {
        wchar_t text[128] = {};
        GetWindowTextW(window, text, 128);
        return text;
    }

    // The editor keeps pointers to these two recorders, and the panels keep one to the frame.
    // Members are destroyed in reverse order, so whatever is pointed to has to be declared before
    // its user.
    CairoEditor::Testing::RecordingHost editorHost_;
    CairoEditor::Testing::RecordingTelemetry telemetry_;
    std::shared_ptr<CairoEditor::VectorEditor> editor_;
    view_testing::FakeFrame frame_;
    CairoEditor::Viewport viewport_{800, 600};
    std::unique_ptr<ToolbarPanel> strip_;
    std::unique_ptr<ContextPanel> context_;
    std::unique_ptr<CFooterPanel> footer_;
    HWND window_ = nullptr;
    // Commands that reached the host and that the strip left alone, in order of arrival.
    std::vector<int> commands_;
};

TEST_F(PanelsDesktopTest, ToolButtonsClickedWithThePointerSwitchTheToolAndTheContextPanelFollows) {
    Shot("shown");
    EXPECT_TRUE(Checked(kArrowTool));
    struct Case {
        int command;
        const char* tool;
        bool crop;  // the crop's Apply and Cancel instead of style rows
    };
    // Each tool differs from the one before, starting from the arrow, so no case can pass without
    // its click working. The arrow comes last to check the way back.
    const Case cases[] = {{kTextTool, "text", false}, {kShapeTool, "rectangle", false}, {kPenTool, "pen", false},
                          {kHideTool, "hide", false}, {kCropTool, "crop", true},        {kArrowTool, "arrow", false}};
    const HWND bar = strip_->GetToolbarWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        ClickAt(Centre(bar, ButtonRect(bar, c.command)));
        EXPECT_TRUE(PumpUntil([&] { return Active() == c.tool; })) << "active: " << Active();
        EXPECT_TRUE(PumpUntil([&] { return Checked(c.command); }));
        EXPECT_EQ(Shown(context_->CropRow().m_hWnd), c.crop);
        // Hide has neither row: for it both this and the crop row are expected hidden. Text,
        // shape, pen and arrow show colours, crop only its own row.
        EXPECT_EQ(Shown(context_->ColorRow().m_hWnd), !c.crop && c.command != kHideTool);
    }
    Shot("arrow");

    // A colour of the context panel, clicked, becomes the tool's colour.
    ClickAt(Centre(bar, ButtonRect(bar, kPenTool)));
    // The colour row applies to the active tool, so clicking on without the pen would test another
    // tool.
    ASSERT_TRUE(PumpUntil([&] { return Active() == "pen"; }));
    constexpr int kPicked = 3;
    const HWND colour = context_->ColorRow().ButtonWindow(kPicked);
    ASSERT_TRUE(Shown(colour));
    ClickAt(WindowCentre(colour));
    // First the row has to mark the colour, then the pen has to hold it: its colour, packed and
    // looked up in the palette, must give index 3 again.
    EXPECT_TRUE(PumpUntil([&] { return context_->ColorRow().Selected() == kPicked; }));
    CairoEditor::Color picked;
    frame_.pen.GetColor("color", picked);
    EXPECT_EQ(context_styles::PaletteIndexOf(context_styles::PackColor(picked, false)), kPicked);
    Shot("pen-colour");
}

TEST_F(PanelsDesktopTest, FooterButtonsReachTheFrameAndCopyShowsItsTooltip) {
    const HWND bar = footer_->m_hWnd;
    for (int command : {kCopy, kSave, kUpload}) {
        commands_.clear();
        ClickAt(Centre(bar, ButtonRect(bar, command)));
        EXPECT_TRUE(PumpUntil([&] { return !commands_.empty(); })) << command;
        // Comparing the whole list also catches a wrong or doubled command, not just a missing
        // one.
        EXPECT_EQ(commands_, std::vector<int>{command});
    }
    // The zoom buttons are the frame's to handle too.
    commands_.clear();
    ClickAt(WindowCentre(footer_->ScaleControl().ZoomInButton().m_hWnd));
    EXPECT_TRUE(PumpUntil([&] { return !commands_.empty(); }));
    EXPECT_EQ(commands_, std::vector<int>{kZoomIn});

    // Resting over Copy brings its tip after the delay, on the layer's own clock.
    const HWND tip = reinterpret_cast<HWND>(SendMessageW(bar, TB_GETTOOLTIPS, 0, 0));
    ASSERT_TRUE(tip);
    HoverAt(Centre(bar, ButtonRect(bar, kCopy)));
    ASSERT_TRUE(PumpUntil([&] { return Shown(tip); })) << "no tip came";
    EXPECT_EQ(TextOf(tip), L"Copy screenshot to clipboard");
    // The tip is on the screen, near the pointer, with its text painted.
    RECT tipRect{};
    GetWindowRect(tip, &tipRect);
    // The tip is a window the window manager doesn't handle, so it isn't among the client windows;
    // it is recognised on the X side by its exact size.
    EXPECT_TRUE(PumpUntil([&] {
        return Desktop().OverrideRedirectShown(tipRect.right - tipRect.left, tipRect.bottom - tipRect.top);
    }));
    Shot("copy-tip");
    // Leaving the button takes the tip away.
    HoverAt(WindowCentre(window_));
    EXPECT_TRUE(PumpUntil([&] { return !Shown(tip); }));
}

TEST_F(PanelsDesktopTest, TheZoomSliderDraggedWithThePointerZooms) {
    const HWND slider = footer_->ScaleControl().Slider().m_hWnd;
    RECT thumb{};
    SendMessageW(slider, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    RECT channel{};
    GetClientRect(slider, &channel);
    const RootPoint from = Root(Centre(slider, thumb));
    // Aims 40 pixels beyond the slider, level with the thumb, so the drag has to go on after the
    // pointer has left the control.
    POINT end{channel.right + 40, (thumb.top + thumb.bottom) / 2};
    ClientToScreen(slider, &end);
    const RootPoint to = Root(end);
    // Dragged past the slider's right end, in steps as a hand moves.
    Desktop().MovePointer(from.x, from.y);
    Pump();
    // Held down through the whole loop and let go only after the last move.
    Desktop().Button(1, true);
    for (int step = 1; step <= 8; ++step) {
        // Multiplies before dividing, as step / 8 alone would be 0 until the last step. Over 100
        // pixels the offsets are 12, 25, 37 and so on, and step 8 lands exactly on the end.
        Desktop().MovePointer(from.x + (to.x - from.x) * step / 8, from.y);
        Pump();
    }
    Shot("dragging");
    Desktop().Button(1, false);
    // However far the pointer went, the position has to stop at the end of the range.
    const int last = static_cast<int>(SendMessageW(slider, TBM_GETRANGEMAX, 0, 0));
    EXPECT_TRUE(PumpUntil([&] { return SendMessageW(slider, TBM_GETPOS, 0, 0) == last; }));
    // The zoom is a floating-point value, so it only has to come close to 4; the label then shows
    // the rounded 400%.
    EXPECT_TRUE(PumpUntil([&] { return viewport_.GetZoom() > 3.9; })) << viewport_.GetZoom();
    EXPECT_EQ(footer_->ScaleControl().Label().Text(), L"400%");
    Shot("zoomed");
}

}  // namespace
}  // namespace desktop
