// Every standard control in its states, drawn at 96 and 192 dpi into
// <build>/test-output/controls/ for a person to look at.

#include "controls_fixture.h"

#include "platform/controls/button_control.h"
#include "platform/controls/static_control.h"
#include "platform/controls/toolbar_control.h"
#include "platform/controls/trackbar_control.h"
#include "platform/win/mul_div.h"

#include <string>

using controls_test::ControlsTest;

namespace {

// The parameter is the density in dpi. S and R turn a layout written for 96 dpi into pixels, so
// both pictures have the same arrangement. Each Add method creates its controls in that layout
// with ids that do not overlap, then brings some of them into a state by message, without pointer
// or key input.
class ControlsRenderTest : public ControlsTest, public ::testing::WithParamInterface<UINT> {
protected:
    // At 96 dpi 16 stays 16, at 192 it becomes 32. MulDiv rounds to the nearest pixel.
    int S(int value) const { return ::MulDiv(value, static_cast<int>(GetParam()), 96); }
    // Scales the far edges, not the width and height, so controls that touch at 96 dpi still touch
    // where the scaling has to round.
    RECT R(int x, int y, int w, int h) const { return RECT{S(x), S(y), S(x + w), S(y + h)}; }

    // A white parent, as dialogs of the program are.
    HWND WhiteParent(SIZE size) {
        HWND parent = MakeParent(SIZE{S(size.cx), S(size.cy)});
        // Made once and kept for the whole run. Being static, it can be used in the handler below
        // without a capture.
        static HBRUSH white = CreateSolidBrush(0xFFFFFF);
        // Takes parent by value, because the handler is still called after this method has
        // returned.
        Handle([parent](HWND w, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
            if (w != parent) return std::nullopt;
            // A control fills its background with the brush returned here, while its text colour
            // has to be set on the DC.
            if (m == WM_CTLCOLORSTATIC || m == WM_CTLCOLORBTN) {
                SetTextColor(reinterpret_cast<HDC>(wp), 0x1E1E1E);
                return reinterpret_cast<LRESULT>(white);
            }
            if (m == WM_ERASEBKGND) {
                RECT client;
                GetClientRect(w, &client);
                FillRect(reinterpret_cast<HDC>(wp), &client, white);
                // Tells the sender that the background is erased, so that it is not filled again
                // in another colour.
                return 1;
            }
            return std::nullopt;
        });
        return parent;
    }

    void AddButtons(HWND parent) {
        MakeControl(WC_BUTTONW, L"Cancel", BS_PUSHBUTTON, R(16, 16, 88, 26), parent, 1);
        MakeControl(WC_BUTTONW, L"Save", BS_DEFPUSHBUTTON, R(112, 16, 88, 26), parent, 2);
        HWND pushed = MakeControl(WC_BUTTONW, L"Pressed", BS_PUSHBUTTON, R(208, 16, 88, 26), parent, 3);
        // BM_SETSTATE gives the pressed look alone: there is no click, and the pointer can stay
        // away.
        SendMessageW(pushed, BM_SETSTATE, TRUE, 0);
        HWND focused = MakeControl(WC_BUTTONW, L"&Focused", BS_PUSHBUTTON, R(304, 16, 88, 26), parent, 4);
        // None of the later Add methods moves the focus, so this button still has it when the
        // picture is taken.
        SetFocus(focused);
        HWND disabled = MakeControl(WC_BUTTONW, L"Disabled", BS_PUSHBUTTON, R(400, 16, 88, 26), parent, 5);
        EnableWindow(disabled, FALSE);
    }

    void AddChecks(HWND parent) {
        MakeControl(WC_BUTTONW, L"Unchecked", BS_AUTOCHECKBOX, R(16, 56, 110, 20), parent, 10);
        HWND checked = MakeControl(WC_BUTTONW, L"Checked", BS_AUTOCHECKBOX, R(130, 56, 110, 20), parent, 11);
        SendMessageW(checked, BM_SETCHECK, BST_CHECKED, 0);
        HWND mixed = MakeControl(WC_BUTTONW, L"Mixed", BS_AUTO3STATE, R(244, 56, 110, 20), parent, 12);
        SendMessageW(mixed, BM_SETCHECK, BST_INDETERMINATE, 0);
        HWND off = MakeControl(WC_BUTTONW, L"Disabled", BS_AUTOCHECKBOX, R(358, 56, 110, 20), parent, 13);
        // Checked before it is disabled, so the picture shows a greyed tick and not just a greyed
        // empty box.
        SendMessageW(off, BM_SETCHECK, BST_CHECKED, 0);
        EnableWindow(off, FALSE);
        // WS_GROUP begins the radio group. The next radio button joins it, since MakeControl puts
        // each control after its siblings.
        HWND one = MakeControl(WC_BUTTONW, L"Area", BS_AUTORADIOBUTTON | WS_GROUP, R(16, 82, 110, 20), parent, 14);
        SendMessageW(one, BM_SETCHECK, BST_CHECKED, 0);
        MakeControl(WC_BUTTONW, L"Window", BS_AUTORADIOBUTTON, R(130, 82, 110, 20), parent, 15);
    }

    void AddStatics(HWND parent) {
        MakeControl(WC_STATICW, L"Left text that wraps onto a second line when it is long", SS_LEFT,
                    R(16, 112, 150, 36), parent, 20);
        MakeControl(WC_STATICW, L"Centred", SS_CENTER, R(176, 112, 140, 20), parent, 21);
        MakeControl(WC_STATICW, L"100%", SS_RIGHT, R(326, 112, 140, 20), parent, 22);
        MakeControl(WC_STATICW, L"", SS_ETCHEDHORZ, R(16, 154, 472, 1), parent, 23);
        // Spans y 236 to 292, below the trackbars, which end at 234, so the frame crosses no other
        // control.
        MakeControl(WC_BUTTONW, L"Group", BS_GROUPBOX, R(16, 236, 472, 56), parent, 24);
    }

    void AddToolbar(HWND parent) {
        HWND bar = MakeControl(TOOLBARCLASSNAMEW, nullptr,
                               TBSTYLE_FLAT | TBSTYLE_LIST | TBSTYLE_TOOLTIPS | CCS_NODIVIDER | CCS_NORESIZE |
                                   CCS_NOPARENTALIGN,
                               R(16, 162, 472, 40), parent, 30);
        // The pictures are made at their final size, 24 pixels at 96 dpi and 48 at 192, so none
        // has to be stretched.
        const int icon = S(24);
        HIMAGELIST images = controls_test::MakeSolidImageList(icon, 5);
        // Tells the toolbar which TBBUTTON layout to expect, so it has to come before any button
        // is added.
        SendMessageW(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
        SendMessageW(bar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
        TBBUTTON buttons[6] = {};
        const int commands[6] = {1, 2, 3, 0, 4, 5};
        for (int i = 0; i < 6; ++i) {
            // The separator uses no picture, so the buttons after it take one less than their
            // index: Undo at 4 shows picture 3 and Redo at 5 shows picture 4, the last of the
            // five.
            buttons[i].iBitmap = i == 3 ? 0 : (i > 3 ? i - 1 : i);
            buttons[i].idCommand = commands[i];
            buttons[i].fsState = TBSTATE_ENABLED;
            buttons[i].fsStyle = i == 3 ? BTNS_SEP : BTNS_BUTTON;
        }
        buttons[1].fsState |= TBSTATE_CHECKED;
        // Clears TBSTATE_ENABLED again, so Redo is drawn disabled.
        buttons[5].fsState = 0;
        SendMessageW(bar, TB_ADDBUTTONSW, 6, reinterpret_cast<LPARAM>(buttons));
        SendMessageW(bar, TB_SETBITMAPSIZE, 0, MAKELPARAM(icon, icon));
        // At 96 dpi this is 31 by 35, at 192 dpi 55 by 63.
        SendMessageW(bar, TB_SETBUTTONSIZE, 0, MAKELPARAM(icon + 7, icon + 7 + S(4)));
        SendMessageW(bar, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_MIXEDBUTTONS);
        const wchar_t* texts[6] = {L"Arrows", L"Text", L"Shapes", nullptr, L"Undo", L"Redo"};
        for (int i = 0; i < 6; ++i) {
            // The null text belongs to the separator.
            if (!texts[i]) continue;
            TBBUTTONINFOW info;
            info.dwMask = TBIF_TEXT | TBIF_STYLE;
            // With the mixed-buttons style on a list toolbar, only buttons with BTNS_SHOWTEXT draw
            // their text. So the first three show it beside the picture, while Undo and Redo have
            // a text but show the picture alone.
            info.fsStyle = i < 3 ? BTNS_SHOWTEXT : BTNS_BUTTON;
            info.pszText = const_cast<LPWSTR>(texts[i]);
            SendMessageW(bar, TB_SETBUTTONINFOW, static_cast<WPARAM>(commands[i]), reinterpret_cast<LPARAM>(&info));
        }
        // Takes an index, not a command: 2 is Shapes.
        SendMessageW(bar, TB_SETHOTITEM, 2, 0);
    }

    void AddTrackbars(HWND parent) {
        HWND slider = MakeControl(TRACKBAR_CLASSW, nullptr, TBS_NOTICKS, R(16, 206, 112, 24), parent, 40);
        SendMessageW(slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, 16));
        SendMessageW(slider, TBM_SETPOS, TRUE, 8);
        HWND ticks = MakeControl(TRACKBAR_CLASSW, nullptr, TBS_AUTOTICKS, R(144, 206, 200, 28), parent, 41);
        SendMessageW(ticks, TBM_SETRANGE, TRUE, MAKELPARAM(0, 10));
        SendMessageW(ticks, TBM_SETPOS, TRUE, 3);
        HWND off = MakeControl(TRACKBAR_CLASSW, nullptr, TBS_NOTICKS, R(360, 206, 112, 24), parent, 42);
        // No range is set here, so 70 is a position in the trackbar's default range of 0 to 100.
        SendMessageW(off, TBM_SETPOS, TRUE, 70);
        EnableWindow(off, FALSE);
    }
};

TEST_P(ControlsRenderTest, EveryControlInItsStates) {
    // Comes before the parent is made, so that its windows are created on a monitor of this
    // density.
    UseDensity(GetParam());
    HWND parent = WhiteParent(SIZE{504, 304});
    AddButtons(parent);
    AddChecks(parent);
    AddStatics(parent);
    AddToolbar(parent);
    AddTrackbars(parent);
    SaveArtefact(parent, "controls_" + std::to_string(GetParam()));
    // The default button's accent face is there, at the density's place.
    const std::uint32_t face = PixelAt(parent, S(156), S(20));
    // Save covers x 112 to 200 and y 16 to 42, so the point (156, 20) is at half its width and 4
    // below its top edge, away from the middle where the text is.
    EXPECT_EQ(face & 0xFFFFFF, 0x0078D7u) << std::hex << face;
}

INSTANTIATE_TEST_SUITE_P(Densities, ControlsRenderTest, ::testing::Values(96u, 192u));

}  // namespace
