// Which of our top-level windows the desktop gets past its window manager
// (override-redirect) and which it manages, from the windows' styles.

#include "support/headless_fixture.h"

#include "platform/wtl/dialog_impl.h"

namespace {

using WindowNativeSpecTest = headless::HeadlessTest;

// Two decisions are read from the native window. It counts as a popup when it has WS_POPUP and no
// caption. It goes past the window manager when it is such a popup, has WS_EX_NOACTIVATE and lacks
// WS_EX_TRANSPARENT.
TEST_F(WindowNativeSpecTest, OnlyPopupsThatTakeNoActivationAndTheirOwnInputGoPastTheWindowManager) {
    struct Case {
        const char* window;
        DWORD style;
        DWORD exStyle;
        bool popup;
        bool overrideRedirect;
    };
    // The countdown panel differs from the capture overlay by WS_EX_TRANSPARENT alone, and that
    // makes it managed. The borderless dialog may be activated, so it is managed as well. The
    // captioned popup and the frame have WS_EX_NOACTIVATE, but their captions keep them from being
    // popups.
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

// The sizing border comes from WS_THICKFRAME and the dialog flag from WS_EX_DLGMODALFRAME. Each
// button needs its own box style together with WS_SYSMENU.
TEST_F(WindowNativeSpecTest, TheFramesButtonsAndHandlesFollowTheStyles) {
    struct Case {
        const char* window;
        DWORD style;
        DWORD exStyle;
        bool minimizeBox, maximizeBox, resizable, dialog;
    };
    // WS_OVERLAPPEDWINDOW already contains the caption, the system menu, the sizing border and
    // both boxes, so the first row needs no more styles.
    const Case cases[] = {
        {"frame", WS_OVERLAPPEDWINDOW, 0, true, true, true, false},
        {"captioned popup", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, false, false, false, false},
        {"modal frame", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, false, false, false, true},
        {"minimise only", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, true, false, false, false},
        {"resizable without buttons", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 0, false, false, true, false},
        // The boxes come with the system menu only, as on Windows.
        {"boxes without a system menu", WS_OVERLAPPED | WS_CAPTION | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0, false, false,
         false, false},
    };
    for (const Case& c : cases) {
        HWND window = MakeWindow(c.style, nullptr, RECT{10, 20, 210, 170}, c.exStyle);
        ASSERT_NE(window, nullptr) << c.window;
        const auto state = backend_->WindowState(NativeOf(window));
        ASSERT_TRUE(state) << c.window;
        EXPECT_EQ(state->spec.minimizeBox, c.minimizeBox) << c.window;
        EXPECT_EQ(state->spec.maximizeBox, c.maximizeBox) << c.window;
        EXPECT_EQ(state->spec.resizable, c.resizable) << c.window;
        EXPECT_EQ(state->spec.dialog, c.dialog) << c.window;
        DestroyWindow(window);
    }

    // Every window the dialog manager makes is a dialog box, whatever its template says.
    CMemDlgTemplate t;
    // These are the styles of the captioned popup above, which is no dialog, and the extended
    // style is 0. The dialog flag checked below must therefore come from the dialog manager.
    t.Create(true, L"Question", RECT{10, 6, 210, 106}, WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, L"Segoe UI", 9);
    HWND dialog = CreateDialogIndirectParamW(nullptr, t.GetTemplatePtr(), nullptr, nullptr, 0);
    ASSERT_NE(dialog, nullptr);
    const auto state = backend_->WindowState(NativeOf(dialog));
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->spec.dialog);
    EXPECT_FALSE(state->spec.minimizeBox);
    EXPECT_FALSE(state->spec.maximizeBox);
    DestroyWindow(dialog);
}

TEST_F(WindowNativeSpecTest, AResizableWindowsTrackSizesReachTheWindowManager) {
    constexpr SIZE kMinimum{420, 310};
    // Installed before the window is made, because WM_GETMINMAXINFO is already sent during
    // creation. The handler writes its limits through the pointer in lParam and returns 0 to mark
    // the message as answered.
    Handle([&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message != WM_GETMINMAXINFO) return std::nullopt;
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize = POINT{kMinimum.cx, kMinimum.cy};
        info->ptMaxTrackSize = POINT{1500, 1000};
        return 0;
    });
    // 800 by 600 lies between the two limits, so the starting size needs no correction.
    HWND window = MakeWindow(WS_OVERLAPPEDWINDOW, nullptr, RECT{10, 20, 810, 620});
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOWNORMAL);
    auto state = backend_->WindowState(NativeOf(window));
    ASSERT_TRUE(state);
    EXPECT_EQ(state->minimumSize.cx, kMinimum.cx);
    EXPECT_EQ(state->minimumSize.cy, kMinimum.cy);
    EXPECT_EQ(state->maximumSize.cx, 1500);
    EXPECT_EQ(state->maximumSize.cy, 1000);

    // A window manager that resized it smaller anyway is overruled.
    backend_->MoveByWindowManager(NativeOf(window), RECT{10, 20, 110, 120});
    // The window manager's move has to be pumped before the program reacts to it. It asked for 100
    // by 100, and the window must end at 420 by 310.
    Pump();
    RECT rect{};
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.right - rect.left, kMinimum.cx);
    EXPECT_EQ(rect.bottom - rect.top, kMinimum.cy);
    DestroyWindow(window);

    // A window of fixed size tells the window manager nothing.
    HWND fixed = MakeWindow(WS_POPUP | WS_CAPTION | WS_SYSMENU, nullptr, RECT{10, 20, 210, 170});
    ShowWindow(fixed, SW_SHOWNORMAL);
    // The handler is still installed and would offer 420 by 310 if asked. A minimum of 0 therefore
    // shows that limits are not passed on for a window without a sizing border.
    state = backend_->WindowState(NativeOf(fixed));
    ASSERT_TRUE(state);
    EXPECT_EQ(state->minimumSize.cx, 0);
    DestroyWindow(fixed);
}

}  // namespace
