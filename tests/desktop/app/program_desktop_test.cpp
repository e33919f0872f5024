// The real program on a real X server, run as another process and driven
// from outside as a person would: the question on closing and shortcuts
// before anything was drawn.

#include "program_desktop_fixture.h"

#ifdef PICTRIX_PROGRAM

namespace desktop {
namespace {

TEST_F(ProgramDesktopTest, ClosingAsksFirstAndCancelKeepsItOpen) {
    // A prepared picture opens without the start dialog.
    const std::filesystem::path picture = folder_ / "prepared.png";
    ASSERT_TRUE(WritePicture(picture, 0x3366AA, 320, 200));
    ASSERT_TRUE(run_->Start(Arguments({"-temp", picture.string()})));
    ASSERT_TRUE(WaitForEditor()) << "the program showed no window";
    Shot("started");
    // The window manager's close asks whether to save; Escape is Cancel.
    Desktop().RequestClose(editor_);
    ASSERT_TRUE(WaitForQuestion()) << "closing asked nothing";
    Shot("question");
    Desktop().TapKey(XK_Escape);
    EXPECT_TRUE(WaitUntil([&] { return run_->Windows().size() == 1u; })) << "the question stayed";
    EXPECT_TRUE(run_->Running()) << "Cancel did not keep the program";
    // Asked again, Don't save (the button after the default Save) ends it.
    Desktop().RequestClose(editor_);
    ASSERT_TRUE(WaitForQuestion()) << "the second close asked nothing";
    Desktop().TapKey(XK_Tab);
    Desktop().TapKey(XK_Return);
    EXPECT_EQ(run_->WaitForExit(std::chrono::seconds(20)), 1);
    EXPECT_TRUE(run_->Logged("Exiting by Close command")) << run_->Log();
    EXPECT_TRUE(Downloads().empty()) << "Don't save handed a picture on";
}

TEST_F(ProgramDesktopTest, ShortcutsBeforeAnyPictureAreHarmless) {
    const std::filesystem::path picture = folder_ / "prepared.png";
    ASSERT_TRUE(WritePicture(picture, 0x3366AA, 320, 200));
    ASSERT_TRUE(run_->Start(Arguments({"-temp", picture.string()})));
    ASSERT_TRUE(WaitForEditor()) << "the program showed no window";
    // Undo, redo, copy, paste and the zoom keys before anything was drawn, then F5.
    for (unsigned long key : {XK_z, XK_y, XK_c, XK_v, XK_equal, XK_minus, XK_0}) Chord(XK_Control_L, key);
    Desktop().TapKey(XK_F5);
    EXPECT_TRUE(run_->WaitForLog("User action: Paste"));
    ASSERT_TRUE(Desktop().WaitForStillScreen());
    Shot("after-shortcuts");
    ASSERT_TRUE(run_->Running()) << "a shortcut ended the program";
    // Alt+F4 closes it like the window manager's close.
    Chord(XK_Alt_L, XK_F4);
    ASSERT_TRUE(WaitForQuestion()) << "Alt+F4 asked nothing";
    Desktop().TapKey(XK_Tab);
    Desktop().TapKey(XK_Return);
    EXPECT_EQ(run_->WaitForExit(std::chrono::seconds(20)), 1);
}

}  // namespace
}  // namespace desktop

#endif
