/*
 * Feeds scripted pointer and keyboard input to a headless backend and checks the window messages,
 * key states, cursor and hook calls that come out. A test queues input through backend_, runs Pump
 * or its own PeekMessageW loop to have it delivered, then reads what was recorded for a window.
 * Targets and key states are settled as messages are retrieved, so the order of queueing, pumping
 * and changing focus or capture decides the result. The hook test also shares a global log with
 * two hook procedures.
 */
#include "support/headless_fixture.h"

#include "platform/win/accelerator.h"
#include "platform/win/cursor.h"
#include "platform/win/hook.h"
#include "platform/win/input.h"

#include <algorithm>

using headless::Describe;
using headless::HeadlessTest;
using platform::MouseButton;

namespace {

// Gives the tests a top-level window at (100,100) with a child at (10,10) inside it. Client areas
// start at the corner of the window rectangle, with no frame added, so the child covers 110 to 210
// on the screen in both directions.
class InputTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        top_ = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{100, 100, 500, 400});
        child_ = MakeWindow(WS_CHILD | WS_VISIBLE, top_, RECT{10, 10, 110, 110});
        Pump();
        // Clearing after the Pump drops what creating and showing the windows sent, so the tests
        // can count from zero.
        ClearRecord();
    }
    std::vector<UINT> MouseMessages(HWND w) {
        return MessagesOf(w, {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN,
                              WM_RBUTTONUP, WM_MOUSELEAVE, WM_MOUSEWHEEL});
    }
    HWND top_ = nullptr;
    HWND child_ = nullptr;
};

TEST_F(InputTest, ClicksArriveInClientCoordinatesOfTheWindowUnderThePointer) {
    backend_->Click(POINT{125, 130});
    Pump();
    const auto downs = Recorded(child_, WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 1u);
    // The child's client origin is at (110,110) on the screen, so 125 - 110 = 15 and 130 - 110 =
    // 20.
    EXPECT_EQ(GET_X_LPARAM(downs[0].lParam), 15);
    EXPECT_EQ(GET_Y_LPARAM(downs[0].lParam), 20);
    EXPECT_EQ(downs[0].wParam & MK_LBUTTON, MK_LBUTTON);
    const auto ups = Recorded(child_, WM_LBUTTONUP);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(ups[0].wParam & MK_LBUTTON, 0u);
    EXPECT_FALSE(Recorded(child_, WM_SETCURSOR).empty());
}

// A press closes a window while its release is already posted to it (as a
// capture overlay closed by a key): what is left for the gone window must
// not hold back the input of a loop filtered to the next window.
TEST_F(InputTest, PostsLeftForADestroyedWindowDoNotHoldBackInput) {
    HWND gone = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{600, 100, 700, 200});
    PostMessageW(gone, WM_APP, 0, 0);
    ASSERT_TRUE(DestroyWindow(gone));
    backend_->Click(POINT{125, 130});
    MSG m;
    // The bound of 100 makes a loop that keeps finding messages fail the test instead of hanging
    // it. Filtering by top_ also takes messages for child_, where the click lands.
    for (int i = 0; i < 100 && PeekMessageW(&m, top_, 0, 0, PM_REMOVE); ++i) DispatchMessageW(&m);
    EXPECT_EQ(Recorded(child_, WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(Recorded(child_, WM_LBUTTONUP).size(), 1u);
    EXPECT_FALSE(PeekMessageW(&m, nullptr, WM_APP, WM_APP, PM_REMOVE));
}

TEST_F(InputTest, DoubleClicksNeedTheClassStyleTimeAndDistance) {
    struct Case {
        const char* name;
        std::uint64_t gap;
        int dx;
        std::vector<UINT> expected;
    };
    // A gap of 100 ms and 1 pixel makes a pair, while 600 ms or 3 pixels starts a new click. The
    // second press of a pair comes as WM_LBUTTONDBLCLK in place of WM_LBUTTONDOWN; its release
    // stays an ordinary WM_LBUTTONUP.
    const std::vector<Case> cases = {
        {"quick and close", 100, 1, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
        {"too slow", 600, 0, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
        {"too far", 100, 3, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
    };
    for (const auto& c : cases) {
        // The long pause keeps the last click of one case from pairing with the first of the next.
        clock_.clock.Advance(10000);
        ClearRecord();
        backend_->Click(POINT{150, 150});
        clock_.clock.Advance(c.gap);
        backend_->Click(POINT{150 + c.dx, 150});
        Pump();
        const auto got = MessagesOf(child_, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK});
        EXPECT_EQ(got, c.expected) << c.name << ": " << Describe(got);
    }
}

TEST_F(InputTest, CaptureSendsMovesOutsideTheWindowWithNegativeCoordinates) {
    backend_->MovePointer(POINT{150, 150});
    backend_->PressButton(MouseButton::Left);
    Pump();
    // Without capture the release at (90,80) would miss the child. With it the child gets 90 - 110
    // = -20 and 80 - 110 = -30, which has to be read as signed 16-bit values; LOWORD would give
    // 65516 for -20.
    SetCapture(child_);
    backend_->MovePointer(POINT{90, 80});
    backend_->ReleaseButton(MouseButton::Left);
    Pump();
    const auto ups = Recorded(child_, WM_LBUTTONUP);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(ups[0].lParam), -20);
    EXPECT_EQ(GET_Y_LPARAM(ups[0].lParam), -30);
    ReleaseCapture();
}

TEST_F(InputTest, MouseLeaveIsPostedOnceAfterTracking) {
    backend_->MovePointer(POINT{150, 150});
    Pump();
    TRACKMOUSEEVENT track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = child_;
    // A request lasts for one leave: the first move out of the child uses it up, so the second
    // move adds no other WM_MOUSELEAVE.
    ASSERT_TRUE(TrackMouseEvent(&track));
    backend_->MovePointer(POINT{300, 300});  // over the parent
    backend_->MovePointer(POINT{900, 900});  // off our windows
    Pump();
    EXPECT_EQ(Recorded(child_, WM_MOUSELEAVE).size(), 1u);
}

TEST_F(InputTest, KeysBecomeKeyAndCharMessagesForTheFocus) {
    SetFocus(child_);
    backend_->PressKey(VK_SHIFT);
    // Without a text argument the character follows from the key and Shift, giving a capital A;
    // where text is passed, that text is typed.
    backend_->TapKey('A');
    backend_->ReleaseKey(VK_SHIFT);
    backend_->TapKey('B', L"b");
    backend_->TapKey(VK_RETURN);
    Pump();
    std::wstring typed;
    for (const auto& r : Recorded(child_, WM_CHAR)) typed += static_cast<wchar_t>(r.wParam);
    EXPECT_EQ(typed, L"Ab\r");
    const auto downs = Recorded(child_, WM_KEYDOWN);
    ASSERT_FALSE(downs.empty());
    EXPECT_EQ(downs[0].wParam, VK_SHIFT);
}

TEST_F(InputTest, AKeyTypedAfterATabGoesWhereTheTabMovedTheFocus) {
    HWND second = MakeWindow(WS_CHILD | WS_VISIBLE, top_, RECT{120, 10, 220, 110});
    SetFocus(child_);
    // The handler moves the focus while Tab is being dispatched, when X is already waiting. X must
    // still reach the second child, so its target has to be chosen when it is retrieved, not when
    // it was queued.
    Handle([&](HWND w, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
        if (w == child_ && m == WM_KEYDOWN && wp == VK_TAB) SetFocus(second);
        return std::nullopt;
    });
    // Both keys are waiting before the first one is handled, as when typed quickly.
    backend_->TapKey(VK_TAB);
    backend_->TapKey('X', L"x");
    Pump();
    EXPECT_EQ(Recorded(child_, WM_KEYDOWN).size(), 1u);
    const auto downs = Recorded(second, WM_KEYDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].wParam, WPARAM{'X'});
    EXPECT_EQ(Recorded(second, WM_CHAR).size(), 1u);
}

TEST_F(InputTest, ALoopFilteredToOneWindowGetsItsInputWhileAPostForAnotherWaits) {
    HWND other = MakeWindow(WS_POPUP | WS_VISIBLE, nullptr, RECT{600, 100, 700, 200});
    Pump();
    // A post for another window stays until that window's loop runs again.
    PostMessageW(other, WM_MOUSELEAVE, 0, 0);
    backend_->Click(POINT{300, 300});
    std::vector<UINT> got;
    MSG message;
    while (PeekMessageW(&message, top_, 0, 0, PM_REMOVE)) {
        got.push_back(message.message);
        DispatchMessageW(&message);
    }
    EXPECT_NE(std::find(got.begin(), got.end(), WM_LBUTTONDOWN), got.end()) << Describe(got);
    EXPECT_NE(std::find(got.begin(), got.end(), WM_LBUTTONUP), got.end()) << Describe(got);
    EXPECT_TRUE(PeekMessageW(&message, other, WM_MOUSELEAVE, WM_MOUSELEAVE, PM_NOREMOVE));
}

TEST_F(InputTest, GetKeyStateFollowsTheMessagesAndAltRidesOnMouseMessages) {
    SetFocus(child_);
    SHORT altDuringMove = 0;
    Handle([&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_MOUSEMOVE) altDuringMove = GetKeyState(VK_MENU);
        return std::nullopt;
    });
    backend_->PressKey(VK_MENU);
    backend_->MovePointer(POINT{150, 150});
    Pump();
    // GetKeyState returns a SHORT whose sign bit means down, so a negative value says Alt was held
    // when the move was handled.
    EXPECT_LT(altDuringMove, 0);
    EXPECT_FALSE(Recorded(child_, WM_SYSKEYDOWN).empty()) << "Alt alone is a system key";
    backend_->ReleaseKey(VK_MENU);
    Pump();
    // After the release just the sign bit must be clear; the low bit is a toggle that flips with
    // each press, so 0 is not demanded.
    EXPECT_GE(GetKeyState(VK_MENU), 0);
    EXPECT_EQ(GetAsyncKeyState(VK_MENU), 0);
}

TEST_F(InputTest, AcceleratorsTurnKeysIntoCommands) {
    // The program's table: Ctrl+Z undo, Ctrl+Shift+Z redo, Shift+Delete cut.
    HACCEL table = LoadAcceleratorsW(nullptr, MAKEINTRESOURCEW(128));
    ASSERT_TRUE(table);
    SetFocus(child_);
    std::vector<WORD> commands;
    Handle([&](HWND w, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
        if (w == top_ && m == WM_COMMAND) commands.push_back(LOWORD(wp));
        return std::nullopt;
    });
    // A key that TranslateAcceleratorW matches skips the rest, so it yields WM_COMMAND to top_ and
    // no WM_CHAR. Ctrl and Shift are already released when this loop starts, so matching depends
    // on the modifier state that goes with the retrieved message, not on the latest one.
    auto run = [&] {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (TranslateAcceleratorW(top_, table, &m)) continue;
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
    };
    backend_->PressKey(VK_CONTROL);
    backend_->TapKey('Z');
    backend_->PressKey(VK_SHIFT);
    backend_->TapKey('Z');
    backend_->ReleaseKey(VK_SHIFT);
    backend_->ReleaseKey(VK_CONTROL);
    backend_->PressKey(VK_SHIFT);
    backend_->TapKey(VK_DELETE);
    backend_->ReleaseKey(VK_SHIFT);
    backend_->TapKey('Z');
    run();
    // Ctrl+Z gives 57643, Ctrl+Shift+Z 57644 and Shift+Delete 57635. The last Z has no modifier
    // and matches nothing.
    EXPECT_EQ(commands, (std::vector<WORD>{57643, 57644, 57635}));
    std::wstring typed;
    for (const auto& r : Recorded(child_, WM_CHAR)) typed += static_cast<wchar_t>(r.wParam);
    EXPECT_EQ(typed, L"z") << "only the unmatched key types";
}

// What the hook procedures saw, in order, and what they should swallow. They record before they
// swallow, so swallowed events are listed too.
struct HookLog {
    std::vector<std::pair<WPARAM, DWORD>> keys;
    std::vector<WPARAM> mouse;
    bool swallowKeys = false;
    bool swallowMouse = false;
};
// Hook procedures get no user pointer, so they reach the log through this global. They use it
// without a null test: set it before installing a hook and clear it after unhooking.
HookLog* hookLog = nullptr;

LRESULT CALLBACK KeyboardHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
        const auto* event = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
        hookLog->keys.emplace_back(wParam, event->vkCode);
        // A nonzero result without CallNextHookEx stops the event. Press and release of Escape are
        // both stopped, since wParam is not looked at.
        if (hookLog->swallowKeys && event->vkCode == VK_ESCAPE) return 1;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK MouseHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
        hookLog->mouse.push_back(wParam);
        if (hookLog->swallowMouse && wParam != WM_MOUSEMOVE) return 1;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(InputTest, LowLevelHooksSeeTheDesktopsInputAndCanSwallowIt) {
    HookLog log;
    log.swallowKeys = true;
    log.swallowMouse = true;
    hookLog = &log;
    platform::ForeignWindowSpec spec;
    spec.rect = RECT{600, 100, 900, 400};
    const auto foreign = backend_->AddForeignWindow(spec);
    backend_->ActivateForeign(foreign);
    Pump();

    // Thread id 0 makes the hooks cover the whole desktop, so they see input meant for the other
    // program's window.
    HHOOK keyboard = SetWindowsHookExW(WH_KEYBOARD_LL, KeyboardHook, nullptr, 0);
    HHOOK mouse = SetWindowsHookExW(WH_MOUSE_LL, MouseHook, nullptr, 0);
    ASSERT_TRUE(keyboard);
    ASSERT_TRUE(mouse);
    EXPECT_TRUE(backend_->KeyboardGrabbed());
    backend_->ClearForwardedInputLog();
    backend_->TapKey(VK_ESCAPE);  // swallowed
    backend_->TapKey('Q');        // passed on to the program with the focus
    backend_->Click(POINT{700, 200});  // swallowed: the other program sees nothing of it
    Pump();
    const std::vector<std::pair<WPARAM, DWORD>> keys = {
        {WM_KEYDOWN, VK_ESCAPE}, {WM_KEYUP, VK_ESCAPE}, {WM_KEYDOWN, 'Q'}, {WM_KEYUP, 'Q'}};
    EXPECT_EQ(log.keys, keys);
    EXPECT_EQ(log.mouse, (std::vector<WPARAM>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}));
    int forwardedKeys = 0;
    int forwardedClicks = 0;
    for (const auto& e : backend_->ForwardedInputLog()) {
        if (e.kind == platform::EventKind::KeyDown || e.kind == platform::EventKind::KeyUp) {
            ++forwardedKeys;
            EXPECT_EQ(e.virtualKey, static_cast<UINT>('Q'));
        }
        if (e.kind == platform::EventKind::ButtonDown) ++forwardedClicks;
    }
    EXPECT_EQ(forwardedKeys, 2);
    EXPECT_EQ(forwardedClicks, 0);

    EXPECT_TRUE(UnhookWindowsHookEx(keyboard));
    EXPECT_FALSE(UnhookWindowsHookEx(keyboard));
    EXPECT_TRUE(UnhookWindowsHookEx(mouse));
    EXPECT_FALSE(backend_->KeyboardGrabbed());
    EXPECT_FALSE(backend_->PointerGrabbed());
    hookLog = nullptr;
}

TEST_F(InputTest, SetCursorMessageShowsTheClassCursorOnTheNativeWindow) {
    backend_->MovePointer(POINT{300, 300});
    Pump();
    HCURSOR cross = LoadCursorW(nullptr, IDC_CROSS);
    ASSERT_TRUE(cross);
    EXPECT_EQ(LoadCursorW(nullptr, IDC_CROSS), cross);
    SetCursor(cross);
    EXPECT_EQ(backend_->WindowState(NativeOf(top_))->cursor.shape, platform::CursorShape::Cross);
    EXPECT_TRUE(DestroyCursor(cross));
    EXPECT_EQ(LoadCursorW(nullptr, IDC_CROSS), cross) << "system cursors are shared";
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 300);
}

}  // namespace
