/*
 * Feeds keys and mouse input through the capture hooks and checks both outputs: the private
 * messages posted to a target window and the input that still reaches the foreign program. A hook
 * posts what it watches and, with swallowing on, keeps it from that program. One hook of a kind
 * can be installed at a time; it holds the keyboard or pointer grab until it is uninstalled or
 * destroyed.
 */
#include "capture/capture_messages.h"
#include "capture/keyboard_hook.h"
#include "capture/mouse_hook.h"
#include "support/headless_fixture.h"

#include "platform/win/input.h"

#include <gtest/gtest.h>

namespace Screenshot {
namespace {

class HooksTest : public headless::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        platform::ForeignWindowSpec spec;
        spec.rect = RECT{600, 100, 900, 400};
        foreign = backend_->AddForeignWindow(spec);
        // The foreign window gets the focus, so keys that the hook lets through end up in its log.
        backend_->ActivateForeign(foreign);
        target = MakeWindow(WS_POPUP);
        // Messages from setting up the windows are handled first, then both records are cleared,
        // so the tests see only their own input.
        Pump();
        backend_->ClearForwardedInputLog();
        ClearRecord();
    }
    // The private messages the target got, with their wParam.
    std::vector<std::pair<UINT, WPARAM>> Posted() {
        Pump();
        std::vector<std::pair<UINT, WPARAM>> result;
        // Walks the message numbers from first to last, so the result is grouped by message and
        // not by time. The private messages must stay consecutive for this loop to cover them.
        for (UINT message = kWatchedKeyDownMessage; message <= kRightButtonUpMessage; ++message) {
            for (const auto& r : Recorded(target, message)) result.emplace_back(r.message, r.wParam);
        }
        return result;
    }
    int Forwarded(platform::EventKind kind) {
        int count = 0;
        for (const auto& e : backend_->ForwardedInputLog()) count += e.kind == kind ? 1 : 0;
        return count;
    }
    platform::NativeWindowId foreign = 0;
    HWND target = nullptr;
};

TEST_F(HooksTest, WatchedKeysArePostedAndSwallowedOthersPass) {
    KeyboardHook hook;
    hook.AddKey(VK_ESCAPE);
    hook.AddKey(VK_SPACE);
    hook.SetTarget(target);
    hook.SetSwallow(true);
    ASSERT_TRUE(hook.Install());
    backend_->TapKey(VK_ESCAPE);
    backend_->TapKey(VK_SPACE, L" ");
    backend_->TapKey('Q', L"q");
    // Esc goes down and up before Space does, yet both downs come first here because Posted()
    // groups by message.
    const std::vector<std::pair<UINT, WPARAM>> expected{{kWatchedKeyDownMessage, VK_ESCAPE},
                                                         {kWatchedKeyDownMessage, VK_SPACE},
                                                         {kWatchedKeyUpMessage, VK_ESCAPE},
                                                         {kWatchedKeyUpMessage, VK_SPACE}};
    EXPECT_EQ(Posted(), expected);
    // Only Q reached the program with the focus.
    EXPECT_EQ(Forwarded(platform::EventKind::KeyDown), 1);
    for (const auto& e : backend_->ForwardedInputLog()) EXPECT_EQ(e.virtualKey, static_cast<UINT>('Q'));
}

TEST_F(HooksTest, SystemKeysPassWithoutAMessage) {
    KeyboardHook hook;
    hook.AddKey(VK_ESCAPE);
    hook.AddKey(VK_SPACE);
    hook.SetTarget(target);
    hook.SetSwallow(true);
    ASSERT_TRUE(hook.Install());
    // With Alt held, Esc and Space are system keys, such as Alt+Esc for switching windows, and are
    // left to the system even though they are watched. The three forwarded downs are Alt, Esc and
    // Space.
    backend_->PressKey(VK_MENU);
    backend_->TapKey(VK_ESCAPE);
    backend_->TapKey(VK_SPACE, L" ");
    backend_->ReleaseKey(VK_MENU);
    EXPECT_TRUE(Posted().empty());
    EXPECT_EQ(Forwarded(platform::EventKind::KeyDown), 3);
}

TEST_F(HooksTest, WithoutSwallowingTheKeyReachesTheProgramToo) {
    KeyboardHook hook;
    hook.AddKey(VK_ESCAPE);
    hook.SetTarget(target);
    // Swallowing is off unless requested: the target gets down and up, two messages, and the
    // program gets the key as well.
    ASSERT_TRUE(hook.Install());
    backend_->TapKey(VK_ESCAPE);
    EXPECT_EQ(Posted().size(), 2u);
    EXPECT_EQ(Forwarded(platform::EventKind::KeyDown), 1);
}

TEST_F(HooksTest, ButtonsArePostedAndSwallowedMovesAndWheelsPass) {
    MouseHook hook;
    hook.SetTarget(target);
    hook.SetSwallow(true);
    ASSERT_TRUE(hook.Install());
    // Both clicks land inside the foreign window, which spans (600, 100) to (900, 400), so it
    // would have received them without the hook.
    backend_->Click(POINT{700, 200});
    backend_->Click(POINT{710, 210}, platform::MouseButton::Right);
    backend_->Wheel(120);
    const std::vector<std::pair<UINT, WPARAM>> expected{{kLeftButtonDownMessage, 0},
                                                         {kLeftButtonUpMessage, 0},
                                                         {kRightButtonDownMessage, 0},
                                                         {kRightButtonUpMessage, 0}};
    EXPECT_EQ(Posted(), expected);
    // The program under the pointer got no click, only the moves and the wheel.
    EXPECT_EQ(Forwarded(platform::EventKind::ButtonDown), 0);
    EXPECT_EQ(Forwarded(platform::EventKind::ButtonUp), 0);
    EXPECT_EQ(Forwarded(platform::EventKind::Wheel), 1);
}

TEST_F(HooksTest, OneHookOfAKindAtATimeAndOnlyItsOwnerClearsTheSlot) {
    KeyboardHook first;
    KeyboardHook second;
    ASSERT_TRUE(first.Install());
    EXPECT_EQ(KeyboardHook::Active(), &first);
    EXPECT_FALSE(second.Install());
    EXPECT_FALSE(second.IsInstalled());
    // Uninstalling a hook that never got the slot must not release the grab or clear the pointer
    // of the one that did.
    second.Uninstall();
    EXPECT_EQ(KeyboardHook::Active(), &first);
    EXPECT_TRUE(backend_->KeyboardGrabbed());
    first.Uninstall();
    EXPECT_EQ(KeyboardHook::Active(), nullptr);
    EXPECT_FALSE(backend_->KeyboardGrabbed());
    {
        MouseHook scoped;
        ASSERT_TRUE(scoped.Install());
        // No Uninstall call here: the destructor has to free the slot and the pointer grab.
        EXPECT_TRUE(backend_->PointerGrabbed());
    }
    EXPECT_EQ(MouseHook::Active(), nullptr);
    EXPECT_FALSE(backend_->PointerGrabbed());
}

TEST_F(HooksTest, AGoneTargetIsNoFailure) {
    KeyboardHook hook;
    hook.AddKey(VK_ESCAPE);
    hook.SetTarget(target);
    hook.SetSwallow(true);
    ASSERT_TRUE(hook.Install());
    DestroyWindow(target);
    backend_->TapKey(VK_ESCAPE);
    Pump();
    // The key is swallowed although nobody receives its message, so losing the target does not
    // turn swallowing off.
    EXPECT_EQ(Forwarded(platform::EventKind::KeyDown), 0);
}

}  // namespace
}  // namespace Screenshot
