// The program started to open a file, as the browser starts it: GTK's open
// chooser comes up first; a picture named in its location entry opens in
// the editor, and a chooser cancelled or a file that holds no picture ends
// the program without an editor left behind.

#include "program_desktop_fixture.h"

#ifdef PICTRIX_PROGRAM

namespace desktop {
namespace {

constexpr std::uint32_t kPictureColour = 0xC04080;

class ProgramOpenDesktopTest : public ProgramDesktopTest {
protected:
    // Started with the open action; the chooser, shown and focused.
    std::optional<XWindow> StartWithTheChooser() {
        EXPECT_TRUE(run_->Start(Arguments({"-action", "OpenFile"})));
        const auto chooser = run_->WaitForWindowNamed("Open", std::chrono::seconds(20));
        EXPECT_TRUE(chooser) << "no open chooser came up";
        if (!chooser) return chooser;
        EXPECT_TRUE(WaitUntil([&] { return Desktop().HasFocus(*chooser); })) << "the chooser never got the focus";
        EXPECT_TRUE(Desktop().WaitForStillScreen());
        Shot("chooser");
        return chooser;
    }
    // The path typed into the chooser's location entry, and Enter.
    void Choose(const std::filesystem::path& path) {
        Type({"key ctrl+l", "type --delay 20 '" + path.string() + "'"});
        Desktop().WaitForStillScreen();
        Shot("typed");
        Type({"key Return"});
    }
    void Type(const std::vector<std::string>& steps) {
        for (const std::string& step : steps) {
            ChildProcess* tool = Desktop().Spawn({"sh", "-c", "xdotool " + step});
            ASSERT_TRUE(tool);
            ASSERT_TRUE(WaitUntil([&] { return !tool->Running(); }));
        }
    }
    // Waits for the program to end by itself, with none of its windows left.
    void ExpectItEndsWith(int code) {
        EXPECT_EQ(run_->WaitForExit(std::chrono::seconds(20)), code) << run_->Log();
        EXPECT_TRUE(run_->Windows().empty());
        EXPECT_TRUE(Downloads().empty()) << "something was handed on";
    }
};

TEST_F(ProgramOpenDesktopTest, APictureNamedInTheChooserOpensInTheEditor) {
    const auto picture = folder_ / "magenta.png";
    ASSERT_TRUE(WritePicture(picture, kPictureColour, 480, 320));
    const auto chooser = StartWithTheChooser();
    ASSERT_TRUE(chooser);
    Choose(picture);
    ASSERT_TRUE(WaitUntil([&] { return !run_->Viewable(*chooser); })) << "the chooser stayed";
    ASSERT_TRUE(WaitForEditor()) << "no editor for the picture";
    // Read where the window is now: the window manager may still move it.
    std::optional<ClientArea> now;
    const bool shown = WaitUntil([&] {
        now = run_->AreaOf(editor_);
        return now && Near(Desktop().Pixel(now->Centre().x, now->Centre().y), kPictureColour, 12);
    });
    Shot("editor");
    ASSERT_TRUE(shown) << "the picture is not shown in the editor";
    EXPECT_TRUE(std::filesystem::exists(picture)) << "the picture chosen is kept where it was";
    EXPECT_TRUE(run_->Running());
    run_->Stop();
}

TEST_F(ProgramOpenDesktopTest, ACancelledChooserEndsTheProgram) {
    const auto chooser = StartWithTheChooser();
    ASSERT_TRUE(chooser);
    Desktop().TapKey(XK_Escape);
    // The frame is closed as after any close of the editor.
    ExpectItEndsWith(1);
}

TEST_F(ProgramOpenDesktopTest, AFileHoldingNoPictureIsToldAndEndsTheProgram) {
    const auto broken = folder_ / "broken.png";
    std::ofstream(broken, std::ios::binary) << "\x89PNG\r\n\x1a\n not really a picture";
    const std::string before = ReadText(broken);
    const auto chooser = StartWithTheChooser();
    ASSERT_TRUE(chooser);
    Choose(broken);
    // The message box bears the product's name.
    const auto message = run_->WaitForWindowNamed("Korvel.Navia", std::chrono::seconds(20));
    ASSERT_TRUE(message) << "the failure was not told";
    ASSERT_TRUE(WaitUntil([&] { return Desktop().HasFocus(*message); }) && Desktop().WaitForStillScreen());
    Shot("message");
    Desktop().TapKey(XK_Return);
    ExpectItEndsWith(1);
    EXPECT_EQ(ReadText(broken), before) << "the file chosen was changed";
}

}  // namespace
}  // namespace desktop

#endif  // PICTRIX_PROGRAM
