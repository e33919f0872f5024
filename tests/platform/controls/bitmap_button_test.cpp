/*
 * Takes one button through normal, hot, pushed and disabled and reads a pixel of the presented
 * parent after each step to see which solid picture was drawn. The steps build on each other: the
 * pointer stays over the button from the hover to the release.
 */
#include "controls_fixture.h"

#include "platform/wtl/bitmap_button.h"

using controls_test::ControlsTest;

namespace {

using BitmapButtonTest = ControlsTest;

// Pictures: 0 red, 1 green, 2 blue, 3 purple (the fixture's table).
TEST_F(BitmapButtonTest, ThePictureFollowsTheStateAndFallsBackToTheNormalOne) {
    HWND parent = MakeParent();
    CBitmapButton button(BMPBTN_AUTOSIZE | BMPBTN_HOVER);
    button.SetImageList(controls_test::MakeSolidImageList(20, 4));
    // The order is normal, pushed, hot, so hot shows picture 1 and pushed picture 2.
    button.SetImages(0, 2, 1);
    ASSERT_TRUE(button.Create(parent, RECT{10, 10, 11, 11}, nullptr, WS_CHILD | WS_VISIBLE, 0, 5));
    RECT r;
    button.GetWindowRect(&r);
    EXPECT_EQ(r.right - r.left, 20) << "sized to its pictures";
    // Point (20, 20) of the parent is (10, 10) in the button, the middle of a picture. The mask
    // drops the alpha byte.
    auto shown = [&] {
        button.UpdateWindow();
        Pump();
        return PixelAt(parent, 20, 20) & 0xFFFFFF;
    };
    EXPECT_EQ(shown(), 0xD83B01u) << "normal";
    backend_->MovePointer(OnScreen(button, POINT{10, 10}));
    Pump();
    EXPECT_EQ(shown(), 0x107C10u) << "hot";
    backend_->PressButton(platform::MouseButton::Left);
    Pump();
    EXPECT_EQ(shown(), 0x0078D7u) << "pushed";
    backend_->ReleaseButton(platform::MouseButton::Left);
    Pump();
    EXPECT_EQ(CommandCodes(parent, 5), (std::vector<WORD>{BN_CLICKED}));
    button.EnableWindow(FALSE);
    EXPECT_EQ(shown(), 0xD83B01u) << "no disabled picture: the normal one";
    button.SetImages(3);
    button.Invalidate();
    EXPECT_EQ(shown(), 0x5C2D91u) << "the new normal picture";
    button.SetImages(-1, -1, -1, 1);
    button.Invalidate();
    EXPECT_EQ(shown(), 0x107C10u) << "a disabled picture of its own";
}

}  // namespace
