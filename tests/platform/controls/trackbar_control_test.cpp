/*
 * Checks the slider control through its messages, simulated mouse and keys, and the WM_HSCROLL
 * messages its parent records. SetUp leaves the slider at position 8 of 0 to 16 with an empty
 * record, and each test starts from there. User input has to move the position and also report it,
 * closing with TB_ENDTRACK, while changes made by the program move it silently. Input takes effect
 * at the next pump, and repeated paging also needs the clock advanced.
 */
#include "controls_fixture.h"

#include "platform/controls/trackbar_control.h"
#include "platform/wtl/dialog_manager.h"

using controls_test::ControlsTest;

namespace {

// The zoom slider's shape: 17 steps in 112 x 24 pixels.
class TrackbarControlTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        parent_ = MakeParent();
        slider_ = MakeControl(TRACKBAR_CLASSW, nullptr, TBS_NOTICKS | WS_TABSTOP, RECT{20, 20, 132, 44}, parent_, 1009);
        SendMessageW(slider_, TBM_SETRANGE, TRUE, MAKELPARAM(0, 16));
        SendMessageW(slider_, TBM_SETPOS, TRUE, 8);
        // Drops whatever the setup caused, so the exact counts in the tests cover only their own
        // input.
        ClearRecord();
    }
    int Position() { return static_cast<int>(SendMessageW(slider_, TBM_GETPOS, 0, 0)); }
    RECT ThumbRect() {
        RECT r{};
        SendMessageW(slider_, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&r));
        return r;
    }
    // (code, position) of every WM_HSCROLL the parent got.
    std::vector<std::pair<WORD, WORD>> Scrolls() {
        std::vector<std::pair<WORD, WORD>> result;
        for (const auto& m : Recorded(parent_, WM_HSCROLL)) {
            EXPECT_EQ(reinterpret_cast<HWND>(m.lParam), slider_);
            result.emplace_back(LOWORD(m.wParam), HIWORD(m.wParam));
        }
        return result;
    }

    HWND parent_ = nullptr;
    HWND slider_ = nullptr;
};

TEST_F(TrackbarControlTest, TheProgramSetsRangeAndPositionWithoutNotifications) {
    EXPECT_EQ(Position(), 8);
    SendMessageW(slider_, TBM_SETPOS, TRUE, 40);
    EXPECT_EQ(Position(), 16) << "clamped to the range";
    SendMessageW(slider_, TBM_SETPOS, TRUE, -3);
    EXPECT_EQ(Position(), 0);
    // The position is 0 at this point, below the new minimum, so changing the range has to pull it
    // up to 4.
    SendMessageW(slider_, TBM_SETRANGE, TRUE, MAKELPARAM(4, 10));
    EXPECT_EQ(Position(), 4);
    EXPECT_EQ(SendMessageW(slider_, TBM_GETRANGEMIN, 0, 0), 4);
    EXPECT_EQ(SendMessageW(slider_, TBM_GETRANGEMAX, 0, 0), 10);
    EXPECT_TRUE(Scrolls().empty());
    // The thumb moves along the channel with the position and stays inside the control.
    SendMessageW(slider_, TBM_SETRANGE, TRUE, MAKELPARAM(0, 16));
    // Starting at -1 lets a left edge of 0 pass at the first position. After that each step has to
    // move the thumb by at least one whole pixel.
    int previous = -1;
    for (int p = 0; p <= 16; ++p) {
        SendMessageW(slider_, TBM_SETPOS, TRUE, p);
        const RECT thumb = ThumbRect();
        EXPECT_GT(thumb.left, previous);
        EXPECT_GE(thumb.left, 0);
        EXPECT_LE(thumb.right, 112);
        EXPECT_GE(thumb.top, 0);
        EXPECT_LE(thumb.bottom, 24);
        previous = thumb.left;
    }
}

TEST_F(TrackbarControlTest, DraggingTheThumbTracksThenReportsThePositionAndEnds) {
    const RECT thumb = ThumbRect();
    const POINT grab{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
    backend_->MovePointer(OnScreen(slider_, grab));
    backend_->PressButton(platform::MouseButton::Left);
    Pump();
    // Goes 200 pixels right, well outside the 112-pixel control. The drag still follows because
    // the slider holds the mouse capture, and the position stops at 16.
    backend_->MovePointer(OnScreen(slider_, POINT{grab.x + 200, grab.y}));
    Pump();
    EXPECT_EQ(Position(), 16);
    backend_->ReleaseButton(platform::MouseButton::Left);
    Pump();
    const auto scrolls = Scrolls();
    // Grabbing the thumb reports nothing by itself. The move gives one TB_THUMBTRACK, and the
    // release gives TB_THUMBPOSITION and then TB_ENDTRACK.
    ASSERT_EQ(scrolls.size(), 3u);
    EXPECT_EQ(scrolls[0], (std::pair<WORD, WORD>{TB_THUMBTRACK, 16}));
    EXPECT_EQ(scrolls[1], (std::pair<WORD, WORD>{TB_THUMBPOSITION, 16}));
    EXPECT_EQ(scrolls[2].first, TB_ENDTRACK);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(TrackbarControlTest, APressBesideTheThumbPagesAndRepeatsWhileHeld) {
    SendMessageW(slider_, TBM_SETPAGESIZE, 0, 2);
    // x = 108 is near the right end and to the right of the thumb, so each page goes up by 2: at
    // once to 10, after the delay to 12, and after one interval to 14.
    backend_->MovePointer(OnScreen(slider_, POINT{108, 12}));
    backend_->PressButton(platform::MouseButton::Left);
    Pump();
    EXPECT_EQ(Position(), 10);
    clock_.clock.Advance(platform::kTrackbarRepeatDelay);
    Pump();
    EXPECT_EQ(Position(), 12);
    clock_.clock.Advance(platform::kTrackbarRepeatInterval);
    Pump();
    EXPECT_EQ(Position(), 14);
    backend_->ReleaseButton(platform::MouseButton::Left);
    Pump();
    // Ten intervals would be plenty for more pages, so an unchanged position shows that the
    // release ended the repeating.
    clock_.clock.Advance(10 * platform::kTrackbarRepeatInterval);
    Pump();
    EXPECT_EQ(Position(), 14) << "no paging after the release";
    const auto scrolls = Scrolls();
    ASSERT_EQ(scrolls.size(), 4u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(scrolls[static_cast<std::size_t>(i)].first, TB_PAGEDOWN);
    EXPECT_EQ(scrolls[3].first, TB_ENDTRACK);
}

TEST_F(TrackbarControlTest, KeysMoveByLinesPagesAndToTheEnds) {
    // Keys go to the window with the focus, so without this the slider would get none of them.
    SetFocus(slider_);
    struct Case {
        UINT key;
        WORD code;
        int position;
    };
    // The cases build on each other from position 8, so their order matters. No page size is set
    // here, so a page is the default for this range, 3 steps: 8 to 11 and back.
    const Case cases[] = {
        {VK_RIGHT, TB_LINEDOWN, 9}, {VK_LEFT, TB_LINEUP, 8},  {VK_NEXT, TB_PAGEDOWN, 11},
        {VK_PRIOR, TB_PAGEUP, 8},   {VK_END, TB_BOTTOM, 16}, {VK_HOME, TB_TOP, 0},
    };
    for (const Case& c : cases) {
        ClearRecord();
        backend_->TapKey(c.key);
        Pump();
        EXPECT_EQ(Position(), c.position) << c.key;
        const auto scrolls = Scrolls();
        // A tap is a press and a release: the press gives the movement code and the release
        // TB_ENDTRACK.
        ASSERT_EQ(scrolls.size(), 2u) << c.key;
        EXPECT_EQ(scrolls[0].first, c.code);
        EXPECT_EQ(scrolls[1].first, TB_ENDTRACK);
    }
    // Tells a dialog to leave the arrow keys to the slider and not use them to move the focus.
    EXPECT_EQ(SendMessageW(slider_, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
}

}  // namespace
