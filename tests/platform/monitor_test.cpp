/*
 * Checks monitor geometry and density on a fixed layout: a 1920 by 1080 primary at 96 dpi and a
 * 1280 by 1024 monitor at 144 dpi with negative coordinates. The tests query metrics, enumerate
 * and look up monitors, and place windows on the left one to see which monitor's values apply to
 * them.
 */
#include "support/headless_fixture.h"

#include "platform/win/monitor.h"
#include "platform/win/system_metrics.h"

using headless::HeadlessTest;
using platform::MonitorDescription;

namespace {

class MonitorTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // A secondary monitor left of and above the primary one, at 144 dpi.
        backend_->SetMonitors({MonitorDescription{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, 96, true, L"MAIN"},
                               MonitorDescription{RECT{-1280, -200, 0, 824}, RECT{-1280, -200, 0, 800}, 144, false, L"LEFT"}});
    }
};

TEST_F(MonitorTest, VirtualScreenSpansAllMonitorsFromTheirNegativeOrigin) {
    struct Case {
        int index;
        int value;
    };
    // The virtual screen is the bounding box of both monitors: from -1280 to 1920 is 3200 wide,
    // and from -200 to 1080 is 1280 high. SM_CXSCREEN and SM_CYSCREEN describe the primary alone.
    const std::vector<Case> cases = {{SM_XVIRTUALSCREEN, -1280}, {SM_YVIRTUALSCREEN, -200}, {SM_CXVIRTUALSCREEN, 3200},
                                     {SM_CYVIRTUALSCREEN, 1280}, {SM_CXSCREEN, 1920},       {SM_CYSCREEN, 1080},
                                     {SM_CMONITORS, 2},          {SM_CXDOUBLECLK, 4},       {SM_CXSMICON, 16}};
    for (const auto& c : cases) EXPECT_EQ(GetSystemMetrics(c.index), c.value) << "index " << c.index;
}

TEST_F(MonitorTest, EnumerationAndLookupsGiveRectanglesWorkAreasAndDensities) {
    std::vector<RECT> rects;
    EnumDisplayMonitors(nullptr, nullptr,
                        [](HMONITOR, HDC, LPRECT r, LPARAM p) -> BOOL {
                            reinterpret_cast<std::vector<RECT>*>(p)->push_back(*r);
                            return TRUE;
                        },
                        reinterpret_cast<LPARAM>(&rects));
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[1].left, -1280);

    HMONITOR left = MonitorFromPoint(POINT{-10, 10}, MONITOR_DEFAULTTONULL);
    ASSERT_TRUE(left);
    MONITORINFOEXW info;
    ASSERT_TRUE(GetMonitorInfoW(left, &info));
    EXPECT_EQ(info.rcWork.bottom, 800);
    EXPECT_EQ(info.dwFlags, 0u);
    EXPECT_STREQ(info.szDevice, L"LEFT");
    UINT x = 0, y = 0;
    EXPECT_EQ(GetDpiForMonitor(left, MDT_EFFECTIVE_DPI, &x, &y), S_OK);
    EXPECT_EQ(x, 144u);

    EXPECT_EQ(MonitorFromPoint(POINT{-100, 900}, MONITOR_DEFAULTTONULL), nullptr) << "below the left monitor";
    // The nearest monitor wins by distance: the point is 76 pixels below the left one, which ends
    // at 824, but 100 pixels left of the primary.
    EXPECT_EQ(MonitorFromPoint(POINT{-100, 900}, MONITOR_DEFAULTTONEAREST), left);
    HMONITOR primary = MonitorFromPoint(POINT{-100, 900}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO primaryInfo;
    ASSERT_TRUE(GetMonitorInfoW(primary, &primaryInfo));
    EXPECT_EQ(primaryInfo.dwFlags, MONITORINFOF_PRIMARY);
    // 500 of the 600 columns lie on the left monitor, and the larger overlap decides.
    const RECT mostlyLeft{-500, 0, 100, 100};
    EXPECT_EQ(MonitorFromRect(&mostlyLeft, MONITOR_DEFAULTTONULL), left);
    EXPECT_FALSE(GetMonitorInfoW(reinterpret_cast<HMONITOR>(0x5), &primaryInfo));
}

TEST_F(MonitorTest, WindowsKnowTheirMonitorAndDensity) {
    HWND w = MakeWindow(WS_POPUP, nullptr, RECT{-1000, 100, -600, 400});
    EXPECT_EQ(GetDpiForWindow(w), 144u);
    EXPECT_EQ(MonitorFromWindow(w, MONITOR_DEFAULTTONULL), MonitorFromPoint(POINT{-800, 200}, MONITOR_DEFAULTTONULL));
    const DPI_AWARENESS_CONTEXT previous = SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    EXPECT_TRUE(previous);
    // Setting a context returns the one it replaces, so this call both checks the first one and
    // puts the thread back as it was.
    EXPECT_EQ(SetThreadDpiAwarenessContext(previous), DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
}

TEST_F(MonitorTest, MaximisingUsesTheWorkAreaOfTheWindowsMonitor) {
    HWND w = MakeWindow(WS_OVERLAPPEDWINDOW, nullptr, RECT{-1000, 100, -600, 400});
    ShowWindow(w, SW_MAXIMIZE);
    RECT r;
    GetWindowRect(w, &r);
    // The window fills the work area down to 800, not the full height to 824. The earlier
    // rectangle is kept as rcNormalPosition, and SW_RESTORE goes back to it.
    EXPECT_EQ(r.left, -1280);
    EXPECT_EQ(r.bottom, 800);
    WINDOWPLACEMENT placement;
    GetWindowPlacement(w, &placement);
    EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
    EXPECT_EQ(placement.rcNormalPosition.left, -1000);
    ShowWindow(w, SW_RESTORE);
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, -1000);
    EXPECT_FALSE(IsZoomed(w));
}

}  // namespace
