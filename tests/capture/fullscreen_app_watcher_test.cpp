/*
 * Checks how full-screen apps and the launcher are detected, and how the switch back to the
 * desktop behaves. MetroModeChangeNotifier asks an IAppVisibility service for the current state
 * and, once advised, posts a message to its target window when something appears. The tests put a
 * scripted service behind platform::SetAppVisibilityFactory, set its answers and call its sink
 * directly to play the system's part. The factory is global, so it has to be set before the code
 * under test runs and is removed after each test.
 */
#include "capture/desktop_switch.h"
#include "capture/fullscreen_app_watcher.h"

#include "platform/win/message.h"
#include "platform/win/monitor.h"
#include "platform/win/window.h"
#include "platform/win/window_node.h"
#include "support/headless_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

using Screenshot::MetroModeChangeNotifier;

// A service whose answers the test sets, remembering its sink.
class ScriptedAppVisibility final : public IAppVisibility {
public:
    HRESULT GetAppVisibilityOnMonitor(HMONITOR monitor, MONITOR_APP_VISIBILITY* mode) override {
        ++monitorQueries;
        // Returns before writing mode, so a caller that ignored the result would read whatever was
        // there before.
        if (failMonitorQueries) return E_FAIL;
        *mode = visibleOn.count(monitor) ? MAV_APP_VISIBLE : MAV_NO_APP_VISIBLE;
        return S_OK;
    }
    HRESULT IsLauncherVisible(BOOL* visible) override {
        *visible = launcher;
        return S_OK;
    }
    HRESULT Advise(IAppVisibilityEvents* s, DWORD* cookie) override {
        sink = s;
        ++advises;
        *cookie = 7;
        return S_OK;
    }
    HRESULT Unadvise(DWORD cookie) override {
        // Only the cookie handed out by Advise clears the sink; with a wrong one the sink stays
        // and the release test fails.
        if (cookie == 7) sink = nullptr;
        ++unadvises;
        return S_OK;
    }

    std::set<HMONITOR> visibleOn;
    BOOL launcher = FALSE;
    bool failMonitorQueries = false;
    IAppVisibilityEvents* sink = nullptr;
    int advises = 0;
    int unadvises = 0;
    int monitorQueries = 0;
};

class FullScreenAppWatcherTest : public headless::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        backend_->SetMonitors({{{-1280, 0, 0, 1024}, {-1280, 0, 0, 984}, 96, false, L"left"},
                               {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 96, true, L"main"}});
    }
    void TearDown() override {
        // The factory's lambda holds a pointer to this fixture, so it must not outlive the test.
        platform::SetAppVisibilityFactory(nullptr);
        HeadlessTest::TearDown();
    }
    void UseScripted() {
        // Hands out the same shared object each time, so a test can still inspect it after the
        // notifier is gone.
        platform::SetAppVisibilityFactory([this] { return service; });
    }
    // Takes the counted messages out of the queue, so a second call counts only what was posted
    // since. The filter leaves other messages in place.
    int CountPosted(HWND window, UINT message) {
        int count = 0;
        MSG msg;
        while (PeekMessageW(&msg, window, message, message, PM_REMOVE)) ++count;
        return count;
    }

    std::shared_ptr<ScriptedAppVisibility> service = std::make_shared<ScriptedAppVisibility>();
};

// Uses the default service without a script: it exists and accepts Advise, but reports nothing
// visible.
TEST_F(FullScreenAppWatcherTest, TheDesktopNeverReportsAFullScreenApp) {
    EXPECT_TRUE(Screenshot::IsWindows8OrLater());
    auto notifier = MetroModeChangeNotifier::Create();
    EXPECT_TRUE(notifier->HasService());
    EXPECT_FALSE(notifier->IsImmersiveUiVisible());
    notifier->Advise();
    EXPECT_TRUE(notifier->IsAdvised());
    notifier->Unadvise();
    EXPECT_FALSE(notifier->IsAdvised());
}

TEST_F(FullScreenAppWatcherTest, AnyMonitorWithAnAppOrTheLauncherCounts) {
    UseScripted();
    auto notifier = MetroModeChangeNotifier::Create();
    EXPECT_FALSE(notifier->IsImmersiveUiVisible());

    // The point lies on the left monitor, which is not the primary one, so asking the primary
    // monitor alone would miss the app.
    service->visibleOn.insert(MonitorFromPoint(POINT{-10, 10}, MONITOR_DEFAULTTONULL));
    EXPECT_TRUE(notifier->IsImmersiveUiVisible());

    service->visibleOn.clear();
    service->launcher = TRUE;
    EXPECT_TRUE(notifier->IsImmersiveUiVisible());

    // A failing monitor query counts as not visible there; the launcher still answers.
    service->failMonitorQueries = true;
    EXPECT_TRUE(notifier->IsImmersiveUiVisible());
    service->launcher = FALSE;
    EXPECT_FALSE(notifier->IsImmersiveUiVisible());
}

TEST_F(FullScreenAppWatcherTest, WithoutAServiceNothingIsVisible) {
    // A factory that returns null stands for a system without the service; Advise then has no
    // effect and queries answer false.
    platform::SetAppVisibilityFactory([] { return std::shared_ptr<IAppVisibility>(); });
    auto notifier = MetroModeChangeNotifier::Create();
    EXPECT_FALSE(notifier->HasService());
    notifier->Advise();
    EXPECT_FALSE(notifier->IsAdvised());
    EXPECT_FALSE(notifier->IsImmersiveUiVisible());
}

TEST_F(FullScreenAppWatcherTest, AppearingAppsArePostedToTheTargetOnly) {
    UseScripted();
    HWND target = MakeWindow(WS_POPUP);
    auto notifier = MetroModeChangeNotifier::Create();
    notifier->SetTarget(target);
    notifier->Advise();
    // A second registration would overwrite the cookie of the first and deliver notifications
    // twice.
    notifier->Advise();  // advised once only
    ASSERT_EQ(service->advises, 1);
    ASSERT_NE(service->sink, nullptr);

    // An app going away and the launcher closing are changes too, but only an appearance is worth
    // a message.
    service->sink->AppVisibilityOnMonitorChanged(nullptr, MAV_APP_VISIBLE, MAV_NO_APP_VISIBLE);
    service->sink->LauncherVisibilityChange(FALSE);
    EXPECT_EQ(CountPosted(target, Screenshot::kFullScreenAppVisibleMessage), 0);

    service->sink->AppVisibilityOnMonitorChanged(nullptr, MAV_NO_APP_VISIBLE, MAV_APP_VISIBLE);
    service->sink->LauncherVisibilityChange(TRUE);
    EXPECT_EQ(CountPosted(target, Screenshot::kFullScreenAppVisibleMessage), 2);

    // A target that is gone gets nothing and nothing breaks.
    DestroyWindow(target);
    service->sink->LauncherVisibilityChange(TRUE);
}

TEST_F(FullScreenAppWatcherTest, ReleasingTheNotifierUnadvisesIt) {
    UseScripted();
    {
        auto notifier = MetroModeChangeNotifier::Create();
        notifier->Advise();
        ASSERT_NE(service->sink, nullptr);
    }
    // Leaving the scope must withdraw the sink, since the service lives on and would otherwise
    // call a destroyed notifier.
    EXPECT_EQ(service->sink, nullptr);
    EXPECT_EQ(service->unadvises, 1);
}

TEST_F(FullScreenAppWatcherTest, TheDesktopSwitchShowsNothingWithoutAFullScreenApp) {
    // Counted relative to the start, because the process may already own other top-level windows.
    const auto before = platform::OwnTopLevelWindows().size();
    Screenshot::SwitchFromMetroToDesktop();
    EXPECT_EQ(platform::OwnTopLevelWindows().size(), before);
}

TEST_F(FullScreenAppWatcherTest, TheDesktopSwitchLeavesNoWindowBehind) {
    UseScripted();
    service->launcher = TRUE;
    const auto before = platform::OwnTopLevelWindows().size();
    Screenshot::SwitchFromMetroToDesktop();
    // The switch works through a temporary window that is still there when the call returns; it
    // goes away once messages are pumped.
    EXPECT_EQ(platform::OwnTopLevelWindows().size(), before + 1);
    Pump();
    EXPECT_EQ(platform::OwnTopLevelWindows().size(), before);
}

}  // namespace
