// Screen capture on a real X server with two monitors: the overlay over
// both, an area dragged across them, a window picked with the mouse, and a
// window that another client kills while the capture runs.

#include "desktop/capture/capture_desktop_support.h"

#include "capture/capture_screenshot.h"

namespace desktop {
namespace {

using CaptureOnDesktopTest = CaptureDesktopTest;

TEST_F(CaptureOnDesktopTest, AnAreaDraggedAcrossBothMonitorsGivesThePixelsOfTheScreen) {
    ShowForeign("Left Paper", 0x3060C0, 700, 200);
    ShowForeign("Right Paper", 0xC08030, 1400, 350);
    ASSERT_TRUE(Desktop().WaitForStillScreen());
    const auto before = Shot("before");
    Picture screen;
    ASSERT_TRUE(screen.LoadFile(before));

    // From the left monitor (over the strip below it that no monitor shows)
    // onto the primary one.
    std::thread driver = WhenOverlayShows([this] {
        Shot("overlay");
        Desktop().Drag(900, 300, 1600, 900);
    });
    auto result = Screenshot::CaptureScreenshot(Screenshot::kActionArea, false);
    driver.join();
    ASSERT_FALSE(overlayMissing_) << "the overlay never covered both monitors";
    ASSERT_EQ(result->status, Screenshot::kCaptureSucceeded);
    EXPECT_EQ(result->imageInfo, (Screenshot::ImageInfo{-380, 300, 900, 300, 700, 600}));
    Picture picture;
    ASSERT_TRUE(picture.Load(result->imageBytes, TestName() + "-picture"));
    ASSERT_EQ(picture.Width(), 2560);
    ASSERT_EQ(picture.Height(), 1024);
    // Every pixel of the area that a monitor shows is the screen's; the
    // strip below the shorter monitor is the program's own fill.
    auto onMonitor = [](int x, int y) { return x >= 1280 || y < 768; };
    int different = 0;
    for (int y = 300; y < 900; ++y) {
        for (int x = 900; x < 1600; ++x) {
            if (onMonitor(x, y)) different += picture.At(x, y) != screen.At(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(different, 0) << "pixels of the dragged area differ from the screen";
    EXPECT_EQ(picture.At(1000, 850), picture.At(10, 1000)) << "the strip no monitor shows is filled alike";
    EXPECT_EQ(picture.At(1500, 450), 0xC08030u);
}

TEST_F(CaptureOnDesktopTest, AWindowPickedByHoveringAndClickingIsCaptured) {
    ShowForeign("Left Paper", 0x3060C0, 700, 200);
    ShowForeign("Right Paper", 0xC08030, 1400, 350);
    std::thread driver = WhenOverlayShows([this] {
        Desktop().MovePointer(1590, 490);
        Desktop().MovePointer(1600, 500);
        Shot("hover");
        Desktop().Click(1600, 500);
    });
    auto result = Screenshot::CaptureScreenshot(Screenshot::kActionWindow, false);
    driver.join();
    ASSERT_FALSE(overlayMissing_);
    ASSERT_EQ(result->status, Screenshot::kCaptureSucceeded);
    Picture picture;
    ASSERT_TRUE(picture.Load(result->imageBytes, TestName() + "-picture"));
    // The window with its frame; its client area is the colour.
    EXPECT_GE(picture.Width(), 400);
    EXPECT_GE(picture.Height(), 300);
    EXPECT_LT(picture.Width(), 440);
    EXPECT_EQ(picture.At(picture.Width() / 2, picture.Height() / 2), 0xC08030u);
    // Placed where the window is: the click lay inside it.
    const auto& placed = result->imageInfo;
    EXPECT_LE(placed.screenLeft, 320);
    EXPECT_GT(placed.screenLeft + placed.width, 320);
    EXPECT_LE(placed.screenTop, 500);
    EXPECT_GT(placed.screenTop + placed.height, 500);
}

TEST_F(CaptureOnDesktopTest, AWindowKilledDuringTheCaptureGivesAFailureNotACrash) {
    ShowForeign("Left Paper", 0x3060C0, 700, 200);
    constexpr std::uint32_t kDoomed = 0x20A060;
    ChildProcess* doomed = ShowForeign("Doomed", kDoomed, 1500, 300);
    std::atomic<bool> done{false}, hovered{false};
    std::thread driver = WhenOverlayShows([&] {
        // Hovered: the overlay shades the window it would take.
        Desktop().MovePointer(1690, 440);
        Desktop().MovePointer(1700, 450);
        hovered = WaitUntil([&] { return Desktop().Pixel(1700, 450) != kDoomed; });
        Shot("hovered");
        doomed->Stop();
        WaitUntil([&] { return !Desktop().FindClientByName("Doomed").has_value(); });
        // The window manager hands the focus on, which may end this overlay
        // and bring a new one: each action goes to an overlay that is in
        // place, until the capture is over.
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        while (!done && Clock::now() < deadline) {
            if (!WaitUntil([&] { return done || Desktop().OverrideRedirectShown(2560, 1024); })) continue;
            if (done) break;
            Desktop().Click(1700, 450);
            if (WaitUntil([&] { return done.load(); }, std::chrono::milliseconds(1500))) break;
            // A click on nothing leaves the overlay waiting: the user gives up.
            Shot("waiting");
            Desktop().TapKey(0xff1b);
            WaitUntil([&] { return done.load(); }, std::chrono::milliseconds(3000));
        }
    });
    auto result = Screenshot::CaptureScreenshot(Screenshot::kActionWindow, false);
    done = true;
    driver.join();
    ASSERT_FALSE(overlayMissing_);
    EXPECT_TRUE(hovered) << "the overlay never showed the doomed window hovered";
    // Nothing, or what is left where it stood: never a dead window's pixels.
    EXPECT_NE(result->status, Screenshot::kCaptureBusy);
    if (result->status != Screenshot::kCaptureSucceeded) {
        EXPECT_TRUE(result->imageBytes.empty());
        return;
    }
    Picture picture;
    ASSERT_TRUE(picture.Load(result->imageBytes, TestName() + "-picture"));
    EXPECT_EQ(picture.Count(0, 0, picture.Width(), picture.Height(), kDoomed), 0) << "a dead window's pixels";
}

TEST_F(CaptureOnDesktopTest, EscStillEndsACaptureWhoseFocusedWindowWasKilled) {
    ShowForeign("Left Paper", 0x3060C0, 700, 200);
    constexpr std::uint32_t kDoomed = 0x20A060;
    // The last one shown: it has the focus when it dies.
    ChildProcess* doomed = ShowForeign("Doomed", kDoomed, 1500, 300);
    std::atomic<bool> done{false}, hovered{false};
    std::thread driver = WhenOverlayShows([&] {
        Desktop().MovePointer(1690, 440);
        Desktop().MovePointer(1700, 450);
        hovered = WaitUntil([&] { return Desktop().Pixel(1700, 450) != kDoomed; });
        doomed->Stop();
        WaitUntil([&] { return !Desktop().FindClientByName("Doomed").has_value(); });
        Desktop().TapKey(0xff1b);
        WaitUntil([&] { return done.load(); }, std::chrono::seconds(5));
        if (!done) Shot("still-waiting");
    });
    auto result = Screenshot::CaptureScreenshot(Screenshot::kActionWindow, false);
    done = true;
    driver.join();
    ASSERT_FALSE(overlayMissing_);
    EXPECT_TRUE(hovered);
    EXPECT_EQ(result->status, Screenshot::kCaptureFailed);
    EXPECT_TRUE(result->imageBytes.empty());
}

}  // namespace
}  // namespace desktop
