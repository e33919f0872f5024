/*
 * Exercises static controls through a parent window, since that is where their clicks are reported
 * and where their colours come from. Controls are created at fixed rectangles, sent messages or
 * clicks, and checked by the notifications the parent received or by pixels of its picture. The
 * last test needs no window and asks only whether the standard classes are registered.
 */
#include "controls_fixture.h"

#include "platform/controls/button_control.h"
#include "platform/controls/static_control.h"
#include "platform/win/icon_resource.h"

using controls_test::ControlsTest;

namespace {

using StaticControlTest = ControlsTest;

TEST_F(StaticControlTest, OnlyNotifyingStaticsReportClicks) {
    HWND parent = MakeParent();
    HWND plain = MakeControl(WC_STATICW, L"Plain", SS_LEFT, RECT{10, 10, 110, 30}, parent, 1);
    HWND notifying = MakeControl(WC_STATICW, L"Link", SS_NOTIFY, RECT{10, 40, 110, 60}, parent, 2);
    ClickAt(plain, CenterOf(plain));
    ClickAt(notifying, CenterOf(notifying));
    EXPECT_TRUE(CommandCodes(parent, 1).empty());
    // Exactly one notification is expected, so a click reported twice would fail as well.
    EXPECT_EQ(CommandCodes(parent, 2), (std::vector<WORD>{STN_CLICKED}));
    EXPECT_EQ(SendMessageW(plain, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

TEST_F(StaticControlTest, TheParentsBrushAndColourPaintTheStatic) {
    HWND parent = MakeParent();
    HBRUSH red = CreateSolidBrush(RGB(200, 0, 0));
    Handle([&](HWND w, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
        // An empty result leaves the message to the normal handling; only the colour request of
        // this parent is answered.
        if (w != parent || m != WM_CTLCOLORSTATIC) return std::nullopt;
        SetTextColor(reinterpret_cast<HDC>(wp), RGB(255, 255, 255));
        return reinterpret_cast<LRESULT>(red);
    });
    HWND label = MakeControl(WC_STATICW, L"MMMM", SS_LEFT, RECT{10, 10, 110, 40}, parent, 1);
    UpdateWindow(parent);
    Pump();
    // This point is near the label's lower right corner, away from the left-aligned text, so only
    // the brush shows. Pixels here have red in the high byte: 200 is 0xC8.
    EXPECT_EQ(PixelAt(parent, 105, 35) & 0xFFFFFF, 0xC80000u) << "the background brush";
    bool anyWhite = false;
    // Glyph edges may be blended with the background, so the scan looks for one fully white pixel
    // anywhere in the text area instead of testing a fixed point.
    for (int x = 10; x < 60 && !anyWhite; ++x) {
        for (int y = 10; y < 30 && !anyWhite; ++y) anyWhite = (PixelAt(parent, x, y) & 0xFFFFFF) == 0xFFFFFF;
    }
    EXPECT_TRUE(anyWhite) << "the text in the parent's colour";
    SetWindowTextW(label, L"");
    // The handler refers to this test's locals and returns the brush, so it is removed before the
    // brush is deleted.
    Handle(nullptr);
    DeleteObject(red);
}

TEST_F(StaticControlTest, PicturesAreSwappedAndTheOldOneHandedBack) {
    HWND parent = MakeParent();
    HWND picture = MakeControl(WC_STATICW, nullptr, SS_BITMAP | SS_CENTERIMAGE, RECT{10, 10, 50, 50}, parent, 1);
    HBITMAP first = controls_test::MakeDib(8, 8, 0xFF00FF00);
    HBITMAP second = controls_test::MakeDib(8, 8, 0xFF0000FF);
    // There was no earlier picture to hand back, hence 0.
    EXPECT_EQ(SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(first)), 0);
    EXPECT_EQ(SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(second)),
              reinterpret_cast<LRESULT>(first));
    EXPECT_EQ(SendMessageW(picture, STM_GETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(second));
    // The control holds a bitmap, so asking for an icon finds nothing.
    EXPECT_EQ(SendMessageW(picture, STM_GETIMAGE, IMAGE_ICON, 0), 0);
    UpdateWindow(picture);
    Pump();
    // Centred in the 40 by 40 control, the 8 by 8 picture covers 26 to 33 on both axes. Placed at
    // the corner it would end at 17 and miss this point.
    EXPECT_EQ(PixelAt(parent, 30, 30) & 0xFFFFFF, 0x0000FFu) << "centred";
    // The test still owns both bitmaps, and the control goes first so that it does not outlive the
    // one it shows.
    DestroyWindow(picture);
    DeleteObject(first);
    DeleteObject(second);
}

TEST_F(StaticControlTest, EveryStandardClassExistsBeforeAnyoneRegistersIt) {
    // The last two names differ from the usual spelling only in case, which class lookup ignores.
    for (LPCWSTR name : {WC_BUTTONW, WC_STATICW, TOOLBARCLASSNAMEW, TRACKBAR_CLASSW, TOOLTIPS_CLASSW, L"BUTTON",
                         L"static"}) {
        WNDCLASSEXW info{};
        EXPECT_TRUE(GetClassInfoExW(nullptr, name, &info)) << std::wstring(name).size();
    }
    INITCOMMONCONTROLSEX wrong{};
    // A size of 4 is too small for the structure's two fields, so the call must refuse it.
    wrong.dwSize = 4;
    wrong.dwICC = ICC_BAR_CLASSES;
    EXPECT_FALSE(InitCommonControlsEx(&wrong));
    EXPECT_FALSE(InitCommonControlsEx(nullptr));
    INITCOMMONCONTROLSEX right{};
    right.dwICC = ICC_BAR_CLASSES;
    EXPECT_TRUE(InitCommonControlsEx(&right));
}

}  // namespace
