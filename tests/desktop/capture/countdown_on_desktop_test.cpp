// The delayed full-screen capture on a real X server: the countdown panel
// is an ordinary window that the window manager keeps above the others,
// clicks on it reach the window below, Esc ends it, and the picture taken
// when the time is up shows the screen without it.

#include "desktop/capture/capture_desktop_support.h"

#include "capture/capture_screenshot.h"

#include <X11/keysym.h>

#include <chrono>

namespace desktop {
namespace {

constexpr wchar_t kText[] = L"The screenshot will be captured in several seconds";
constexpr std::uint32_t kBelow = 0x2050A0;
constexpr std::uint32_t kBelowFlipped = kBelow ^ 0xFFFFFF;

class CountdownOnDesktopTest : public CaptureDesktopTest {
protected:
    // Another program's window under the middle of the primary monitor,
    // where the panel comes.
    void ShowWindowBelow() {
        const RootPoint origin = Desktop().PrimaryOrigin();
        below_ = RootRect{origin.x + 20, origin.y + 512 - 200, 1240, 400};
        ShowForeign("Below", kBelow, below_.x, below_.y, below_.width, below_.height, true);
    }
    // Waits for the panel: once made, and then shown on the screen as a
    // window of its own. False when it never showed.
    bool WaitForPanel() {
        if (!WaitUntil([] { return CaptureWindowsMade() >= 1; })) return false;
        panel_ = RootOf(LastCaptureWindowRect());
        return WaitUntil([&] { return !PanelWindows().empty(); });
    }
    std::vector<XTopLevel> PanelWindows() { return TopLevelsAt(panel_, Desktop().CurrentOptions().gdkScale); }
    RootPoint PanelCentre() const { return RootPoint{panel_.x + panel_.width / 2, panel_.y + panel_.height / 2}; }
    // The window below shows at every corner of the panel, just inside its
    // rectangle: the rounded corners are transparent, with or without a
    // compositor to blend them.
    bool CornersShowTheWindowBelow() {
        const int right = panel_.x + panel_.width - 2, bottom = panel_.y + panel_.height - 2;
        for (const RootPoint corner : {RootPoint{panel_.x + 1, panel_.y + 1}, RootPoint{right, panel_.y + 1},
                                       RootPoint{panel_.x + 1, bottom}, RootPoint{right, bottom}}) {
            if (Desktop().Pixel(corner.x, corner.y) != kBelow) return false;
        }
        return true;
    }

    RootRect below_;
    RootRect panel_;
};

TEST_F(CountdownOnDesktopTest, TheScreenIsTakenWhenTheTimeIsUpWithoutThePanel) {
    ShowWindowBelow();
    constexpr DWORD kDelay = 2000;
    std::atomic<bool> panelShown{false}, managedAbove{false}, cornersClear{false};
    std::thread driver([&] {
        if (!WaitForPanel()) return;
        panelShown = true;
        for (const XTopLevel& w : PanelWindows()) {
            managedAbove = managedAbove || (w.managed && w.keptAbove && !w.overrideRedirect);
        }
        const RootPoint centre = PanelCentre();
        if (!WaitUntil([&] { return Desktop().Pixel(centre.x, centre.y) != kBelow; })) return;
        cornersClear = WaitUntil([&] { return CornersShowTheWindowBelow(); }, std::chrono::seconds(1));
        Shot("countdown");
    });
    std::vector<std::uint8_t> png;
    Screenshot::CapturePlacement info;
    std::string windowList;
    const auto started = std::chrono::steady_clock::now();
    const int job = Screenshot::CaptureFullScreen(png, info, windowList, kDelay, kText, false);
    const auto took = std::chrono::steady_clock::now() - started;
    driver.join();
    ASSERT_TRUE(panelShown) << "the countdown never showed";
    EXPECT_TRUE(managedAbove) << "the panel is not a managed window kept above";
    EXPECT_TRUE(cornersClear) << "the panel's rounded corners cover the window below";
    ASSERT_EQ(job, 0);
    EXPECT_GE(took, std::chrono::milliseconds(kDelay));
    Picture picture;
    ASSERT_TRUE(picture.Load(png, TestName() + "-picture"));
    EXPECT_EQ(picture.Width(), Desktop().CurrentOptions().screenWidth);
    EXPECT_EQ(picture.Height(), Desktop().CurrentOptions().screenHeight);
    // Where the panel was, the picture shows the window below, whole.
    const int below = picture.Count(panel_.x, panel_.y, panel_.x + panel_.width, panel_.y + panel_.height, kBelow);
    EXPECT_EQ(below, panel_.width * panel_.height);
}

TEST_F(CountdownOnDesktopTest, ClicksPassThePanelToTheWindowBelowAndEscEndsItWithoutAPicture) {
    ShowWindowBelow();
    // Long enough that only Esc can end it within the test's deadline.
    constexpr DWORD kDelay = 60000;
    std::atomic<bool> panelShown{false}, clickedThrough{false}, keptAbove{false};
    std::thread driver([&] {
        panelShown = WaitForPanel();
        const RootPoint centre = PanelCentre();
        if (panelShown && WaitUntil([&] { return Desktop().Pixel(centre.x, centre.y) != kBelow; })) {
            // Onto the panel: the window below gets the click (and is raised
            // by the window manager for it), the panel stays on top. Seen
            // beside the panel, which covers the window's middle.
            // The panel's frame may be shaped for input a little after it
            // shows, so a click that met the panel is tried again; each try
            // waits long enough that a late click can't flip the window back.
            const RootPoint beside{below_.x + 20, below_.y + below_.height - 20};
            for (int attempt = 0; attempt < 3 && !clickedThrough; ++attempt) {
                Desktop().Click(centre.x, centre.y);
                clickedThrough = WaitUntil([&] { return Desktop().Pixel(beside.x, beside.y) == kBelowFlipped; },
                                           std::chrono::seconds(8));
            }
            const auto atCentre = Desktop().Pixel(centre.x, centre.y);
            keptAbove = !PanelWindows().empty() && atCentre != kBelowFlipped && atCentre != kBelow;
            Shot("clicked-through");
        }
        Desktop().TapKey(XK_Escape);
    });
    std::vector<std::uint8_t> png;
    Screenshot::CapturePlacement info;
    std::string windowList;
    const int job = Screenshot::CaptureFullScreen(png, info, windowList, kDelay, kText, false);
    driver.join();
    ASSERT_TRUE(panelShown);
    EXPECT_TRUE(clickedThrough) << "a click on the panel did not reach the window below";
    EXPECT_TRUE(keptAbove) << "the panel went below the window raised by the click";
    EXPECT_EQ(job, 2);
    EXPECT_TRUE(png.empty());
    EXPECT_TRUE(WaitUntil([&] { return PanelWindows().empty(); }));
}

}  // namespace
}  // namespace desktop
