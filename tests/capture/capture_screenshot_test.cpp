/*
 * Runs CaptureScreenshot against a simulated desktop and checks the status, decoded PNG, placement
 * and window list it returns. The fixture sets up the monitors and one foreign window, Notes, 600
 * x 400 pixels at (100, 100), and gives the process a DISPLAY name of its own. CaptureScreenshot
 * returns the finished result, so mouse and key input has to be queued with overlay_script::Play
 * before the call. Loops over cases clear the script or pump messages between rounds to keep the
 * rounds apart.
 */
#include "capture/capture_screenshot.h"

#include "capture/window_list_text.h"
#include "overlay_script.h"
#include "platform/imaging/png_decoder.h"
#include "platform/win/clipboard.h"
#include "platform/win/error.h"
#include "platform/win/gdi.h"
#include "platform/win/handle.h"
#include "platform/win/synch.h"
#include "platform/win/window.h"
#include "support/headless_fixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using platform::MonitorDescription;
using platform::MouseButton;
using Screenshot::CaptureScreenshot;
using Step = std::function<void(HWND)>;

// virtualScreen is written by hand as the union of the monitor rectangles, so the expected picture
// size does not come from the code under test. Keep the two in step when a layout changes.
struct Layout {
    const char* name;
    std::vector<MonitorDescription> monitors;
    RECT virtualScreen;
};

// SetUp picks entry 1, and several tests expect its size, 3200 x 1280, as literals, so the order
// and numbers matter beyond the loop over layouts.
const std::vector<Layout>& Layouts() {
    static const std::vector<Layout> layouts = {
        {"one monitor", {{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 96, true, L"main"}}, {0, 0, 1920, 1080}},
        {"taller monitor on the left",
         {{{-1280, -200, 0, 824}, {-1280, -200, 0, 784}, 96, false, L"left"},
          {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 96, true, L"main"}},
         {-1280, -200, 1920, 1080}},
        {"monitor above, mixed sizes",
         {{{0, 0, 1600, 900}, {0, 0, 1600, 860}, 96, true, L"main"},
          {{200, -768, 1224, 0}, {200, -768, 1224, 0}, 96, false, L"above"}},
         {0, -768, 1600, 900}},
    };
    return layouts;
}

class CaptureScreenshotTest : public headless::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // The capture lock is shared by every process of the user on one
        // display; test programs running side by side each get a display
        // of their own.
        if (const char* display = std::getenv("DISPLAY")) savedDisplay_ = display;
        // The mutex test asks for CaptureMutexName() after this point, so it sees the same display
        // name as the capture it blocks.
        setenv("DISPLAY", ("pictrix-test-" + std::to_string(getpid())).c_str(), 1);
        UseLayout(Layouts()[1]);
    }
    void TearDown() override {
        // Queued steps hold a pointer to this fixture, so they are dropped before the base class
        // tears down.
        overlay_script::Clear();
        if (savedDisplay_) {
            setenv("DISPLAY", savedDisplay_->c_str(), 1);
        } else {
            // DISPLAY did not exist before the test; an empty value would still count as set.
            unsetenv("DISPLAY");
        }
        HeadlessTest::TearDown();
    }
    std::optional<std::string> savedDisplay_;
    // Can be called repeatedly: the windows of the previous call are removed first, so ProxyOf
    // cannot find a stale Notes. The id in notes is replaced as well, so a copy taken earlier is
    // out of date.
    void UseLayout(const Layout& layout) {
        backend_->SetMonitors(layout.monitors);
        for (auto id : added_) backend_->RemoveForeignWindow(id);
        added_.clear();
        platform::ForeignWindowSpec spec;
        spec.rect = RECT{100, 100, 700, 500};
        spec.title = L"Notes";
        spec.color = 0xFF3050A0;
        notes = backend_->AddForeignWindow(spec);
        added_.push_back(notes);
    }
    // Finds the HWND that stands for a foreign window by comparing titles from the top of the
    // z-order down. The first match wins, so titles must differ within a test and fit in 63
    // characters. Returns null when nothing matches.
    HWND ProxyOf(platform::NativeWindowId id) {
        for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
            wchar_t title[64] = {};
            GetWindowTextW(w, title, 64);
            if (std::wstring(title) == backend_->ForeignWindow(id)->title) return w;
        }
        return nullptr;
    }
    // These helpers only build steps; the input happens when the script runs them.
    Step MoveTo(POINT p) { return [this, p](HWND) { backend_->MovePointer(p); }; }
    Step Press() { return [this](HWND) { backend_->PressButton(MouseButton::Left); }; }
    Step Release() { return [this](HWND) { backend_->ReleaseButton(MouseButton::Left); }; }
    Step Tap(UINT key) { return [this, key](HWND) { backend_->TapKey(key); }; }

    // ASSERT macros cannot be used in a function that returns a value. A failed decode is recorded
    // and gives an empty image, so the caller's size checks fail instead of an empty optional
    // being dereferenced.
    static platform::DecodedImage Decode(const std::vector<std::uint8_t>& png) {
        auto image = platform::DecodePng(png);
        EXPECT_TRUE(image);
        return image ? std::move(*image) : platform::DecodedImage{};
    }

    platform::NativeWindowId notes = 0;
    std::vector<platform::NativeWindowId> added_;
};

TEST_F(CaptureScreenshotTest, AnAreaOnEveryLayoutGivesTheWholeScreenAndWhereTheAreaLay) {
    for (const Layout& layout : Layouts()) {
        UseLayout(layout);
        const RECT v = layout.virtualScreen;
        overlay_script::Play({MoveTo({150, 130}), Press(), MoveTo({450, 330}), Release()});
        auto result = CaptureScreenshot(Screenshot::kActionArea, false);
        ASSERT_EQ(result->status, Screenshot::kCaptureSucceeded) << layout.name;
        auto image = Decode(result->imageBytes);
        EXPECT_EQ(image.Width(), v.right - v.left) << layout.name;
        EXPECT_EQ(image.Height(), v.bottom - v.top) << layout.name;
        // The area's corner on the screen, the same corner inside the picture, then the size. With
        // a virtual screen starting at (-1280, -200) the corner in the picture is 150 + 1280 =
        // 1430 and 130 + 200 = 330.
        const Screenshot::ImageInfo expected{150, 130, 150 - v.left, 130 - v.top, 300, 200};
        EXPECT_EQ(result->imageInfo, expected) << layout.name;
        EXPECT_EQ(result->capturedWindow, ProxyOf(notes)) << layout.name;
        EXPECT_FALSE(result->fullScreenAppVisible);
        // The window's rectangle, relative to the picture.
        const auto windows = Screenshot::ParseWindowList(result->windowList);
        // In that layout Notes moves from (100, 100) on the screen to (1380, 300) in the picture.
        const Screenshot::ScreenRectangle notesRect(100 - v.left, 100 - v.top, 600, 400);
        EXPECT_NE(std::find(windows.begin(), windows.end(), notesRect), windows.end())
            << layout.name << ": " << result->windowList;
        overlay_script::Clear();
        Pump();
    }
}

TEST_F(CaptureScreenshotTest, AWindowChosenWithTheMouseIsCapturedAlone) {
    // Press and release at one point inside Notes select the window here; in area mode such a
    // click fails.
    overlay_script::Play({MoveTo({300, 300}), MoveTo({310, 310}), Press(), Release()});
    auto result = CaptureScreenshot(Screenshot::kActionWindow, false);
    ASSERT_EQ(result->status, Screenshot::kCaptureSucceeded);
    EXPECT_EQ(result->capturedWindow, ProxyOf(notes));
    auto image = Decode(result->imageBytes);
    EXPECT_EQ(image.Width(), 600);
    EXPECT_EQ(image.Height(), 400);
    EXPECT_EQ(result->imageInfo, (Screenshot::ImageInfo{100, 100, 0, 0, 600, 400}));
    // Relative to the window's corner, which is the picture's.
    const auto windows = Screenshot::ParseWindowList(result->windowList);
    EXPECT_NE(std::find(windows.begin(), windows.end(), Screenshot::ScreenRectangle(0, 0, 600, 400)), windows.end())
        << result->windowList;
}

TEST_F(CaptureScreenshotTest, AllMonitorsAtOnceOrAfterTheCountdown) {
    for (int mode : {Screenshot::kActionFullScreen, Screenshot::kActionFullScreenDelayed}) {
        const auto start = clock_.clock.NowMilliseconds();
        auto result = CaptureScreenshot(mode, false);
        ASSERT_EQ(result->status, Screenshot::kCaptureSucceeded) << mode;
        auto image = Decode(result->imageBytes);
        EXPECT_EQ(image.Width(), 3200);
        EXPECT_EQ(image.Height(), 1280);
        // The first pair is zero although this layout starts at (-1280, -200): a full-screen
        // capture does not report the virtual screen's origin there.
        EXPECT_EQ(result->imageInfo, (Screenshot::ImageInfo{0, 0, 0, 0, 3200, 1280}));
        EXPECT_FALSE(result->windowList.empty());
        const auto waited = clock_.clock.NowMilliseconds() - start;
        if (mode == Screenshot::kActionFullScreenDelayed) {
            EXPECT_GE(waited, 5000u);
        } else {
            EXPECT_LT(waited, 100u);
        }
        Pump();
    }
}

TEST_F(CaptureScreenshotTest, EscOnTheCountdownCancels) {
    // The empty first step uses up one turn of the script, so Esc (key code 27) comes on the
    // second.
    overlay_script::Play({[](HWND) {}, [this](HWND) { backend_->TapKey(27); }});
    auto result = CaptureScreenshot(Screenshot::kActionFullScreenDelayed, false);
    EXPECT_EQ(result->status, Screenshot::kCaptureFailed);
    EXPECT_TRUE(result->imageBytes.empty());
}

// Mixes modes that take no picture with selections the user abandons; both must leave the image
// and the window list empty.
TEST_F(CaptureScreenshotTest, FailuresAndModesWithoutACaptureAreStatusTwo) {
    struct Case {
        const char* name;
        int mode;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"start dialog", Screenshot::kActionChoose, {}},
        {"open file", Screenshot::kActionOpenFile, {}},
        {"unknown", 42, {}},
        {"Esc", Screenshot::kActionArea, {Tap(27)}},
        {"click without a drag", Screenshot::kActionArea, {MoveTo({200, 200}), Press(), Release()}},
    };
    for (const Case& c : cases) {
        overlay_script::Play(c.steps);
        auto result = CaptureScreenshot(c.mode, false);
        EXPECT_EQ(result->status, Screenshot::kCaptureFailed) << c.name;
        EXPECT_TRUE(result->imageBytes.empty()) << c.name;
        EXPECT_TRUE(result->windowList.empty()) << c.name;
        overlay_script::Clear();
        Pump();
    }
}

TEST_F(CaptureScreenshotTest, WithoutAMonitorNothingIsCaptured) {
    // Replaces the layout from SetUp. No steps are queued, so area mode has to give up without
    // waiting for a selection.
    backend_->SetMonitors({});
    for (int mode : {Screenshot::kActionArea, Screenshot::kActionFullScreen, Screenshot::kActionActiveWindow}) {
        auto result = CaptureScreenshot(mode, false);
        EXPECT_EQ(result->status, Screenshot::kCaptureFailed) << mode;
        EXPECT_TRUE(result->imageBytes.empty()) << mode;
    }
}

TEST_F(CaptureScreenshotTest, ASecondCaptureWhileOneRunsIsBusy) {
    // TRUE makes the test own the mutex from its creation, as a capture in progress would.
    HANDLE held = CreateMutexW(nullptr, TRUE, Screenshot::CaptureMutexName().c_str());
    ASSERT_NE(held, nullptr);
    auto result = CaptureScreenshot(Screenshot::kActionFullScreen, false);
    EXPECT_EQ(result->status, Screenshot::kCaptureBusy);
    EXPECT_TRUE(result->imageBytes.empty());
    ReleaseMutex(held);
    CloseHandle(held);
    // With the mutex released and its handle closed the same call succeeds, so a busy result
    // leaves nothing behind that blocks later captures.
    EXPECT_EQ(CaptureScreenshot(Screenshot::kActionFullScreen, false)->status, Screenshot::kCaptureSucceeded);
}

TEST_F(CaptureScreenshotTest, TheActiveWindowOrTheWholeScreen) {
    // No foreground window: the whole screen.
    auto whole = CaptureScreenshot(Screenshot::kActionActiveWindow, false);
    ASSERT_EQ(whole->status, Screenshot::kCaptureSucceeded);
    EXPECT_EQ(whole->imageInfo.width, 3200);

    // With Notes in the foreground both modes must return it alone, not fall back to the 3200
    // pixel wide screen as above.
    backend_->ActivateForeign(notes);
    for (int mode : {Screenshot::kActionActiveWindow, Screenshot::kActionActiveWindowFromScreen}) {
        auto result = CaptureScreenshot(mode, false);
        ASSERT_EQ(result->status, Screenshot::kCaptureSucceeded) << mode;
        EXPECT_EQ(result->capturedWindow, ProxyOf(notes));
        auto image = Decode(result->imageBytes);
        EXPECT_EQ(image.Width(), 600) << mode;
        EXPECT_EQ(image.Height(), 400) << mode;
        Pump();
    }
}

TEST_F(CaptureScreenshotTest, AnAreaCopiedToTheClipboardIsTheAreaAlone) {
    overlay_script::Play({MoveTo({150, 130}), Press(), MoveTo({450, 330}), Release()});
    // The clipboard gets the cropped 300 x 200 area, whereas imageBytes in the layout test holds
    // the whole screen.
    auto result = CaptureScreenshot(Screenshot::kActionArea, true);
    ASSERT_EQ(result->status, Screenshot::kCaptureSucceeded);
    ASSERT_TRUE(OpenClipboard(nullptr));
    // The clipboard keeps ownership of this handle, so the test does not delete it and reads it
    // before closing the clipboard.
    auto bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    ASSERT_NE(bitmap, nullptr);
    BITMAP info;
    ASSERT_NE(GetObjectW(bitmap, sizeof(info), &info), 0);
    EXPECT_EQ(info.bmWidth, 300);
    EXPECT_EQ(info.bmHeight, 200);
    CloseClipboard();
}

}  // namespace
