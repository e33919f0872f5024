/*
 * Shows four common dialogs with a child window as owner and watches the top-level window above
 * it. The scripted backend calls back while a dialog is up, and that callback stands in for the
 * user's time: it queues a timer and a message, then pumps one turn through the owner object. Each
 * pass expects the frame disabled inside the callback, both messages delivered once, and the frame
 * enabled again after the dialog returns. Two further tests drive the owner object directly, for a
 * pending quit and for a frame that was disabled beforehand.
 */
#include "support/headless_fixture.h"

#include "platform/win/timer.h"
#include "platform/wtl/common_dialog_owner.h"
#include "platform/wtl/file_dialog.h"
#include "platform/wtl/print_dialogs.h"

#include <functional>
#include <string>

using headless::HeadlessTest;

namespace {

class CommonDialogOwnerTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        frame_ = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        view_ = MakeWindow(WS_CHILD | WS_VISIBLE, frame_, RECT{0, 0, 50, 50});
        Pump();
        // Drops the messages that creating and showing the two windows caused, so later counts see
        // only what a test provokes.
        ClearRecord();
    }
    HWND frame_ = nullptr;
    HWND view_ = nullptr;
};

// Each common dialog, shown for the view, as the program calls it.
struct Shown {
    std::string name;
    std::function<void(HWND owner)> show;
};

const std::vector<Shown>& Dialogs() {
    static const std::vector<Shown> dialogs = {
        {"open",
         [](HWND owner) {
             WCHAR file[64] = L"";
             OPENFILENAMEW info;
             info.hwndOwner = owner;
             info.lpstrFile = file;
             info.nMaxFile = 64;
             (void)GetOpenFileNameW(&info);
         }},
        {"save",
         [](HWND owner) {
             WCHAR file[64] = L"";
             OPENFILENAMEW info;
             info.hwndOwner = owner;
             info.lpstrFile = file;
             info.nMaxFile = 64;
             (void)GetSaveFileNameW(&info);
         }},
        {"page setup",
         [](HWND owner) {
             PAGESETUPDLGW setup{};
             setup.hwndOwner = owner;
             (void)PageSetupDlgW(&setup);
         }},
        {"print",
         [](HWND owner) {
             PRINTDLGEXW print{};
             print.hwndOwner = owner;
             (void)PrintDlgExW(&print);
         }},
    };
    return dialogs;
}

TEST_F(CommonDialogOwnerTest, TheOwnersFrameIsDisabledWhileTheLoopRunsAndEnabledAfterwards) {
    auto& scripted = backend_->ScriptedDialogs();
    for (const Shown& dialog : Dialogs()) {
        // Cleared on each pass, because the counts of one message below are per dialog and not a
        // running total.
        ClearRecord();
        bool enabledWhileShown = true;
        bool pumped = false;
        // The callback runs inside dialog.show and captures this pass's locals by reference, so it
        // must be replaced or removed before they are used again out of scope.
        scripted.SetWhileShown([&](const platform::DialogOwner& owner) {
            enabledWhileShown = IsWindowEnabled(frame_) != FALSE;
            // The user takes time: a timer of the frame and a posted message arrive meanwhile.
            SetTimer(frame_, 7, 100, nullptr);
            PostMessageW(view_, WM_APP + 1, 0, 0);
            // 150 ms passes the 100 ms timer once but not twice, so a single WM_TIMER is due.
            clock_.clock.Advance(150);
            ASSERT_TRUE(owner.pumpOnce);
            pumped = owner.pumpOnce();
            KillTimer(frame_, 7);
        });
        dialog.show(view_);
        EXPECT_FALSE(enabledWhileShown) << dialog.name;
        EXPECT_TRUE(pumped) << dialog.name;
        EXPECT_EQ(scripted.Owners().back(), NativeOf(frame_)) << dialog.name << ": owned by the top-level window";
        EXPECT_TRUE(IsWindowEnabled(frame_)) << dialog.name;
        EXPECT_EQ(MessagesOf(view_, {WM_APP + 1}).size(), 1u) << dialog.name;
        EXPECT_EQ(MessagesOf(frame_, {WM_TIMER}).size(), 1u) << dialog.name;
    }
    scripted.SetWhileShown(nullptr);
}

TEST_F(CommonDialogOwnerTest, AQuitEndsTheTurnAndIsLeftForTheOuterLoop) {
    platform::CommonDialogOwner owner(nullptr);
    EXPECT_EQ(owner.Get().window, 0u);
    PostQuitMessage(3);
    // The turn reports false for the quit, yet the message must still be in the queue with its
    // exit code 3, or the outer loop would never end.
    EXPECT_FALSE(owner.Get().pumpOnce());
    MSG message{};
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(message.wParam, 3u);
}

TEST_F(CommonDialogOwnerTest, AnOwnerAlreadyDisabledStaysDisabled) {
    EnableWindow(frame_, FALSE);
    {
        // The inner scope makes the owner object's destructor run before the last check, which is
        // where a wrongly restored enabled state would show.
        platform::CommonDialogOwner owner(view_);
        EXPECT_EQ(owner.Get().window, NativeOf(frame_));
    }
    EXPECT_FALSE(IsWindowEnabled(frame_));
}

}  // namespace
