/*
 * Tests the countdown panel, first its pure timing functions, then the live window on a simulated
 * desktop and clock. The panel fades in over 450 ms, after which a pie shrinks until the delay is
 * over. It ends with 1 when time runs out, 2 on Esc and 0 when the window is destroyed some other
 * way. Tests that do not use RunModal advance the clock themselves and then call Pump so that the
 * window can react.
 */
#include "capture/countdown_dialog.h"

#include "platform/win/clock.h"
#include "platform/win/window.h"
#include "platform/win/window_node.h"
#include "support/headless_fixture.h"

#include <gtest/gtest.h>

namespace {

using Screenshot::CountdownDialog;

class CountdownDialogTest : public headless::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // The primary monitor is listed second and the other one has a negative origin, so
        // centring on the first monitor or on the whole desktop would be noticed.
        backend_->SetMonitors({{{-1280, -200, 0, 824}, {-1280, -200, 0, 784}, 96, false, L"left"},
                               {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 96, true, L"main"}});
    }
    std::uint32_t PixelAt(HWND window, int x, int y) {
        return backend_->PresentedPixel(NativeOf(window), x, y);
    }
};

TEST(CountdownDialogMath, FadesInThenShrinksThePieToNothing) {
    struct Case {
        DWORD elapsed;
        DWORD delay;
        int alpha;
        double fraction;
    };
    // Alpha is elapsed * 255 / 450, rounded down and capped: 225 gives 127. The fraction is the
    // time left over the time after the fade: (5000 - 2725) / (5000 - 450) = 2275 / 4550 = 0.5. It
    // stays 1.0 during the fade and 0.0 once the delay is reached.
    const Case cases[] = {
        {0, 5000, 0, 1.0},      {225, 5000, 127, 1.0}, {449, 5000, 254, 1.0}, {450, 5000, 255, 1.0},
        {2725, 5000, 255, 0.5}, {5000, 5000, 255, 0.0}, {6000, 5000, 255, 0.0},
        // A delay of exactly 450 has no shrinking phase and no division by zero.
        {450, 450, 255, 0.0},   {460, 450, 255, 0.0},  {100, 450, 56, 1.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CountdownDialog::PanelAlpha(c.elapsed), c.alpha) << c.elapsed;
        EXPECT_DOUBLE_EQ(CountdownDialog::PieFraction(c.elapsed, c.delay), c.fraction) << c.elapsed << "/" << c.delay;
    }
}

// A delay below 450 would end before the panel is fully visible, so 450 is the minimum; longer
// delays are kept as given.
TEST_F(CountdownDialogTest, ShortDelaysAreRaisedToTheFadeIn) {
    EXPECT_EQ(CountdownDialog(0, L"x").Delay(), 450u);
    EXPECT_EQ(CountdownDialog(100, L"x").Delay(), 450u);
    EXPECT_EQ(CountdownDialog(5000, L"x").Delay(), 5000u);
}

TEST_F(CountdownDialogTest, RunsOutOnTheClockAndIsGoneWithinATick) {
    CountdownDialog countdown(5000, L"The screenshot will be captured in several seconds");
    const std::uint64_t start = clock_.clock.NowMilliseconds();
    EXPECT_EQ(countdown.RunModal(), 1);
    const std::uint64_t took = clock_.clock.NowMilliseconds() - start;
    // The end is noticed on a timer tick, so the run lasts a little over the delay, by 20 ms at
    // most.
    EXPECT_GT(took, 5000u);
    EXPECT_LE(took, 5020u);
    EXPECT_FALSE(countdown.Exists());
    // The keyboard grab must end with the countdown, or other programs would stay without keys.
    EXPECT_FALSE(backend_->KeyboardGrabbed());
}

// Here the time left for shrinking is 450 - 450 = 0, so the dialog has to finish without a pie
// phase.
TEST_F(CountdownDialogTest, ADelayOfExactlyTheFadeInRunsOut) {
    CountdownDialog countdown(450, L"Soon");
    EXPECT_EQ(countdown.RunModal(), 1);
}

TEST_F(CountdownDialogTest, ThePanelIsCentredOnThePrimaryMonitorAndLetsClicksThrough) {
    CountdownDialog countdown(5000, L"The screenshot will be captured in several seconds");
    ASSERT_TRUE(countdown.CreateAndShow());
    HWND window = countdown.Window();
    const RECT r = countdown.HudRect();
    EXPECT_NEAR((r.left + r.right) / 2, 960, 1);
    // 540 is the middle of the full monitor height of 1080; the work area, 1040 high, would give
    // 520.
    EXPECT_NEAR((r.top + r.bottom) / 2, 540, 1);
    EXPECT_GT(r.right - r.left, 54);
    RECT placed;
    ASSERT_TRUE(GetWindowRect(window, &placed));
    EXPECT_TRUE(EqualRect(&placed, &r));
    EXPECT_TRUE(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TRANSPARENT);
    auto state = backend_->WindowState(NativeOf(window));
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->visible);
    EXPECT_TRUE(state->spec.noActivate);
    EXPECT_EQ(state->opacity, 0);  // the fade starts invisible

    // Half-way through: opaque, the pie's top half-right still yellow, the panel grey.
    clock_.clock.Advance(2725);
    Pump();
    state = backend_->WindowState(NativeOf(window));
    EXPECT_EQ(state->opacity, 255);
    const int h = r.bottom - r.top;
    EXPECT_EQ(PixelAt(window, 14 + 13, h / 2 - 5), 0xFFFFD622u);  // right half of the pie
    EXPECT_EQ(PixelAt(window, 14 + 5, h / 2 + 5) >> 24, 0xC5u);  // lower left: the pie is gone there
    EXPECT_EQ(PixelAt(window, 0, 0) >> 24, 0u);                   // outside the rounded corner
}

TEST_F(CountdownDialogTest, EscCancelsAndIsSwallowed) {
    CountdownDialog countdown(5000, L"Wait");
    ASSERT_TRUE(countdown.CreateAndShow());
    clock_.clock.Advance(1000);
    Pump();
    EXPECT_TRUE(backend_->KeyboardGrabbed());
    // Cleared after the window is up, so an entry found later can only come from the key tapped
    // next.
    backend_->ClearForwardedInputLog();
    backend_->TapKey(27);
    Pump();
    EXPECT_EQ(countdown.Result(), 2);
    EXPECT_FALSE(countdown.Exists());
    EXPECT_TRUE(backend_->ForwardedInputLog().empty());
    EXPECT_FALSE(backend_->KeyboardGrabbed());
}

TEST_F(CountdownDialogTest, OtherKeysReachTheProgramBelow) {
    CountdownDialog countdown(5000, L"Wait");
    ASSERT_TRUE(countdown.CreateAndShow());
    backend_->ClearForwardedInputLog();
    // The keyboard is grabbed during the countdown, so a key that is not Esc has to be passed on
    // explicitly and must not end it.
    backend_->TapKey('A', L"a");
    Pump();
    EXPECT_TRUE(countdown.Exists());
    EXPECT_FALSE(backend_->ForwardedInputLog().empty());
}

TEST_F(CountdownDialogTest, ClosedAnotherWayTheResultStaysZero) {
    CountdownDialog countdown(5000, L"Wait");
    ASSERT_TRUE(countdown.CreateAndShow());
    // Zero tells the caller that the countdown neither ran out nor was cancelled by Esc.
    DestroyWindow(countdown.Window());
    EXPECT_EQ(countdown.Result(), 0);
}

TEST_F(CountdownDialogTest, ADisplayChangeRecentresThePanel) {
    CountdownDialog countdown(5000, L"Wait");
    ASSERT_TRUE(countdown.CreateAndShow());
    backend_->ChangeDisplays({{{0, 0, 1280, 720}, {0, 0, 1280, 700}, 96, true, L"small"}});
    // SendMessageW returns after the window has handled the change, so no Pump is needed. The
    // centre moves from 960 to 1280 / 2 = 640.
    SendMessageW(countdown.Window(), WM_DISPLAYCHANGE, 32, MAKELPARAM(1280, 720));
    EXPECT_NEAR((countdown.HudRect().left + countdown.HudRect().right) / 2, 640, 1);
}

}  // namespace
