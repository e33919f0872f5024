/*
 * Drives the toolbar control, and the tooltip it owns, through window messages and simulated
 * pointer input, then checks geometry, button state and what the parent receives. The main fixture
 * builds one seven-button strip that its tests share through parent_ and bar_, while the density
 * and measuring tests build smaller bars of their own. Input goes in through the backend and has
 * to be followed by a pump before its effects are read. Tips also need the fixture's clock moved
 * by hand, since they appear and vanish on timers.
 */
#include "controls_fixture.h"

#include "platform/controls/toolbar_control.h"
#include "platform/controls/tooltip_control.h"

#include <string>

using controls_test::ControlsTest;

namespace {

constexpr int kBarId = 0x801C;
constexpr int kStretch = 32797;
constexpr int kSettings = 32798;

// A strip in the shape of the editor's: three tool buttons with text, a
// separator, a picture-only button asking its parent for the picture, the
// stretchable gap and a last button.
class ToolbarControlTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        parent_ = MakeParent(SIZE{600, 120});
        bar_ = MakeControl(TOOLBARCLASSNAMEW, nullptr, TBSTYLE_TOOLTIPS, RECT{0, 0, 100, 100}, parent_, kBarId);
        ASSERT_TRUE(bar_);
        images_ = controls_test::MakeSolidImageList(32, 6);
        // The control is told the size of TBBUTTON before it gets an array of them, because it
        // steps through the array by that size.
        SendMessageW(bar_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
        SendMessageW(bar_, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images_));
        TBBUTTON buttons[7] = {};
        const int commands[7] = {32777, 32786, 32784, 0, 57643, kStretch, kSettings};
        const int images[7] = {0, 1, 2, 0, I_IMAGECALLBACK, 0, 5};
        for (int i = 0; i < 7; ++i) {
            buttons[i].idCommand = commands[i];
            buttons[i].iBitmap = images[i];
            // Indices 3 and 5 are both separators. The one at 5 carries the command kStretch, so
            // it can be found and resized by command like a button.
            buttons[i].fsState = i == 3 || i == 5 ? 0 : TBSTATE_ENABLED;
            buttons[i].fsStyle = i == 3 || i == 5 ? BTNS_SEP : BTNS_BUTTON;
        }
        ASSERT_TRUE(SendMessageW(bar_, TB_ADDBUTTONSW, 7, reinterpret_cast<LPARAM>(buttons)));
        SendMessageW(bar_, TB_SETBITMAPSIZE, 0, MAKELPARAM(32, 32));
        SendMessageW(bar_, TB_SETBUTTONSIZE, 0, MAKELPARAM(39, 39));
        // TB_SETSTYLE replaces the style bits as a whole, so TBSTYLE_TOOLTIPS is named again
        // although the bar was created with it.
        SendMessageW(bar_, TB_SETSTYLE, 0, TBSTYLE_LIST | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_TOP | CCS_NODIVIDER);
        const LRESULT extended = SendMessageW(bar_, TB_GETEXTENDEDSTYLE, 0, 0);
        // With mixed buttons in a list-style bar, only buttons marked BTNS_SHOWTEXT draw their
        // text. The old extended bits are read first and kept.
        SendMessageW(bar_, TB_SETEXTENDEDSTYLE, 0, extended | TBSTYLE_EX_MIXEDBUTTONS);
        SetText(32777, L"Arrows", BTNS_SHOWTEXT);
        SetText(32786, L"Text", BTNS_SHOWTEXT);
        SetText(32784, L"Shapes", BTNS_SHOWTEXT);
        // Undo has text but no BTNS_SHOWTEXT, so it stays as wide as its picture and its text
        // serves as the tip. The last button gets no text at all, which leaves its tip to the
        // parent.
        SetText(57643, L"Undo", BTNS_BUTTON);
        SendMessageW(bar_, TB_AUTOSIZE, 0, 0);
    }

    // Sets text and style in one message, addressed by command and not by index. The style given
    // replaces the old one. A failed assertion leaves only this helper, not the SetUp that called
    // it.
    void SetText(int command, const wchar_t* text, BYTE style) {
        TBBUTTONINFOW info;
        info.dwMask = TBIF_TEXT | TBIF_STYLE;
        info.fsStyle = style;
        info.pszText = const_cast<LPWSTR>(text);
        ASSERT_TRUE(SendMessageW(bar_, TB_SETBUTTONINFOW, static_cast<WPARAM>(command), reinterpret_cast<LPARAM>(&info)));
    }
    RECT ItemRect(int index) {
        RECT r{};
        EXPECT_TRUE(SendMessageW(bar_, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)));
        return r;
    }
    POINT Middle(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    // The cast drops all but the low byte, so the -1 of an unknown command would read as 0xFF. Use
    // this for commands known to exist.
    BYTE State(int command) { return static_cast<BYTE>(SendMessageW(bar_, TB_GETSTATE, static_cast<WPARAM>(command), 0)); }

    HWND parent_ = nullptr;
    HWND bar_ = nullptr;
    HIMAGELIST images_ = nullptr;
};

TEST_F(ToolbarControlTest, ButtonsLineUpAndTheStretchedGapPushesTheLastButtonRight) {
    EXPECT_EQ(SendMessageW(bar_, TB_BUTTONCOUNT, 0, 0), 7);
    EXPECT_EQ(SendMessageW(bar_, TB_COMMANDTOINDEX, kSettings, 0), 6);
    EXPECT_EQ(SendMessageW(bar_, TB_COMMANDTOINDEX, 12345, 0), -1);
    // Shown text widens a button beyond the button size; a picture-only one keeps it.
    EXPECT_GT(ItemRect(0).right - ItemRect(0).left, 39);
    EXPECT_EQ(ItemRect(4).right - ItemRect(4).left, 39);
    // Each item has to start exactly where the one before it ends, separators included, so there
    // is neither a gap nor an overlap.
    for (int i = 1; i < 7; ++i) EXPECT_EQ(ItemRect(i).left, ItemRect(i - 1).right) << i;
    EXPECT_EQ(ItemRect(0).bottom - ItemRect(0).top, 39);

    // The frame's fitting: the gap takes what the strip has spare.
    RECT client;
    GetClientRect(bar_, &client);
    EXPECT_EQ(client.right, 600) << "TB_AUTOSIZE takes the parent's width";
    EXPECT_EQ(client.bottom, 39);
    TBBUTTONINFOW size;
    size.dwMask = TBIF_SIZE;
    // On success the message returns the index of the button, here 5, and fills in the current
    // width of the gap.
    EXPECT_EQ(SendMessageW(bar_, TB_GETBUTTONINFOW, kStretch, reinterpret_cast<LPARAM>(&size)), 5);
    // The width the strip needs without its gap, plus 4 spare pixels. If the last button ended at
    // 300 and the gap were 8 wide, ideal would be 296 and the new gap 304, putting the last
    // button's right edge at 300 - 8 + 304 = 596. The old gap width cancels out, so its starting
    // value does not matter.
    const int ideal = ItemRect(6).right + ItemRect(0).left - size.cx + 4;
    size.cx = static_cast<WORD>(600 - ideal);
    ASSERT_TRUE(SendMessageW(bar_, TB_SETBUTTONINFOW, kStretch, reinterpret_cast<LPARAM>(&size)));
    SendMessageW(bar_, TB_AUTOSIZE, 0, 0);
    RECT settings{};
    // TB_GETRECT takes a command, unlike TB_GETITEMRECT in ItemRect, which takes an index.
    ASSERT_TRUE(SendMessageW(bar_, TB_GETRECT, kSettings, reinterpret_cast<LPARAM>(&settings)));
    EXPECT_EQ(settings.right, 596);
}

TEST_F(ToolbarControlTest, AClickSendsTheCommandAndCheckedLooksAreSetByTheProgram) {
    ClickAt(bar_, Middle(ItemRect(1)));
    EXPECT_EQ(CommandIds(parent_), (std::vector<int>{32786}));
    auto commands = Recorded(parent_, WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(reinterpret_cast<HWND>(commands[0].lParam), bar_);
    EXPECT_FALSE(State(32786) & TBSTATE_CHECKED) << "a plain button is checked only by the program";

    TBBUTTONINFOW state;
    state.dwMask = TBIF_STATE;
    // The state is written whole, so TBSTATE_ENABLED has to be repeated. TBSTATE_CHECKED alone
    // would disable the button.
    state.fsState = TBSTATE_ENABLED | TBSTATE_CHECKED;
    SendMessageW(bar_, TB_SETBUTTONINFOW, 32786, reinterpret_cast<LPARAM>(&state));
    EXPECT_EQ(State(32786), TBSTATE_ENABLED | TBSTATE_CHECKED);

    // Disabled buttons and separators answer nothing.
    SendMessageW(bar_, TB_ENABLEBUTTON, 57643, MAKELPARAM(FALSE, 0));
    ClickAt(bar_, Middle(ItemRect(4)));
    ClickAt(bar_, Middle(ItemRect(3)));
    // The record is not cleared between steps, so the 1 is still the first click and shows that
    // neither of these two added anything.
    EXPECT_EQ(CommandIds(parent_).size(), 1u);
    // A press that leaves the button before the release is no click.
    backend_->MovePointer(OnScreen(bar_, Middle(ItemRect(0))));
    backend_->PressButton(platform::MouseButton::Left);
    // The release lands on another enabled button, so this also shows that the button under the
    // release does not take over a press begun elsewhere.
    backend_->MovePointer(OnScreen(bar_, Middle(ItemRect(2))));
    backend_->ReleaseButton(platform::MouseButton::Left);
    Pump();
    EXPECT_EQ(CommandIds(parent_).size(), 1u);
}

TEST_F(ToolbarControlTest, CheckGroupsKeepOneButtonChecked) {
    for (int command : {32777, 32786, 32784}) {
        TBBUTTONINFOW style;
        style.dwMask = TBIF_STYLE;
        // BTNS_SHOWTEXT is given again because the new style replaces the old one, and without it
        // the three buttons would lose their visible text.
        style.fsStyle = BTNS_CHECKGROUP | BTNS_SHOWTEXT;
        SendMessageW(bar_, TB_SETBUTTONINFOW, static_cast<WPARAM>(command), reinterpret_cast<LPARAM>(&style));
    }
    ClickAt(bar_, Middle(ItemRect(0)));
    ClickAt(bar_, Middle(ItemRect(2)));
    // A second click on the checked button must not uncheck it, yet it still sends the command,
    // which is why 32784 appears twice below.
    ClickAt(bar_, Middle(ItemRect(2)));
    EXPECT_FALSE(State(32777) & TBSTATE_CHECKED);
    EXPECT_FALSE(State(32786) & TBSTATE_CHECKED);
    EXPECT_TRUE(State(32784) & TBSTATE_CHECKED);
    EXPECT_EQ(CommandIds(parent_), (std::vector<int>{32777, 32784, 32784}));
}

TEST_F(ToolbarControlTest, APictureCallbackAsksTheParentEachPaintUnlessItKeepsTheAnswer) {
    int asked = 0;
    // Answers only the picture request and returns nullopt for everything else. It leaves dwMask
    // without TBNF_DI_SETITEM, the flag that would make the bar store the picture and stop asking.
    Handle([&](HWND w, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
        if (w != parent_ || m != WM_NOTIFY) return std::nullopt;
        auto* info = reinterpret_cast<NMTBDISPINFOW*>(lp);
        if (info->hdr.code != TBN_GETDISPINFOW) return std::nullopt;
        EXPECT_EQ(info->hdr.hwndFrom, bar_);
        EXPECT_EQ(info->hdr.idFrom, static_cast<UINT_PTR>(kBarId));
        EXPECT_EQ(info->idCommand, 57643);
        EXPECT_TRUE(info->dwMask & TBNF_IMAGE);
        ++asked;
        info->iImage = 3;
        return 0;
    });
    // RDW_UPDATENOW paints before the call returns, so the two calls are two separate paints and
    // no pump is needed. Without it the two invalidations could merge into one paint.
    RedrawWindow(bar_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    RedrawWindow(bar_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(asked, 2);
    // The picture drawn is the one the parent named (the fourth colour).
    const RECT undo = ItemRect(4);
    // The item rectangle is relative to the bar but the pixel is read from the parent. The two
    // agree because the bar sits at the parent's top left corner. The mask drops the top byte and
    // compares the colour alone.
    EXPECT_EQ(PixelAt(parent_, (undo.left + undo.right) / 2, (undo.top + undo.bottom) / 2) & 0xFFFFFF, 0x5C2D91u);
}

TEST_F(ToolbarControlTest, TooltipsComeFromTheParentOrFromTextTheButtonDoesNotShow) {
    HWND tooltip = reinterpret_cast<HWND>(SendMessageW(bar_, TB_GETTOOLTIPS, 0, 0));
    ASSERT_TRUE(tooltip);
    // For these requests idFrom is the command of the button and hwndFrom is the tooltip, not the
    // bar. Only the last button is answered, so Undo has to fall back on its own text.
    Handle([&](HWND w, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
        if (w != parent_ || m != WM_NOTIFY) return std::nullopt;
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(lp);
        if (info->hdr.code != TTN_GETDISPINFOW || info->hdr.idFrom != kSettings) return std::nullopt;
        EXPECT_EQ(info->hdr.hwndFrom, tooltip);
        info->lpszText = const_cast<LPWSTR>(L"Settings of the editor");
        return 0;
    });
    struct Case {
        int index;
        const wchar_t* text;  // null: no tip
    };
    const Case cases[] = {{6, L"Settings of the editor"}, {4, L"Undo"}, {0, nullptr}};
    for (const Case& c : cases) {
        // This point is below the 39-pixel bar, so the pointer leaves it and each case starts
        // without a tip. The pump in between keeps the leaving and the entering apart.
        backend_->MovePointer(OnScreen(bar_, POINT{300, 300}));
        Pump();
        backend_->MovePointer(OnScreen(bar_, Middle(ItemRect(c.index))));
        Pump();
        EXPECT_FALSE(IsWindowVisible(tooltip)) << "not before the delay";
        // Time stands still until the clock is advanced, and the pump after it lets the due timer
        // run.
        clock_.clock.Advance(platform::kTooltipInitialDelay);
        Pump();
        WCHAR shown[64] = {};
        GetWindowTextW(tooltip, shown, 64);
        if (!c.text) {
            EXPECT_FALSE(IsWindowVisible(tooltip)) << "a button showing its text has no tip";
            continue;
        }
        EXPECT_TRUE(IsWindowVisible(tooltip)) << c.index;
        EXPECT_STREQ(shown, c.text);
        RECT tip;
        GetWindowRect(tooltip, &tip);
        // Both values are in screen coordinates: the tip's top edge must lie lower than the
        // pointer, so the tip does not cover the spot pointed at.
        EXPECT_GT(tip.top, OnScreen(bar_, Middle(ItemRect(c.index))).y) << "below the pointer";
        clock_.clock.Advance(platform::kTooltipPopDelay);
        Pump();
        EXPECT_FALSE(IsWindowVisible(tooltip)) << "popped after its time";
    }
}

TEST_F(ToolbarControlTest, StaleArgumentsAreRefused) {
    RECT r{};
    EXPECT_FALSE(SendMessageW(bar_, TB_GETITEMRECT, 99, reinterpret_cast<LPARAM>(&r)));
    EXPECT_FALSE(SendMessageW(bar_, TB_GETITEMRECT, 0, 0));
    EXPECT_FALSE(SendMessageW(bar_, TB_ADDBUTTONSW, 1, 0));
    TBBUTTONINFOW info;
    // A cbSize that does not match the structure makes the bar refuse the call, although the
    // command and the mask are valid.
    info.cbSize = 8;
    info.dwMask = TBIF_STATE;
    EXPECT_FALSE(SendMessageW(bar_, TB_SETBUTTONINFOW, 32777, reinterpret_cast<LPARAM>(&info)));
    info.cbSize = sizeof info;
    EXPECT_EQ(SendMessageW(bar_, TB_GETBUTTONINFOW, 4242, reinterpret_cast<LPARAM>(&info)), -1);
    // Sent directly and not through State, whose cast to BYTE would hide the -1.
    EXPECT_EQ(SendMessageW(bar_, TB_GETSTATE, 4242, 0), -1);
    WCHAR text[4] = {};
    info.dwMask = TBIF_TEXT;
    info.pszText = text;
    // The count includes the closing zero, so "Arrows" is cut to three letters. The 0 returned
    // below is the index of the button and means success.
    info.cchText = 4;
    EXPECT_EQ(SendMessageW(bar_, TB_GETBUTTONINFOW, 32777, reinterpret_cast<LPARAM>(&info)), 0);
    EXPECT_STREQ(text, L"Arr") << "cut to the buffer";
}

}  // namespace

namespace {

class TooltipRenderTest : public ControlsTest, public ::testing::WithParamInterface<UINT> {};

// The density is set before any window is made. The button's text is never drawn on the bar, so
// the whole string has to turn up in the tip.
TEST_P(TooltipRenderTest, ATipIsDrawnAtTheScreensDensity) {
    UseDensity(GetParam());
    HWND parent = MakeParent(SIZE{300, 100});
    HWND bar = MakeControl(TOOLBARCLASSNAMEW, nullptr, TBSTYLE_TOOLTIPS | TBSTYLE_FLAT | CCS_NORESIZE,
                           RECT{0, 0, 300, 60}, parent, kBarId);
    TBBUTTON button{};
    button.idCommand = 32792;
    button.fsState = TBSTATE_ENABLED;
    button.iString = reinterpret_cast<INT_PTR>(L"Copy screenshot to clipboard");
    SendMessageW(bar, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&button));
    // The button lacks BTNS_SHOWTEXT, so in this mode its text is kept for the tip.
    SendMessageW(bar, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_MIXEDBUTTONS);
    HWND tooltip = reinterpret_cast<HWND>(SendMessageW(bar, TB_GETTOOLTIPS, 0, 0));
    backend_->MovePointer(OnScreen(bar, POINT{10, 10}));
    Pump();
    clock_.clock.Advance(platform::kTooltipInitialDelay);
    Pump();
    ASSERT_TRUE(IsWindowVisible(tooltip));
    RECT tip;
    GetWindowRect(tooltip, &tip);
    WCHAR shown[64] = {};
    GetWindowTextW(tooltip, shown, 64);
    EXPECT_STREQ(shown, L"Copy screenshot to clipboard");
    const UINT dpi = GetParam();
    // The bound grows with the density: over 12 pixels at 96 and over 24 at 192. A tip drawn
    // without scaling could pass the first and fail the second.
    EXPECT_GT(tip.bottom - tip.top, static_cast<LONG>(12 * dpi / 96)) << "a line of text at the density";
    // The density is part of the name, so the two runs do not overwrite each other's picture.
    SaveArtefact(tooltip, "tooltip_" + std::to_string(dpi));
}

INSTANTIATE_TEST_SUITE_P(Densities, TooltipRenderTest, ::testing::Values(96u, 192u));

}  // namespace

namespace {

using ToolbarMeasureTest = ControlsTest;

TEST_F(ToolbarMeasureTest, TextIsMeasuredWhileTheParentIsHiddenAndHasNoSizeYet) {
    // As the frame does in its WM_CREATE: the strip comes before the frame is shown or sized.
    HWND parent = MakeWindow(WS_POPUP, nullptr, RECT{0, 0, 0, 0});
    HWND bar = MakeControl(TOOLBARCLASSNAMEW, nullptr, TBSTYLE_LIST, RECT{0, 0, 100, 100}, parent, kBarId);
    TBBUTTON button{};
    button.idCommand = 1;
    button.fsState = TBSTATE_ENABLED;
    button.iString = reinterpret_cast<INT_PTR>(L"A rather long label");
    SendMessageW(bar, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&button));
    RECT item{};
    // The rectangle is asked for straight after adding the button, with no TB_AUTOSIZE, pump or
    // paint before it, so the text must be measured by then.
    ASSERT_TRUE(SendMessageW(bar, TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_GT(item.right - item.left, 60);
}

}  // namespace
