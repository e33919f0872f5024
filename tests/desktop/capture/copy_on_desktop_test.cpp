// A capture copied to the clipboard outlives the program that took it: a
// program of ours takes the screen with the copy, ends its loop and exits;
// another client (xclip) then reads the picture from the desktop's
// clipboard manager.

#include "desktop/capture/capture_desktop_support.h"

namespace desktop {
namespace {

std::string CopyAndExitTool() {
    return std::string(PICTRIX_DESKTOP_TOOLS_DIR) + "/pictrix_test_capture_copy_and_exit";
}

class CopyOnDesktopTest : public CaptureDesktopTest {
protected:
    Options DesktopOptions() const override {
        Options options = ProfileOptions();
        options.clipboardManager = true;
        return options;
    }
    // Runs a shell command line of another client and waits for its end.
    bool Run(const std::string& command) {
        ChildProcess* child = Desktop().Spawn({"sh", "-c", command});
        return child && WaitUntil([&] { return !child->Running(); });
    }
};

TEST_F(CopyOnDesktopTest, ACopiedCaptureIsReadFromTheClipboardManagerAfterTheProgramHasEnded) {
    constexpr std::uint32_t kPaper = 0xC08030;
    ShowForeign("Paper", kPaper, 1400, 300);
    ASSERT_TRUE(Desktop().WaitForStillScreen());
    Picture screen;
    ASSERT_TRUE(screen.LoadFile(Shot("before")));

    ChildProcess* program = Desktop().Spawn({CopyAndExitTool()});
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return !program->Running(); }, std::chrono::seconds(30))) << "the program did not end";
    // Gone, and the clipboard is the manager's now.
    ASSERT_TRUE(Desktop().SelectionOwned("CLIPBOARD"));

    const auto out = OutputDirectory() / ((ProfileName().empty() ? "" : ProfileName() + "_") + TestName() + "-read.png");
    std::filesystem::remove(out);
    ASSERT_TRUE(Run("xclip -o -selection clipboard -t image/png > '" + out.string() + "'"));
    Picture copied;
    ASSERT_TRUE(copied.LoadFile(out)) << "xclip read no PNG";
    ASSERT_EQ(copied.Width(), screen.Width());
    ASSERT_EQ(copied.Height(), screen.Height());
    // Where a monitor shows the screen, the copy is the screen.
    const auto& monitors = Desktop().CurrentOptions().monitors;
    auto onMonitor = [&](int x, int y) {
        if (monitors.empty()) return true;
        for (const MonitorLayout& m : monitors) {
            if (x >= m.x && x < m.x + m.width && y >= m.y && y < m.y + m.height) return true;
        }
        return false;
    };
    int different = 0;
    for (int y = 0; y < screen.Height(); ++y) {
        for (int x = 0; x < screen.Width(); ++x) {
            if (onMonitor(x, y)) different += copied.At(x, y) != screen.At(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(different, 0);
    EXPECT_EQ(copied.At(1600, 450), kPaper);
}

}  // namespace
}  // namespace desktop
