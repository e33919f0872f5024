// The start dialog on a headless desktop: the buttons pressed with the
// pointer and the keyboard while its modal loop runs, the capture each
// one starts, and pictures of it at two densities.

#include "app/dialogs/welcome_dialog.h"

#include "capture/overlay_script.h"
#include "platform/win/input.h"
#include "platform/win/text.h"
#include "platform/win/timer.h"
#include "platform/wtl/dialog_manager.h"
#include "services/log.h"
#include "services/telemetry_store.h"
#include "support/headless_fixture.h"
#include "support/temp_home.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <unistd.h>

namespace {

using platform::MouseButton;
using DialogStep = std::function<void(HWND dialog)>;

// Steps played on a thread timer while the dialog's modal loop runs, one
// every 10 ms, each handed the dialog.
std::vector<DialogStep>& DialogSteps() {
    // A timer procedure is a plain function without a context argument, so the steps, the index
    // and the window live outside the fixture where it can reach them.
    static std::vector<DialogStep> steps;
    return steps;
}
std::size_t nextDialogStep = 0;
UINT_PTR dialogTimer = 0;
HWND playedDialog = nullptr;  // found while shown; a hidden one is no longer listed

// Plays at most one step per tick and does nothing while no dialog is found or once the steps have
// run out. The index moves on before the step is called, so a tick arriving inside a step that
// pumps messages plays the next step, not the same one again.
void PlayDialogStep(HWND, UINT, UINT_PTR, DWORD) {
    // The search is repeated each tick until a dialog turns up. The handle is then kept for as
    // long as the window exists, even while it is hidden.
    if (!IsWindow(playedDialog)) playedDialog = FindWindowW(WC_DIALOG, nullptr);
    if (!playedDialog || nextDialogStep >= DialogSteps().size()) return;
    DialogSteps()[nextDialogStep++](playedDialog);
}

class WelcomeDialogTest : public headless::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // Each test program takes its own capture lock (one per display).
        if (const char* display = std::getenv("DISPLAY")) savedDisplay_ = display;
        setenv("DISPLAY", ("pictrix-test-" + std::to_string(getpid())).c_str(), 1);
        backend_->SetMonitors({Monitor(96)});
        platform::ForeignWindowSpec spec;
        // Both points used for the window capture, (300, 300) and (310, 310), lie inside this
        // rectangle.
        spec.rect = RECT{100, 100, 700, 500};
        spec.title = L"Notes";
        spec.color = 0xFF3050A0;
        backend_->AddForeignWindow(spec);
        log_ = std::make_shared<std::ostringstream>();
        std::shared_ptr<std::ostream> stream = log_;
        SwapLogStream(stream);
        // After the swap, stream holds the previous log, which TearDown puts back.
        savedLog_ = stream;
    }
    void TearDown() override {
        SwapLogStream(savedLog_);
        overlay_script::Clear();
        if (dialogTimer) KillTimer(nullptr, dialogTimer);
        dialogTimer = 0;
        // The steps capture the fixture and locals of the test by reference, so none may be left
        // to run after the test.
        DialogSteps().clear();
        nextDialogStep = 0;
        // An empty optional means DISPLAY was not set at the start; it is then removed rather than
        // set to an empty text.
        if (savedDisplay_) {
            setenv("DISPLAY", savedDisplay_->c_str(), 1);
        } else {
            unsetenv("DISPLAY");
        }
        HeadlessTest::TearDown();
    }

    static platform::MonitorDescription Monitor(UINT dpi) {
        platform::MonitorDescription monitor;
        monitor.rect = RECT{0, 0, 1920, 1080};
        monitor.work = RECT{0, 0, 1920, 1040};
        monitor.dpi = dpi;
        monitor.primary = true;
        monitor.name = L"main";
        return monitor;
    }

    void Play(std::vector<DialogStep> steps) {
        DialogSteps() = std::move(steps);
        nextDialogStep = 0;
        // Forgets the dialog of an earlier round, so the next tick looks for the new one. A test
        // can thus play several dialogs in turn.
        playedDialog = nullptr;
        dialogTimer = SetTimer(nullptr, 0, 10, PlayDialogStep);
    }

    // A click in the middle of a control, through the desktop's pointer.
    DialogStep ClickOn(int control) {
        return [this, control](HWND dialog) {
            // The position is read when the step runs, because the dialog does not exist yet when
            // the step is built.
            RECT rect{};
            GetWindowRect(GetDlgItem(dialog, control), &rect);
            backend_->Click(POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
        };
    }
    // The button's own notification, as a keyboard press of it gives.
    static DialogStep Press(int control) {
        return [control](HWND dialog) {
            // Posted, so the step is over before the dialog starts the capture. The control's
            // handle goes along as it does in a real button notification.
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(control, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, control)));
        };
    }
    DialogStep Key(UINT key) {
        // The dialog is ignored: the key enters through the desktop's keyboard and is not
        // addressed to a window.
        return [this, key](HWND) { backend_->TapKey(key); };
    }

    std::string Logged() const { return log_->str(); }

    std::map<std::string, int> CountedEvents() {
        const std::wstring path = GetTelemetryStorePath(kUsageEventStoreName);
        std::map<std::string, int> counts;
        // Items are held by pointer under their event id; only the count is copied out.
        for (const auto& [id, item] : LoadTelemetryChunk(path).items) counts[id] = item->value;
        return counts;
    }

    // As a member, the temporary home exists before SetUp runs and until TearDown is done.
    testing_support::TempHome home_;
    std::shared_ptr<std::ostringstream> log_;
    std::shared_ptr<std::ostream> savedLog_;
    std::optional<std::string> savedDisplay_;
};

TEST_F(WelcomeDialogTest, ACaptureModeRunsAtOnceWithTheDialogNeverShown) {
    bool everShown = false;
    // If no dialog window is ever found, the step never runs and everShown stays false, which is
    // the outcome wanted here.
    Play({[&](HWND dialog) { everShown = IsWindowVisible(dialog); }});
    WelcomeDlg dialog(Screenshot::kActionFullScreen, false);
    EXPECT_EQ(dialog.DoModal(nullptr), 1);
    EXPECT_FALSE(everShown);
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(dialog.GetImageBytes(bytes));
    EXPECT_FALSE(bytes.empty());
    EXPECT_NE(Logged().find("Full screenshot taken"), std::string::npos);
}

TEST_F(WelcomeDialogTest, OpenFileAsAModeOrAButtonEndsWithoutACapture) {
    // No steps are needed, since with this mode the dialog does not wait for a choice.
    WelcomeDlg asked(Screenshot::kActionOpenFile, false);
    EXPECT_EQ(asked.DoModal(nullptr), 1);
    EXPECT_FALSE(asked.GetResult());

    Play({ClickOn(WelcomeDlg::kOpenFile)});
    WelcomeDlg chosen(Screenshot::kActionChoose, true);
    EXPECT_EQ(chosen.DoModal(nullptr), 1);
    // The mode starts as kActionChoose and is replaced by the button's own. DoModal still answers
    // 1, so a caller has to look at the mode and the empty result to see that nothing was
    // captured.
    EXPECT_EQ(chosen.GetMode(), Screenshot::kActionOpenFile);
    EXPECT_FALSE(chosen.GetResult());
    EXPECT_NE(Logged().find("Selecting file to open"), std::string::npos);
}

TEST_F(WelcomeDialogTest, EscapeAndTheCloseBoxCancel) {
    for (bool closeBox : {false, true}) {
        Play({closeBox ? DialogStep([](HWND dialog) { PostMessageW(dialog, WM_CLOSE, 0, 0); }) : Key(VK_ESCAPE)});
        WelcomeDlg dialog(Screenshot::kActionChoose, false);
        // A dialog dismissed by the user answers 2 and has no result object at all, unlike a
        // capture cancelled later in the overlay.
        EXPECT_EQ(dialog.DoModal(nullptr), 2) << closeBox;
        EXPECT_FALSE(dialog.GetResult());
    }
    EXPECT_NE(Logged().find("User canceled"), std::string::npos);
}


TEST_F(WelcomeDialogTest, EachCaptureButtonRunsItsModeAndCountsItsEvents) {
    const std::string home = home_.Root().string();
    // Tests whether the store's path begins with this test's home. If the paths were settled
    // earlier, the store lies elsewhere and the exact counts below could not be relied on.
    if (platform::WideToUtf8(GetTelemetryStorePath(kUsageEventStoreName)).rfind(home, 0) != 0) {
        GTEST_SKIP() << "application paths were fixed earlier in this process";
    }
    // Area: a dragged rectangle. Window: the window under a click.
    // Fullscreen: the countdown runs out on the clock.
    overlay_script::Play({[this](HWND) { backend_->MovePointer({150, 130}); },
                          [this](HWND) { backend_->PressButton(MouseButton::Left); },
                          [this](HWND) { backend_->MovePointer({450, 330}); },
                          [this](HWND) { backend_->ReleaseButton(MouseButton::Left); }});
    Play({Press(WelcomeDlg::kArea)});
    WelcomeDlg area(Screenshot::kActionChoose, true);
    EXPECT_EQ(area.DoModal(nullptr), 1);
    EXPECT_EQ(area.GetMode(), Screenshot::kActionArea);
    EXPECT_NE(Logged().find("Area screenshot taken"), std::string::npos);

    // The pointer moves twice within the foreign window before it clicks there, so the overlay
    // sees it over that window first.
    overlay_script::Play({[this](HWND) { backend_->MovePointer({300, 300}); },
                          [this](HWND) { backend_->MovePointer({310, 310}); },
                          [this](HWND) { backend_->Click({310, 310}); }});
    Play({Press(WelcomeDlg::kWindow)});
    WelcomeDlg window(Screenshot::kActionChoose, true);
    EXPECT_EQ(window.DoModal(nullptr), 1);
    EXPECT_EQ(window.GetMode(), Screenshot::kActionWindow);
    EXPECT_NE(Logged().find("Window screenshot taken"), std::string::npos);
    EXPECT_TRUE(window.GetCapturedWindow());

    // The fullscreen capture needs no pointer input, so the steps of the window capture are
    // dropped.
    overlay_script::Clear();
    Play({Press(WelcomeDlg::kFullscreen)});
    WelcomeDlg full(Screenshot::kActionChoose, true);
    EXPECT_EQ(full.DoModal(nullptr), 1);
    // This button selects the delayed mode, not the kActionFullScreen of the first test. The log
    // has been gathering since SetUp, so the next check covers all three captures.
    EXPECT_EQ(full.GetMode(), Screenshot::kActionFullScreenDelayed);
    EXPECT_EQ(Logged().find("Full screenshot taken"), std::string::npos);  // the delayed mode logs nothing

    const std::map<std::string, int> counted = CountedEvents();
    EXPECT_EQ(counted.at("26527"), 1);
    EXPECT_EQ(counted.at("26528"), 1);
    EXPECT_EQ(counted.at("26526"), 1);
    // The three runs together add up to 3 for this id, while the other three ids are counted once
    // each.
    EXPECT_EQ(counted.at("26500"), 3);
}

TEST_F(WelcomeDialogTest, ACancelledCaptureEndsTheDialogWithTwo) {
    // Escape goes to the overlay, after the button has already started the area capture.
    overlay_script::Play({[this](HWND) { backend_->TapKey(VK_ESCAPE); }});
    Play({ClickOn(WelcomeDlg::kArea)});
    WelcomeDlg dialog(Screenshot::kActionChoose, false);
    EXPECT_EQ(dialog.DoModal(nullptr), 2);
    // The capture had begun, so a result object exists, but it yields no image and an empty window
    // list.
    ASSERT_TRUE(dialog.GetResult());
    std::vector<std::uint8_t> bytes;
    EXPECT_FALSE(dialog.GetImageBytes(bytes));
    EXPECT_EQ(dialog.GetWindowList(), "");
}

// The dialog as a person sees it, at 96 and 192 dpi.
TEST_F(WelcomeDialogTest, PicturesOfTheDialogAtTwoDensities) {
    const std::filesystem::path folder = std::filesystem::path(PICTRIX_TEST_OUTPUT_DIR) / "dialogs";
    std::filesystem::create_directories(folder);
    for (UINT dpi : {96u, 192u}) {
        backend_->SetMonitors({Monitor(dpi)});
        RECT shown{};
        Play({[&](HWND dialog) {
                  GetWindowRect(dialog, &shown);
                  cairo_surface_t* pixels = backend_->GrabScreen(shown);
                  // A failed assertion leaves only this lambda; the Escape step still follows on a
                  // later tick and ends the dialog.
                  ASSERT_TRUE(pixels);
                  const std::string name = "welcome_" + std::to_string(dpi) + ".png";
                  cairo_surface_write_to_png(pixels, (folder / name).c_str());
                  cairo_surface_destroy(pixels);
              },
              Key(VK_ESCAPE)});
        WelcomeDlg dialog(Screenshot::kActionChoose, false);
        EXPECT_EQ(dialog.DoModal(nullptr), 2);
        // shown stays all zero if the first step never ran, so the check catches that as well.
        EXPECT_GT(shown.right - shown.left, 400) << dpi;
    }
}

}  // namespace
