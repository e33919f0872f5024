/*
 * Checks the helpers that change the desktop for the length of a capture and undo it when they go
 * out of scope. Each test opens an inner block, looks at the desktop while the helper lives, and
 * looks again after the block to see that it was restored.
 */
#include "capture/screenshot_background.h"
#include "capture/window_guards.h"
#include "platform/win/clock.h"
#include "support/headless_fixture.h"

#include <gtest/gtest.h>

namespace Screenshot {
namespace {

using WindowGuardsTest = headless::HeadlessTest;

TEST_F(WindowGuardsTest, AHiddenWindowComesBackOnlyWhenItWasVisible) {
    const HWND shown = MakeWindow(WS_POPUP | WS_VISIBLE);
    const HWND hidden = MakeWindow(WS_POPUP);
    {
        HiddenWindowGuard guardShown(shown);
        HiddenWindowGuard guardHidden(hidden);
        // A null window is accepted, so callers needn't test for one before they create a guard.
        HiddenWindowGuard guardNone(nullptr);
        EXPECT_FALSE(IsWindowVisible(shown));
        EXPECT_FALSE(IsWindowVisible(hidden));
    }
    EXPECT_TRUE(IsWindowVisible(shown));
    EXPECT_FALSE(IsWindowVisible(hidden));
}

TEST_F(WindowGuardsTest, TheForegroundLockIsReleased) {
    {
        ForegroundLockGuard lock;
        EXPECT_TRUE(lock.IsLocked());
    }
    // Released: another lock can be taken.
    ForegroundLockGuard again;
    EXPECT_TRUE(again.IsLocked());
}

TEST_F(WindowGuardsTest, TheBackdropIsStackedDirectlyBelowItsWindowAndGoesAway) {
    platform::ForeignWindowSpec spec;
    spec.rect = RECT{100, 100, 300, 300};
    spec.color = 0xFF336699;
        spec.title = L"target";
    const auto foreign = backend_->AddForeignWindow(spec);
    // The backend returns its own kind of id, while the backdrop wants an HWND, so the window is
    // looked up by its title.
    const HWND window = FindWindowW(nullptr, L"target");
    ASSERT_TRUE(window);
    {
        ScreenshotBackground backdrop;
        // The backdrop reaches 32 pixels past the target on each side: 100 - 32 = 68 and 300 + 32
        // = 332. Point (70, 70) is therefore in the margin and (150, 150) on the target.
        ASSERT_TRUE(backdrop.Create(RECT{68, 68, 332, 332}, false));
        EXPECT_TRUE(backdrop.ShowBelow(window));
        backdrop.FadeIn(250);
        backdrop.SetColour(RGB(255, 255, 255));
        EXPECT_EQ(backend_->ScreenPixel(POINT{70, 70}), 0xFFFFFFFFu);
        EXPECT_EQ(backend_->ScreenPixel(POINT{150, 150}), 0xFF336699u);
        const std::uint64_t before = GetTickCount64();
        backdrop.AnimateStripes(32, 250, 1000, 250);
        // The three phases add up to 250 + 1000 + 250 = 1500 milliseconds.
        EXPECT_GE(GetTickCount64() - before, 1500u);  // on the virtual clock
        EXPECT_EQ(backdrop.Colour(), RGB(0, 0, 0));
        backdrop.SetColour(RGB(0, 0, 0));
        EXPECT_EQ(backend_->ScreenPixel(POINT{70, 70}), 0xFF000000u);
        const auto stack = backend_->ScreenWindows();
        ASSERT_GE(stack.size(), 2u);
        EXPECT_EQ(stack[0].id, foreign);
        EXPECT_TRUE(stack[1].own);
    }
    for (const auto& w : backend_->ScreenWindows()) EXPECT_FALSE(w.own && w.visible);
    // Both points now show bare desktop, so equal colours mean the backdrop has left no trace.
    EXPECT_EQ(backend_->ScreenPixel(POINT{70, 70}), backend_->ScreenPixel(POINT{20, 20}));
}

}  // namespace
}  // namespace Screenshot
