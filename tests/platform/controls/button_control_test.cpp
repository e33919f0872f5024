/*
 * Checks how buttons answer the pointer, keys and messages, and what their parent learns of it.
 * Input goes through the virtual backend or straight to the button as a message, and the results
 * are read from the button's state and from the WM_COMMAND messages recorded for the parent. Where
 * the moment of a notification matters, a handler acts while the parent receives it and returns
 * nullopt to let normal handling go on.
 */
#include "controls_fixture.h"

#include "platform/controls/button_control.h"

using controls_test::ControlsTest;

namespace {

using ButtonControlTest = ControlsTest;

TEST_F(ButtonControlTest, ClicksToggleAutoButtonsBeforeTheParentHearsOfThem) {
    struct Case {
        DWORD style;
        int clicks;
        WPARAM check;
    };
    // A three-state button steps from unchecked to checked to indeterminate and round again, so
    // two clicks end at indeterminate and three at unchecked. BS_CHECKBOX reports its click but
    // leaves the check as it was.
    const Case cases[] = {
        {BS_PUSHBUTTON, 1, BST_UNCHECKED},  {BS_DEFPUSHBUTTON, 2, BST_UNCHECKED}, {BS_AUTOCHECKBOX, 1, BST_CHECKED},
        {BS_AUTOCHECKBOX, 2, BST_UNCHECKED}, {BS_CHECKBOX, 1, BST_UNCHECKED},      {BS_AUTO3STATE, 2, BST_INDETERMINATE},
        {BS_AUTO3STATE, 3, BST_UNCHECKED},
    };
    for (const Case& c : cases) {
        HWND parent = MakeParent();
        HWND button = MakeControl(WC_BUTTONW, L"Press", c.style, RECT{10, 10, 110, 40}, parent, 7);
        std::vector<WPARAM> checksSeen;
        Handle([&](HWND w, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
            // Reads the check while the parent is still inside the notification. A button that
            // toggled after notifying would hand over the old state here, though the check after
            // the clicks would look right.
            if (w == parent && m == WM_COMMAND && LOWORD(wp) == 7) checksSeen.push_back(SendMessageW(button, BM_GETCHECK, 0, 0));
            return std::nullopt;
        });
        for (int i = 0; i < c.clicks; ++i) ClickAt(button, CenterOf(button));
        EXPECT_EQ(CommandCodes(parent, 7), std::vector<WORD>(static_cast<std::size_t>(c.clicks), BN_CLICKED))
            << "style " << c.style;
        EXPECT_EQ(SendMessageW(button, BM_GETCHECK, 0, 0), static_cast<LRESULT>(c.check)) << "style " << c.style;
        ASSERT_FALSE(checksSeen.empty());
        EXPECT_EQ(checksSeen.back(), c.check) << "the parent reads the new state";
        // The handler refers to locals of this pass, so it has to go before they do. Clearing the
        // record lets the next case count its own clicks only.
        Handle(nullptr);
        DestroyWindow(parent);
        ClearRecord();
    }
}

TEST_F(ButtonControlTest, AReleaseOutsideTheButtonIsNoClickAndThePressLooksFollowThePointer) {
    HWND parent = MakeParent();
    HWND button = MakeControl(WC_BUTTONW, L"Press", BS_PUSHBUTTON, RECT{10, 10, 110, 40}, parent, 7);
    backend_->MovePointer(OnScreen(button, POINT{50, 15}));
    backend_->PressButton(platform::MouseButton::Left);
    Pump();
    EXPECT_TRUE(SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED);
    EXPECT_EQ(GetFocus(), button);
    // The button is 100 pixels wide, so x = 200 lies outside it. It hears of this move because it
    // captured the pointer when it was pressed.
    backend_->MovePointer(OnScreen(button, POINT{200, 15}));
    Pump();
    EXPECT_FALSE(SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED);
    backend_->ReleaseButton(platform::MouseButton::Left);
    Pump();
    EXPECT_TRUE(CommandCodes(parent, 7).empty());
    // The capture has to end with the release even when no click comes of it, or later pointer
    // input would still go to this button.
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ButtonControlTest, SpaceAndBmClickPressTheButtonAndDisabledButtonsStaySilent) {
    HWND parent = MakeParent();
    HWND box = MakeControl(WC_BUTTONW, L"&Remember", BS_AUTOCHECKBOX | WS_TABSTOP, RECT{10, 10, 150, 30}, parent, 8);
    SetFocus(box);
    backend_->TapKey(VK_SPACE, L" ");
    Pump();
    EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED);
    // BM_CLICK toggles and notifies as a real press does: the space key checked the box, this
    // unchecks it, and the parent has two BN_CLICKED.
    SendMessageW(box, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(CommandCodes(parent, 8), (std::vector<WORD>{BN_CLICKED, BN_CLICKED}));

    EnableWindow(box, FALSE);
    SendMessageW(box, BM_CLICK, 0, 0);
    ClickAt(box, CenterOf(box));
    // Still the two clicks from before: neither the message nor the pointer gets through to a
    // disabled box.
    EXPECT_EQ(CommandCodes(parent, 8).size(), 2u);
    EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

TEST_F(ButtonControlTest, DialogCodesAndCheckStatesFollowTheButtonKind) {
    HWND parent = MakeParent();
    struct Case {
        DWORD style;
        LRESULT code;
    };
    const Case cases[] = {
        {BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON}, {BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
        {BS_AUTOCHECKBOX, DLGC_BUTTON},                      {BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
        {BS_GROUPBOX, DLGC_STATIC},                          {BS_OWNERDRAW, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
    };
    for (const Case& c : cases) {
        HWND button = MakeControl(WC_BUTTONW, L"x", c.style, RECT{0, 0, 50, 20}, parent);
        EXPECT_EQ(SendMessageW(button, WM_GETDLGCODE, 0, 0), c.code) << "style " << c.style;
        DestroyWindow(button);
    }
    // A push button has no check; a two-state box turns "indeterminate" into checked.
    HWND push = MakeControl(WC_BUTTONW, L"x", BS_PUSHBUTTON, RECT{0, 0, 50, 20}, parent);
    SendMessageW(push, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(SendMessageW(push, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // The push button already has the default id 100, so the box needs one of its own for
    // IsDlgButtonChecked and CheckDlgButton to find it.
    HWND box = MakeControl(WC_BUTTONW, L"x", BS_AUTOCHECKBOX, RECT{0, 30, 50, 50}, parent, 101);
    SendMessageW(box, BM_SETCHECK, BST_INDETERMINATE, 0);
    EXPECT_EQ(IsDlgButtonChecked(parent, 101), BST_CHECKED);
    EXPECT_TRUE(CheckDlgButton(parent, 101, BST_UNCHECKED));
    EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

TEST_F(ButtonControlTest, AutoRadioButtonsUncheckTheRestOfTheirGroup) {
    HWND parent = MakeParent();
    // WS_GROUP starts a group that runs up to the next control with WS_GROUP, so a and b belong
    // together and c stands alone in the second group.
    HWND a = MakeControl(WC_BUTTONW, L"A", BS_AUTORADIOBUTTON | WS_GROUP, RECT{0, 0, 80, 20}, parent, 1);
    HWND b = MakeControl(WC_BUTTONW, L"B", BS_AUTORADIOBUTTON, RECT{0, 20, 80, 40}, parent, 2);
    HWND c = MakeControl(WC_BUTTONW, L"C", BS_AUTORADIOBUTTON | WS_GROUP, RECT{0, 40, 80, 60}, parent, 3);
    // Both groups start with a checked button, so the click on b has one to clear and one to leave
    // alone.
    SendMessageW(a, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageW(c, BM_SETCHECK, BST_CHECKED, 0);
    ClickAt(b, CenterOf(b));
    EXPECT_EQ(SendMessageW(a, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageW(b, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageW(c, BM_GETCHECK, 0, 0), BST_CHECKED) << "another group";
}

TEST_F(ButtonControlTest, OwnerDrawnButtonsAskTheParentWithTheirState) {
    HWND parent = MakeParent();
    std::vector<UINT> states;
    Handle([&](HWND w, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
        if (w != parent || m != WM_DRAWITEM) return std::nullopt;
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
        EXPECT_EQ(item->CtlType, ODT_BUTTON);
        EXPECT_EQ(item->CtlID, 9u);
        EXPECT_NE(item->hDC, nullptr);
        states.push_back(item->itemState);
        return TRUE;
    });
    HWND button = MakeControl(WC_BUTTONW, L"", BS_OWNERDRAW, RECT{10, 10, 60, 40}, parent, 9);
    // UpdateWindow paints only if something is invalid, and back() is the state of the newest
    // paint. So each change below must invalidate the button by itself, or the old state would be
    // read again.
    UpdateWindow(button);
    ASSERT_FALSE(states.empty());
    EXPECT_FALSE(states.back() & ODS_SELECTED);
    SendMessageW(button, BM_SETSTATE, TRUE, 0);
    UpdateWindow(button);
    EXPECT_TRUE(states.back() & ODS_SELECTED);
    EnableWindow(button, FALSE);
    UpdateWindow(button);
    EXPECT_TRUE(states.back() & ODS_DISABLED);
}

TEST_F(ButtonControlTest, AParentMayDestroyTheButtonInsideItsClick) {
    HWND parent = MakeParent();
    HWND button = MakeControl(WC_BUTTONW, L"Close", BS_AUTOCHECKBOX, RECT{10, 10, 110, 40}, parent, 7);
    Handle([&](HWND w, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
        // Runs while the button is still handling its own click, so that code must not touch the
        // window once the notification returns.
        if (w == parent && m == WM_COMMAND && LOWORD(wp) == 7) DestroyWindow(button);
        return std::nullopt;
    });
    ClickAt(button, CenterOf(button));
    EXPECT_FALSE(IsWindow(button));
    SendMessageW(button, BM_CLICK, 0, 0);  // a stale handle is refused quietly
}

}  // namespace
