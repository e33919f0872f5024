/*
 * Grabs single windows from a headless desktop and checks the picture, its placement on the screen
 * and the condition in which the desktop is left. GrabWindow returns 0 on success and fills both
 * the picture and the placement; on failure it returns 1 and leaves both as they were. The virtual
 * clock lets the fades and stripes pass without real waiting.
 */
#include "capture/screen_grabber.h"

#include "capture_desktop.h"
#include "platform/win/clock.h"

#include <gtest/gtest.h>

namespace Screenshot {
namespace {

// Lists the ids of the visible windows in stacking order, so that comparing two snapshots reveals
// a moved, lost or leftover window. Hidden ones are skipped and don't count as a difference.
std::vector<platform::NativeWindowId> Stacking(platform::HeadlessBackend& backend) {
    std::vector<platform::NativeWindowId> order;
    for (const auto& window : backend.ScreenWindows()) {
        if (window.visible) order.push_back(window.id);
    }
    return order;
}

using WindowIsolationTest = CaptureDesktopTest;

TEST_F(WindowIsolationTest, TheWindowAloneTrimmedToItsFrame) {
    TwoMonitors();
    // This window surrounds the target completely, so its grey would show up in the picture if the
    // target were not isolated or the trim were too wide.
    AddWindow(RECT{-600, 50, 700, 800}, 0xFF303030, L"behind");
    const HWND window = AddWindow(RECT{-100, 100, 300, 400}, 0xFFC08040, L"target");
    ASSERT_TRUE(window);
    const auto before = Stacking(*backend_);
    Picture picture;
    ImageInfo placement;
    ScreenGrabber grabber(picture, GetMonitorRects());
    const std::uint64_t start = GetTickCount64();
    ASSERT_EQ(grabber.GrabWindow(window, picture, placement), 0);
    // Fades and stripes ran their course on the virtual clock.
    EXPECT_GE(GetTickCount64() - start, 2000u);
    EXPECT_EQ(placement, (ImageInfo{-100, 100, 0, 0, 400, 300}));
    ASSERT_EQ(picture.GetWidth(), 400);
    ASSERT_EQ(picture.GetHeight(), 300);
    // The opposite corners already have the window's colour, which means no margin is left on any
    // side.
    EXPECT_EQ(picture.GetPixel(0, 0) & 0xFFFFFF, 0xC08040u);
    EXPECT_EQ(picture.GetPixel(399, 299) & 0xFFFFFF, 0xC08040u);
    // The origin is the left edge of the whole virtual screen, not that of the grabbed window at
    // -100.
    EXPECT_EQ(grabber.OriginX(), -1280);
    // Nothing of ours is left and no other window moved in the stacking.
    EXPECT_EQ(Stacking(*backend_), before);
    EXPECT_TRUE(backend_->OwnWindows().empty() || !backend_->WindowState(backend_->OwnWindows().front())->visible);
}

TEST_F(WindowIsolationTest, AMaximisedWindowIsGrabbedAtItsWorkAreaWithoutMargin) {
    TwoMonitors();
    platform::ForeignWindowSpec spec;
    spec.rect = RECT{-8, -8, 1928, 1088};
    spec.frameBounds = RECT{0, 0, 1920, 1080};
    spec.maximized = true;
    spec.color = 0xFF405060;
    spec.title = L"maximised";
    const HWND window = AddWindow(spec);
    Picture picture;
    ImageInfo placement;
    ScreenGrabber grabber(picture);
    ASSERT_EQ(grabber.GrabWindow(window, picture, placement), 0);
    // The frame is 1080 high but the result is 1040, the height of the work area.
    EXPECT_EQ(placement, (ImageInfo{0, 0, 0, 0, 1920, 1040}));
}

TEST_F(WindowIsolationTest, TranslucentPixelsAreKeptOpaqueOnesDecideTheTrim) {
    TwoMonitors();
    // A half-transparent strip (as a shadow would be) right of an opaque
    // window, above the backdrop.
    const HWND window = AddWindow(RECT{100, 100, 300, 400}, 0xFF20C020, L"target");
    platform::ForeignWindowSpec shadow;
    shadow.rect = shadow.frameBounds = RECT{300, 100, 310, 400};
    shadow.color = 0x80000000;
    shadow.title = L"shadow";
    AddWindow(shadow);
    Picture picture;
    ImageInfo placement;
    ScreenGrabber grabber(picture);
    ASSERT_EQ(grabber.GrabWindow(window, picture, placement), 0);
    EXPECT_EQ(placement.screenLeft, 100);
    EXPECT_EQ(placement.width, 210);  // the shadow is part of the picture
    // Picture x 205 is screen x 305, inside the strip from 300 to 310. Half-transparent black over
    // white gives about 127, halfway between the two limits.
    const std::uint32_t shade = picture.GetPixel(205, 10) & 0xFF;
    EXPECT_GT(shade, 0x40u);  // over white, darkened by half
    EXPECT_LT(shade, 0xC0u);
}

TEST_F(WindowIsolationTest, WindowsThatCannotBeShownAreFailures) {
    TwoMonitors();
    platform::ForeignWindowSpec spec;
    spec.rect = spec.frameBounds = RECT{100, 100, 300, 300};
    spec.minimized = true;
    spec.title = L"minimised";
    const HWND minimized = AddWindow(spec);
    // The same description is reused, so the flag has to be cleared; otherwise the second window
    // would fail for being minimised and not for lying beyond x 1920.
    spec.minimized = false;
    spec.rect = spec.frameBounds = RECT{5000, 100, 5300, 300};
    spec.title = L"off the screen";
    const HWND offScreen = AddWindow(spec);
    Picture picture;
    // Distinct values in every field make any write by a failed grab visible in the comparison
    // below.
    ImageInfo placement{1, 2, 3, 4, 5, 6};
    ScreenGrabber grabber(picture);
    EXPECT_EQ(grabber.GrabWindow(minimized, picture, placement), 1);
    EXPECT_EQ(grabber.GrabWindow(offScreen, picture, placement), 1);
    EXPECT_EQ(grabber.GrabWindow(reinterpret_cast<HWND>(0x7777), picture, placement), 1);
    EXPECT_TRUE(picture.IsNull());
    EXPECT_EQ(placement, (ImageInfo{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(backend_->ForeignWindow(lastForeign).has_value());
}

}  // namespace
}  // namespace Screenshot
