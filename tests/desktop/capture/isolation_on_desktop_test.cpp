// A window of another program isolated on the backdrops on a real X
// server: our backdrop goes directly below that window, shows white and
// then black behind it while the program's code paints between sleeps, and
// the picture holds the window without what lay behind it. The other
// program's window is never left above the others.

#include "desktop/capture/capture_desktop_support.h"

#include "capture/capture_screenshot.h"
#include "platform/win/window.h"

#include <X11/keysym.h>

namespace desktop {
namespace {

constexpr std::uint32_t kBehind = 0x3060C0;
constexpr std::uint32_t kTarget = 0xC08030;

using IsolationOnDesktopTest = CaptureDesktopTest;

TEST_F(IsolationOnDesktopTest, TheActiveWindowOfAnotherProgramIsTakenOverItsBackdropsWithoutWhatLiesBehind) {
    const RootPoint origin = Desktop().PrimaryOrigin();
    ShowForeign("Behind", kBehind, origin.x + 100, origin.y + 100, 1000, 700);
    const RootRect target{origin.x + 350, origin.y + 300, 400, 300};
    ShowForeign("Target", kTarget, target.x, target.y, target.width, target.height);
    std::optional<XWindow> client;
    ASSERT_TRUE(WaitUntil([&] { return (client = Desktop().FindClientByName("Target")).has_value(); }));
    // Active, as the window the user works in.
    Desktop().Click(target.x + 200, target.y + 150);
    ASSERT_TRUE(PumpUntil([&] {
        HWND active = GetForegroundWindow();
        wchar_t title[32] = {};
        return active && GetWindowTextW(active, title, 32) > 0 && std::wstring(title) == L"Target";
    }));

    // Beside the window, inside the margin the backdrop reaches.
    const RootPoint margin{target.x - 20, target.y + 150};
    std::atomic<bool> sawWhite{false}, sawBlack{false};
    std::thread watcher([&] {
        sawWhite = WaitUntil([&] { return Desktop().Pixel(margin.x, margin.y) == 0xFFFFFFu; });
        if (sawWhite) Shot("white-backdrop");
        sawBlack = WaitUntil([&] { return Desktop().Pixel(margin.x, margin.y) == 0x000000u; });
        if (sawBlack) Shot("black-backdrop");
    });
    std::vector<std::uint8_t> png;
    Screenshot::CapturePlacement info;
    std::string windowList;
    const int job = Screenshot::CaptureActiveWindow(png, info, windowList, 0, std::wstring());
    watcher.join();
    ASSERT_EQ(job, 0);
    EXPECT_TRUE(sawWhite) << "no white backdrop behind the window";
    EXPECT_TRUE(sawBlack) << "no black backdrop behind the window";
    Picture picture;
    ASSERT_TRUE(picture.Load(png, TestName() + "-picture"));
    // The window with its frame, trimmed to where it is opaque.
    EXPECT_GE(picture.Width(), target.width);
    EXPECT_GE(picture.Height(), target.height);
    EXPECT_LT(picture.Width(), target.width + 64);
    EXPECT_LT(picture.Height(), target.height + 64);
    EXPECT_EQ(picture.Count(0, 0, picture.Width(), picture.Height(), kBehind), 0) << "the window behind shows";
    EXPECT_EQ(picture.At(picture.Width() / 2, picture.Height() / 2), kTarget);
    // Placed where the window is on the screen.
    const RootPoint placed = Root(POINT{info.imageInfo.screenLeft, info.imageInfo.screenTop});
    EXPECT_LE(placed.x, target.x);
    EXPECT_LE(placed.y, target.y);
    EXPECT_GT(placed.x + picture.Width(), target.x + target.width - 1);
    EXPECT_GT(placed.y + picture.Height(), target.y + target.height - 1);
    EXPECT_EQ(info.imageInfo.width, picture.Width());
    // The backdrop is gone and the other program's window was left as it was.
    EXPECT_TRUE(WaitUntil([&] { return Desktop().Pixel(margin.x, margin.y) == kBehind; }));
    EXPECT_FALSE(IsKeptAbove(Desktop(), *client));
}

}  // namespace
}  // namespace desktop
