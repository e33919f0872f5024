/*
 * Runs monitor listing, whole-screen grabs, cropping and single-window grabs against a simulated
 * desktop. A ScreenGrabber writes into the Picture it was constructed with, so the tests call the
 * grabber and then read pixels from that picture. After GrabVirtualScreen, picture coordinates
 * count from the grabber's origin: with the left monitor starting at -1280, screen x 150 is column
 * 1430. CropTo cuts from what the picture already holds, so a grab has to come first.
 */
#include "capture/screen_grabber.h"

#include "capture_desktop.h"

#include <gtest/gtest.h>

namespace Screenshot {
namespace {

// Drops the top byte, so that comparisons don't depend on the alpha a 24-bit picture reports.
std::uint32_t Rgb(std::uint32_t pixel) { return pixel & 0xFFFFFF; }

using ScreenGrabberTest = CaptureDesktopTest;

TEST_F(ScreenGrabberTest, MonitorsAreListedAndJoined) {
    TwoMonitors();
    const MonitorList monitors = GetMonitorRects();
    ASSERT_EQ(monitors.size(), 2u);
    const RECT all = GetUnionRect(monitors);
    EXPECT_EQ(all.left, -1280);
    EXPECT_EQ(all.right, 1920);
    EXPECT_EQ(all.bottom, 1080);
    // Without monitors the union is the all-zero rectangle.
    const RECT none = GetUnionRect({});
    EXPECT_TRUE(none.left == 0 && none.top == 0 && none.right == 0 && none.bottom == 0);
    RECT found;
    ASSERT_TRUE(FindMonitorContaining(monitors, POINT{-1, 500}, found));
    EXPECT_EQ(found.left, -1280);
    // Lying in the union is not enough: (-1, 1030) is inside it but below the left monitor, which
    // ends at 1024. In the next check x = 1920 is the primary monitor's right edge, which is
    // exclusive.
    EXPECT_FALSE(FindMonitorContaining(monitors, POINT{-1, 1030}, found));
    EXPECT_FALSE(FindMonitorContaining(monitors, POINT{1920, 0}, found));
}

TEST_F(ScreenGrabberTest, TheVirtualScreenStartsAtTheLeftMonitor) {
    TwoMonitors();
    AddWindow(RECT{100, 100, 300, 200}, 0xFFC03020);
    Picture picture;
    ScreenGrabber grabber(picture);
    ASSERT_TRUE(grabber.GrabVirtualScreen());
    EXPECT_EQ(grabber.OriginX(), -1280);
    EXPECT_EQ(grabber.OriginY(), 0);
    // 1920 - (-1280) = 3200 columns; the height is that of the taller monitor.
    ASSERT_EQ(picture.GetWidth(), 3200);
    ASSERT_EQ(picture.GetHeight(), 1080);
    EXPECT_EQ(Rgb(picture.GetPixel(0, 0)), Rgb(kDesktopColour));
    EXPECT_EQ(Rgb(picture.GetPixel(1280 + 150, 150)), 0xC03020u);
    // Screen x 99 is the last column before the window's left edge at 100, so an origin wrong by
    // one pixel shows here.
    EXPECT_EQ(Rgb(picture.GetPixel(1280 + 99, 150)), Rgb(kDesktopColour));
    // Below the shorter monitor no monitor shows anything: white.
    EXPECT_EQ(Rgb(picture.GetPixel(10, 1050)), 0xFFFFFFu);
    EXPECT_EQ(Rgb(picture.GetPixel(1290, 1050)), Rgb(kDesktopColour));
    EXPECT_FALSE(picture.HasAlpha());
}

TEST_F(ScreenGrabberTest, NoMonitorIsAFailure) {
    backend_->SetMonitors({});
    Picture picture;
    ASSERT_TRUE(picture.Create(2, 2, 24));
    ScreenGrabber grabber(picture);
    EXPECT_FALSE(grabber.GrabVirtualScreen());
    EXPECT_EQ(picture.GetWidth(), 2);  // left as it was
    // GrabWindowRect returns 0 for success and 1 for failure, the reverse of the bool that the
    // other grab methods give.
    EXPECT_EQ(grabber.GrabWindowRect(GetDesktopWindow()), 1);
}

TEST_F(ScreenGrabberTest, AnAreaAcrossBothMonitorsAndTheBandBelowOne) {
    TwoMonitors();
    // The window crosses the seam at x = 0 and reaches down to 1070, so its lower part is cut off
    // at 1024 on the left monitor but shown on the primary.
    AddWindow(RECT{-300, 900, 200, 1070}, 0xFF5060A0);
    Picture picture;
    ScreenGrabber grabber(picture);
    ASSERT_TRUE(grabber.GrabVirtualScreen());
    // Screen (-400, 1000) to (400, 1080): left monitor, its white band below
    // 1024, the window on both monitors, the primary monitor.
    ASSERT_TRUE(grabber.CropTo(-400 - grabber.OriginX(), 1000, 800, 80));
    EXPECT_EQ(Rgb(picture.GetPixel(0, 10)), Rgb(kDesktopColour));    // (-400, 1010)
    EXPECT_EQ(Rgb(picture.GetPixel(0, 50)), 0xFFFFFFu);              // (-400, 1050): no monitor
    EXPECT_EQ(Rgb(picture.GetPixel(150, 10)), 0x5060A0u);            // (-250, 1010)
    EXPECT_EQ(Rgb(picture.GetPixel(150, 50)), 0xFFFFFFu);            // the window is not shown off the monitor
    EXPECT_EQ(Rgb(picture.GetPixel(450, 50)), 0x5060A0u);            // (50, 1050) on the primary
    EXPECT_EQ(Rgb(picture.GetPixel(700, 79)), Rgb(kDesktopColour));  // (300, 1079)
}

TEST_F(ScreenGrabberTest, CropToCutsAndPadsWithBlack) {
    TwoMonitors();
    Picture picture;
    ScreenGrabber grabber(picture);
    ASSERT_TRUE(grabber.GrabVirtualScreen());
    // The picture is 3200 x 1080, so only the first 10 columns and 10 rows of this 20 x 20 area
    // exist. (5, 5) is still desktop, while (15, 15) is padding.
    ASSERT_TRUE(grabber.CropTo(3190, 1070, 20, 20));
    EXPECT_EQ(picture.GetWidth(), 20);
    EXPECT_EQ(picture.GetBPP(), 24);
    EXPECT_EQ(Rgb(picture.GetPixel(5, 5)), Rgb(kDesktopColour));
    EXPECT_EQ(Rgb(picture.GetPixel(15, 15)), 0u);
    // A width of zero is refused and the picture keeps its 20 columns.
    EXPECT_FALSE(grabber.CropTo(0, 0, 0, 10));
    EXPECT_EQ(picture.GetWidth(), 20);
}

TEST_F(ScreenGrabberTest, GrabWindowRectByShowState) {
    TwoMonitors();
    const MonitorList monitors = GetMonitorRects();
    struct Case {
        const char* name;
        RECT frame;
        bool maximized, minimized;
        int result;
        RECT expected;  // on the screen
    };
    // The expected rectangle is the frame cut to what can be seen: the window partly off the
    // screen keeps 1920 - 1800 = 120 columns and 1080 - 900 = 180 rows. For failures it is not
    // read.
    const std::vector<Case> cases{
        {"normal, by its frame", {-200, 50, 200, 350}, false, false, 0, {-200, 50, 200, 350}},
        {"maximised, by the work area", {0, 0, 1920, 1080}, true, false, 0, {0, 0, 1920, 1040}},
        {"minimised", {100, 100, 200, 200}, false, true, 1, {}},
        {"partly off the screen", {1800, 900, 2100, 1200}, false, false, 0, {1800, 900, 1920, 1080}},
        {"wholly off the screen", {4000, 100, 4200, 300}, false, false, 1, {}},
    };
    int index = 0;
    for (const auto& c : cases) {
        platform::ForeignWindowSpec spec;
        spec.frameBounds = c.frame;
        spec.rect = c.frame;
        spec.maximized = c.maximized;
        spec.minimized = c.minimized;
        spec.title = L"case " + std::to_wstring(index++);
        spec.color = 0xFF10A010;
        const HWND window = AddWindow(spec);
        ASSERT_TRUE(window) << c.name;
        Picture picture;
        // With the monitor list handed over, a window can be grabbed without a GrabVirtualScreen
        // call before it.
        ScreenGrabber grabber(picture, monitors);
        EXPECT_EQ(grabber.GrabWindowRect(window), c.result) << c.name;
        if (c.result == 0) {
            EXPECT_EQ(picture.GetWidth(), c.expected.right - c.expected.left) << c.name;
            EXPECT_EQ(picture.GetHeight(), c.expected.bottom - c.expected.top) << c.name;
            EXPECT_EQ(Rgb(picture.GetPixel(1, 1)), 0x10A010u) << c.name;
        } else {
            EXPECT_TRUE(picture.IsNull()) << c.name;
        }
        // Takes this case's window away, so that it can't cover the next one.
        backend_->RemoveForeignWindow(lastForeign);
    }
}

}  // namespace
}  // namespace Screenshot
