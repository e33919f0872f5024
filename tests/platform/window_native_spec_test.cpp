// Which of our top-level windows the desktop gets past its window manager
// (override-redirect) and which it manages, from the windows' styles.

#include "support/headless_fixture.h"

namespace {

using WindowNativeSpecTest = headless::HeadlessTest;

TEST_F(WindowNativeSpecTest, OnlyPopupsThatTakeNoActivationAndTheirOwnInputGoPastTheWindowManager) {
    struct Case {
        const char* window;
        DWORD style;
        DWORD exStyle;
        bool popup;
        bool overrideRedirect;
    };
    const Case cases[] = {
        {"capture overlay", WS_POPUP, WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TOPMOST, true, true},
        {"countdown panel", WS_POPUP, WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TOPMOST | WS_EX_TRANSPARENT, true, false},
        {"tooltip", WS_POPUP, WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, true, true},
        {"isolation backdrop", WS_POPUP, WS_EX_LAYERED | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, true, true},
        {"topmost isolation backdrop", WS_POPUP, WS_EX_LAYERED | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST,
         true, true},
        {"borderless dialog", WS_POPUP, WS_EX_TOPMOST, true, false},
        {"captioned popup dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_NOACTIVATE, false, false},
        {"frame", WS_OVERLAPPEDWINDOW, WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, false, false},
    };
    for (const Case& c : cases) {
        HWND window = MakeWindow(c.style, nullptr, RECT{10, 20, 210, 170}, c.exStyle);
        ASSERT_NE(window, nullptr) << c.window;
        const auto state = backend_->WindowState(NativeOf(window));
        ASSERT_TRUE(state) << c.window;
        EXPECT_EQ(state->spec.popup, c.popup) << c.window;
        EXPECT_EQ(state->spec.overrideRedirect, c.overrideRedirect) << c.window;
        DestroyWindow(window);
    }
}

}  // namespace
