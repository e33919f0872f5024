// The start dialog on a real X server: shown by its modal loop, answered
// with the keyboard, the window manager's close and the real pointer, and
// each capture button running its capture over the desktop.

#include "desktop_backend_test.h"

#include "app/dialogs/welcome_dialog.h"
#include "platform/controls/common_controls.h"
#include "platform/win/timer.h"
#include "platform/win/window.h"
#include "platform/win/window_rect.h"
#include "platform/wtl/dialog_manager.h"
#include "services/log.h"
#include "support/temp_home.h"

#include <X11/keysym.h>
#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <sstream>
#include <thread>

namespace desktop {
namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;

// Steps played on a timer of the test's own thread while the dialog's modal
// loop runs there. Each step is called every few milliseconds until it
// answers true; then the next one runs. A script that outlives its deadline
// cancels the dialog, so the test ends instead of hanging.
class ModalScript {
public:
    using Step = std::function<bool(HWND dialog)>;

    explicit ModalScript(std::vector<Step> steps)
        : steps_(std::move(steps)), end_(Clock::now() + std::chrono::seconds(40)) {
        current_ = this;
        timer_ = SetTimer(nullptr, 0, 15, &ModalScript::Tick);
    }
    ~ModalScript() {
        if (timer_) KillTimer(nullptr, timer_);
        current_ = nullptr;
    }
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    bool Finished() const { return next_ == steps_.size(); }
    // The deadline passed before the dialog ended.
    bool TimedOut() const { return timedOut_; }
    // How many steps ran to their end.
    std::size_t Done() const { return next_; }

private:
    static void Tick(HWND, UINT, UINT_PTR, DWORD) {
        if (current_) current_->Run();
    }
    void Run() {
        if (running_ || timedOut_) return;
        // A hidden dialog is no longer listed: keep the one found while shown.
        if (!IsWindow(dialog_)) dialog_ = FindWindowW(WC_DIALOG, nullptr);
        if (!dialog_) return;
        // Also when every step ran but the dialog stays.
        if (Clock::now() > end_) {
            timedOut_ = true;
            PostMessageW(dialog_, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return;
        }
        if (Finished()) return;
        // A step that pumps (a click handled at once) must not re-enter.
        running_ = true;
        if (steps_[next_](dialog_)) ++next_;
        running_ = false;
    }

    static inline ModalScript* current_ = nullptr;
    std::vector<Step> steps_;
    Clock::time_point end_;
    std::size_t next_ = 0;
    UINT_PTR timer_ = 0;
    HWND dialog_ = nullptr;
    bool running_ = false;
    bool timedOut_ = false;
};

class WelcomeDialogDesktopTest : public DesktopBackendTest {
protected:
    void SetUp() override {
        DesktopBackendTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(platform::RegisterStandardControlClasses());
        log_ = std::make_shared<std::ostringstream>();
        std::shared_ptr<std::ostream> stream = log_;
        SwapLogStream(stream);
        savedLog_ = stream;
        for (XWindow w : Desktop().ClientWindows()) clientsBefore_.insert(w);
    }
    void TearDown() override {
        SwapLogStream(savedLog_);
        DesktopBackendTest::TearDown();
    }

    std::string Logged() const { return log_->str(); }

    POINT ControlCentre(HWND dialog, int control) {
        RECT rect{};
        GetWindowRect(GetDlgItem(dialog, control), &rect);
        return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }

    // Something of the button is drawn along its middle line: it is not
    // just the dialog's white.
    bool Drawn(HWND dialog, int control) {
        RECT rect{};
        GetWindowRect(GetDlgItem(dialog, control), &rect);
        const int y = (rect.top + rect.bottom) / 2;
        for (int x = rect.left; x < rect.right; ++x) {
            const auto pixel = ScreenPixelAt(POINT{x, y});
            if (pixel && *pixel != kWhite) return true;
        }
        return false;
    }
    // The dialog is on the screen: shown, painted white around its
    // controls, listed by the window manager, and has the focus.
    ModalScript::Step Shown() {
        return [this](HWND dialog) {
            if (!IsWindowVisible(dialog) || GetForegroundWindow() != dialog) return false;
            RECT window{};
            GetWindowRect(dialog, &window);
            const POINT belowTheButtons{ControlCentre(dialog, WelcomeDlg::kOpenFile).x, window.bottom - 6};
            if (ScreenPixelAt(belowTheButtons) != kWhite || !Drawn(dialog, WelcomeDlg::kArea) ||
                !Drawn(dialog, WelcomeDlg::kOpenFile)) {
                return false;
            }
            const auto client = DialogClient();
            return client && Desktop().HasFocus(*client);
        };
    }
    ModalScript::Step TakeShot(const std::string& label) {
        return [this, label](HWND) {
            Shot(label);
            return true;
        };
    }
    ModalScript::Step ClickOn(int control) {
        return [this, control](HWND dialog) {
            const RootPoint at = Root(ControlCentre(dialog, control));
            Desktop().Click(at.x, at.y);
            return true;
        };
    }
    ModalScript::Step Keys(std::vector<unsigned long> keys) {
        return [this, keys](HWND) {
            for (unsigned long key : keys) Desktop().TapKey(key);
            return true;
        };
    }
    ModalScript::Step CloseFromTheWindowManager() {
        return [this](HWND) {
            const auto client = DialogClient();
            if (client) Desktop().RequestClose(*client);
            return client.has_value();
        };
    }
    // The one client window that came with the dialog.
    std::optional<XWindow> DialogClient() {
        for (XWindow w : Desktop().ClientWindows()) {
            if (!clientsBefore_.count(w)) return w;
        }
        return std::nullopt;
    }

    testing_support::TempHome home_;
    std::shared_ptr<std::ostringstream> log_;
    std::shared_ptr<std::ostream> savedLog_;
    std::set<XWindow> clientsBefore_;
};

TEST_F(WelcomeDialogDesktopTest, TheKeyboardTheCloseBoxAndOpenFileAnswerWithoutACapture) {
    struct Case {
        const char* name;
        ModalScript::Step answer;
        INT_PTR code;
        WelcomeDlg::Action mode;
        const char* logged;
    };
    const Case cases[] = {
        {"escape", Keys({XK_Escape}), 2, Screenshot::kActionChoose, "User canceled"},
        {"close", CloseFromTheWindowManager(), 2, Screenshot::kActionChoose, "User canceled"},
        // Area has the focus first; three tabs reach Open file, Enter presses it.
        {"tabs", Keys({XK_Tab, XK_Tab, XK_Tab, XK_Return}), 1, Screenshot::kActionOpenFile,
         "Selecting file to open"},
        {"click", ClickOn(WelcomeDlg::kOpenFile), 1, Screenshot::kActionOpenFile,
         "Selecting file to open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log_->str("");
        WelcomeDlg dialog(Screenshot::kActionChoose, false);
        ModalScript script({Shown(), TakeShot(std::string("shown-") + c.name), c.answer});
        EXPECT_EQ(dialog.DoModal(nullptr), c.code);
        EXPECT_FALSE(script.TimedOut()) << "the dialog never showed, or never answered (" << script.Done() << " steps)";
        EXPECT_EQ(dialog.GetMode(), c.mode);
        EXPECT_FALSE(dialog.GetResult()) << "no capture ran";
        EXPECT_NE(Logged().find(c.logged), std::string::npos) << Logged();
        EXPECT_TRUE(PumpUntil([&] { return !DialogClient(); })) << "the dialog's window stayed on the desktop";
    }
}

class WelcomeCaptureTest : public WelcomeDialogDesktopTest {
protected:
    std::string ForeignWindowTool() const { return std::string(PICTRIX_DESKTOP_TOOLS_DIR) + "/pictrix_test_foreign_window"; }

    // Drives the capture from a thread of its own once `ready` holds (the
    // test's thread is inside the capture's loop); Escape when it never does.
    std::thread WhenScreenShows(std::function<bool()> ready, std::function<void()> drive) {
        return std::thread([this, ready = std::move(ready), drive = std::move(drive)] {
            if (WaitUntil(ready, std::chrono::milliseconds(20000))) {
                drive();
                return;
            }
            captureMissing_ = true;
            Desktop().TapKey(XK_Escape);
        });
    }
    bool OverlayShown() { return Desktop().OverrideRedirectShown(2560, 1024); }

    std::thread Drive(int button, RootPoint foreign) {
        const RootPoint origin = Desktop().PrimaryOrigin();
        if (button == WelcomeDlg::kArea) {
            return WhenScreenShows([this] { return OverlayShown(); },
                                   [this, origin] {
                                       Shot("area-overlay");
                                       Desktop().Drag(origin.x + 100, 100, origin.x + 400, 300);
                                   });
        }
        if (button == WelcomeDlg::kWindow) {
            return WhenScreenShows([this] { return OverlayShown(); },
                                   [this, foreign] {
                                       Desktop().MovePointer(foreign.x - 10, foreign.y - 10);
                                       Desktop().MovePointer(foreign.x, foreign.y);
                                       Shot("window-hover");
                                       Desktop().Click(foreign.x, foreign.y);
                                   });
        }
        // The full screen waits for its countdown, which needs no input: the
        // countdown is the one new window on the desktop (the dialog is hidden).
        const std::optional<XWindow> dialog = DialogClient();
        return WhenScreenShows(
            [this, dialog] {
                for (XWindow w : Desktop().ClientWindows()) {
                    if (!clientsBefore_.count(w) && w != dialog) return true;
                }
                return false;
            },
            [this] { Shot("fullscreen-countdown"); });
    }

    std::atomic<bool> captureMissing_{false};
};

TEST_F(WelcomeCaptureTest, EachCaptureButtonClickedWithThePointerRunsItsCapture) {
    // Another program's window to pick, on the primary monitor.
    const RootPoint origin = Desktop().PrimaryOrigin();
    const int foreignX = origin.x + 700, foreignY = 500;
    ASSERT_TRUE(Desktop().Spawn({ForeignWindowTool(), "Paper", "20A060", "400x300+" + std::to_string(foreignX) + "+" +
                                                                          std::to_string(foreignY)}));
    ASSERT_TRUE(WaitUntil([&] { return Desktop().Pixel(foreignX + 200, foreignY + 150) == 0x20A060u; }));
    for (XWindow w : Desktop().ClientWindows()) clientsBefore_.insert(w);

    struct Case {
        int button;
        const char* name;
        WelcomeDlg::Action mode;
        const char* logged;  // the delayed full screen logs nothing of its own
    };
    const Case cases[] = {
        {WelcomeDlg::kArea, "area", Screenshot::kActionArea, "Area screenshot taken"},
        {WelcomeDlg::kWindow, "window", Screenshot::kActionWindow, "Window screenshot taken"},
        {WelcomeDlg::kFullscreen, "fullscreen", Screenshot::kActionFullScreenDelayed, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log_->str("");
        captureMissing_ = false;
        std::thread driver;
        WelcomeDlg dialog(Screenshot::kActionChoose, false);
        const ModalScript::Step click = ClickOn(c.button);
        ModalScript script({Shown(), [&](HWND dialog) {
                                click(dialog);
                                // The click's handler runs the capture's own loop: its input
                                // comes from another thread, started once this one is done with
                                // the desktop's connection.
                                driver = Drive(c.button, RootPoint{foreignX + 200, foreignY + 150});
                                return true;
                            }});
        const INT_PTR code = dialog.DoModal(nullptr);
        if (driver.joinable()) driver.join();
        EXPECT_FALSE(script.TimedOut()) << script.Done() << " steps";
        EXPECT_FALSE(captureMissing_) << "the capture never showed";
        EXPECT_EQ(code, 1);
        EXPECT_EQ(dialog.GetMode(), c.mode);
        ASSERT_TRUE(dialog.GetResult());
        EXPECT_EQ(dialog.GetResult()->status, Screenshot::kCaptureSucceeded);
        std::vector<std::uint8_t> bytes;
        EXPECT_TRUE(dialog.GetImageBytes(bytes));
        EXPECT_FALSE(bytes.empty());
        if (*c.logged) {
            EXPECT_NE(Logged().find(c.logged), std::string::npos) << Logged();
        }
        const Screenshot::ImageInfo placed = dialog.GetImageInfo();
        if (c.button == WelcomeDlg::kArea) {
            EXPECT_EQ(placed.width, 300);
            EXPECT_EQ(placed.height, 200);
        }
        if (c.button == WelcomeDlg::kWindow) {
            EXPECT_GE(placed.width, 400);
            EXPECT_GE(placed.height, 300);
        }
        if (c.button == WelcomeDlg::kFullscreen) {
            EXPECT_EQ(placed.width, 2560);
            EXPECT_EQ(placed.height, 1024);
        }
        EXPECT_TRUE(PumpUntil([&] { return !DialogClient(); })) << "the dialog's window stayed on the desktop";
    }
}

}  // namespace
}  // namespace desktop
