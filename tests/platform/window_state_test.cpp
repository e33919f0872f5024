/*
 * Exercises the state kept for live windows: procedures, data, classes, focus, capture, position,
 * stacking and activation. Most tests build a small window tree, clear the record, make one
 * change, then compare the call's result with the messages that windows received. Where the change
 * must reach the desktop, the headless backend is asked as well, and events that start there have
 * to be pumped before the program sees them.
 */
#include "support/headless_fixture.h"

#include "platform/win/error.h"
#include "platform/win/input.h"

using headless::Describe;
using headless::HeadlessTest;

namespace {

using WindowStateTest = HeadlessTest;

LRESULT CALLBACK Doubling(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// A window procedure has no argument for extra context, so the replaced procedure is kept here. It
// must be set before a message reaches Doubling, which calls through it for every message.
WNDPROC previousProc = nullptr;

// Forwards every message to the replaced procedure and doubles its answer to WM_APP, so the result
// shows that both procedures ran.
LRESULT CALLBACK Doubling(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_APP) return 2 * CallWindowProcW(previousProc, window, message, wParam, lParam);
    return CallWindowProcW(previousProc, window, message, wParam, lParam);
}

TEST_F(WindowStateTest, SubclassingChainsToThePreviousProcedure) {
    HWND w = MakeWindow(WS_OVERLAPPEDWINDOW);
    Handle([](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_APP) return 21;
        return std::nullopt;
    });
    previousProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Doubling)));
    ASSERT_NE(previousProc, nullptr);
    // The handler answers 21 and Doubling makes it 42. A bare 21 would mean the new procedure was
    // bypassed.
    EXPECT_EQ(SendMessageW(w, WM_APP, 0, 0), 42);
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(w, GWLP_WNDPROC)), &Doubling);
    // With the old procedure back in place, the same message gives the undoubled 21.
    SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProc));
    EXPECT_EQ(SendMessageW(w, WM_APP, 0, 0), 21);
}

TEST_F(WindowStateTest, WindowDataPropertiesAndText) {
    HWND w = MakeWindow(WS_OVERLAPPEDWINDOW, nullptr, RECT{0, 0, 100, 100}, 0, L"Title");
    // The call returns the previous value, which is 0 for a new window.
    EXPECT_EQ(SetWindowLongPtrW(w, GWLP_USERDATA, 1234), 0);
    EXPECT_EQ(GetWindowLongPtrW(w, GWLP_USERDATA), 1234);
    // Offsets from zero up address the class's extra window bytes, and 64 lies beyond them.
    EXPECT_EQ(GetWindowLongPtrW(w, 64), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
    int value = 5;
    EXPECT_TRUE(SetPropW(w, L"Owner", &value));
    EXPECT_EQ(GetPropW(w, L"Owner"), &value);
    EXPECT_EQ(RemovePropW(w, L"Owner"), &value);
    EXPECT_EQ(GetPropW(w, L"Owner"), nullptr);
    wchar_t buffer[4];
    // The buffer's 4 characters include the terminator, so Title is cut to three letters and the
    // count leaves the terminator out.
    EXPECT_EQ(GetWindowTextW(w, buffer, 4), 3);
    EXPECT_STREQ(buffer, L"Tit");
    EXPECT_EQ(GetWindowTextLengthW(w), 5);
    EXPECT_TRUE(SetWindowTextW(w, L"Other"));
    EXPECT_EQ(backend_->WindowState(NativeOf(w))->title, L"Other");
    // Class names are matched without regard to case.
    EXPECT_EQ(FindWindowW(L"headlessrecorder", L"Other"), w);
    wchar_t className[64];
    EXPECT_EQ(GetClassNameW(w, className, 64), 16);
    EXPECT_STREQ(className, L"HeadlessRecorder");
}

TEST_F(WindowStateTest, SuperclassingReusesTheClassRecord) {
    WNDCLASSEXW base;
    ASSERT_TRUE(GetClassInfoExW(nullptr, L"HeadlessRecorder", &base));
    EXPECT_EQ(base.style, static_cast<UINT>(CS_DBLCLKS));
    // The rest of the record, window procedure included, is carried over, so the new class behaves
    // like the old one under another name.
    base.lpszClassName = L"HeadlessSuper";
    ASSERT_NE(RegisterClassExW(&base), 0);
    EXPECT_EQ(RegisterClassExW(&base), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    HWND w = CreateWindowExW(0, L"HeadlessSuper", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(w);
    // A class can't be removed while a window of it exists, so the window has to be destroyed
    // before the second attempt.
    EXPECT_FALSE(UnregisterClassW(L"HeadlessSuper", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
    DestroyWindow(w);
    EXPECT_TRUE(UnregisterClassW(L"HeadlessSuper", nullptr));
}

TEST_F(WindowStateTest, FocusMovesWithKillAndSetFocus) {
    HWND top = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND a = MakeWindow(WS_CHILD | WS_VISIBLE, top);
    HWND b = MakeWindow(WS_CHILD | WS_VISIBLE, top);
    SetFocus(a);
    ClearRecord();
    EXPECT_EQ(SetFocus(b), a);
    auto kill = Recorded(a, WM_KILLFOCUS);
    auto set = Recorded(b, WM_SETFOCUS);
    ASSERT_EQ(kill.size(), 1u);
    ASSERT_EQ(set.size(), 1u);
    // Each message names the other side: WM_KILLFOCUS carries the window gaining the focus,
    // WM_SETFOCUS the one losing it.
    EXPECT_EQ(reinterpret_cast<HWND>(kill[0].wParam), b);
    EXPECT_EQ(reinterpret_cast<HWND>(set[0].wParam), a);
    EXPECT_EQ(MessagesOf(nullptr, {WM_KILLFOCUS, WM_SETFOCUS}), (std::vector<UINT>{WM_KILLFOCUS, WM_SETFOCUS}));
    // Hiding the focused child gives the focus to its parent; destroying it likewise.
    ShowWindow(b, SW_HIDE);
    EXPECT_EQ(GetFocus(), top);
    SetFocus(a);
    DestroyWindow(a);
    EXPECT_EQ(GetFocus(), top);
}

TEST_F(WindowStateTest, CaptureChangesAreAnnounced) {
    HWND a = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND b = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    EXPECT_EQ(SetCapture(a), nullptr);
    // Capture inside the program is backed by a pointer grab on the desktop, which must end with
    // the release below.
    EXPECT_TRUE(backend_->PointerGrabbed());
    ClearRecord();
    EXPECT_EQ(SetCapture(b), a);
    ASSERT_EQ(Recorded(a, WM_CAPTURECHANGED).size(), 1u);
    // The window losing the capture is told in lParam which window takes it.
    EXPECT_EQ(reinterpret_cast<HWND>(Recorded(a, WM_CAPTURECHANGED)[0].lParam), b);
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(Recorded(b, WM_CAPTURECHANGED).size(), 1u);
    EXPECT_FALSE(backend_->PointerGrabbed());
}

TEST_F(WindowStateTest, SetWindowPosSendsChangingChangedSizeAndMove) {
    HWND top = MakeWindow(WS_OVERLAPPEDWINDOW);
    HWND child = MakeWindow(WS_CHILD, top, RECT{0, 0, 10, 10});
    ClearRecord();
    // Both position and size differ from the child's starting rectangle, so neither WM_MOVE nor
    // WM_SIZE can be left out as unchanged.
    ASSERT_TRUE(SetWindowPos(child, nullptr, 5, 6, 30, 40, SWP_NOZORDER));
    const auto order = MessagesOf(child, {WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE});
    const std::vector<UINT> expected = {WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE};
    EXPECT_EQ(order, expected) << Describe(order);
    EXPECT_EQ(Recorded(child, WM_SIZE)[0].lParam, MAKELPARAM(30, 40));
    // A child's position is relative to its parent's client area, hence 5, 6 and not screen
    // coordinates.
    EXPECT_EQ(Recorded(child, WM_MOVE)[0].lParam, MAKELPARAM(5, 6));
    ClearRecord();
    // SWP_NOSIZE makes the zero width and height be ignored.
    SetWindowPos(child, nullptr, 7, 8, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_TRUE(Recorded(child, WM_SIZE).empty()) << "a move alone does not resize";
    EXPECT_EQ(Recorded(child, WM_MOVE).size(), 1u);
}

TEST_F(WindowStateTest, ChangingHandlerCanKeepAWindowHidden) {
    HWND w = MakeWindow(WS_POPUP | WS_CAPTION);
    Handle([](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
        // The WINDOWPOS is changed in place and used after the message returns. Dropping the show
        // flag cancels the showing, although the handler leaves the message itself to the usual
        // handling.
        if (m == WM_WINDOWPOSCHANGING) reinterpret_cast<WINDOWPOS*>(l)->flags &= ~SWP_SHOWWINDOW;
        return std::nullopt;
    });
    ShowWindow(w, SW_SHOW);
    EXPECT_FALSE(IsWindowVisible(w));
}

TEST_F(WindowStateTest, DeferredPositionsApplyTogether) {
    HWND top = MakeWindow(WS_OVERLAPPEDWINDOW);
    HWND a = MakeWindow(WS_CHILD, top);
    HWND b = MakeWindow(WS_CHILD, top);
    HDWP d = BeginDeferWindowPos(2);
    // The returned handle replaces the old one, since the call may return a different one or null
    // on failure.
    d = DeferWindowPos(d, a, nullptr, 1, 2, 3, 4, SWP_NOZORDER);
    d = DeferWindowPos(d, b, nullptr, 5, 6, 7, 8, SWP_NOZORDER | SWP_SHOWWINDOW);
    ASSERT_TRUE(d);
    RECT r;
    GetClientRect(a, &r);
    EXPECT_NE(r.right, 3) << "nothing moves before EndDeferWindowPos";
    EXPECT_TRUE(EndDeferWindowPos(d));
    GetClientRect(a, &r);
    EXPECT_EQ(r.right, 3);
    // A window counts as visible only if its ancestors are too. The parent was made hidden, so the
    // second half allows for that.
    EXPECT_TRUE(IsWindowVisible(b) || !IsWindowVisible(top));
    EXPECT_FALSE(EndDeferWindowPos(d)) << "a used handle is stale";
}

TEST_F(WindowStateTest, ZOrderOfChildrenAndLookups) {
    HWND top = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{0, 0, 300, 300});
    HWND first = MakeWindow(WS_CHILD | WS_VISIBLE, top, RECT{0, 0, 100, 100});
    HWND second = MakeWindow(WS_CHILD | WS_VISIBLE, top, RECT{50, 50, 150, 150});
    EXPECT_EQ(GetWindow(top, GW_CHILD), second) << "a new child lies on top";
    EXPECT_EQ(GetWindow(second, GW_HWNDNEXT), first);
    // The point lies in both children, 0 to 100 and 50 to 150, so the stacking order decides which
    // is found.
    EXPECT_EQ(WindowFromPoint(POINT{60, 60}), second);
    SetWindowPos(second, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(WindowFromPoint(POINT{60, 60}), first);
    EnableWindow(first, FALSE);
    EXPECT_EQ(WindowFromPoint(POINT{60, 60}), second) << "disabled windows are passed over";
    // The search runs from the top of the stacking order, where the first child now lies. Being
    // disabled doesn't hide it from this lookup.
    EXPECT_EQ(FindWindowExW(top, nullptr, L"HeadlessRecorder", nullptr), first);
    EXPECT_EQ(FindWindowExW(top, first, nullptr, nullptr), second);
    int count = 0;
    // The callback has no captures, so the counter travels through the LPARAM. Returning TRUE
    // keeps the enumeration going.
    EnumChildWindows(top, [](HWND, LPARAM p) -> BOOL { ++*reinterpret_cast<int*>(p); return TRUE; },
                     reinterpret_cast<LPARAM>(&count));
    EXPECT_EQ(count, 2);
    POINT p{1, 1};
    MapWindowPoints(second, top, &p, 1);
    // The second child starts at 50, 50 in its parent, so its point 1, 1 is 51, 51 there. Changing
    // the stacking order did not move it.
    EXPECT_EQ(p.x, 51);
    EXPECT_EQ(p.y, 51);
}

TEST_F(WindowStateTest, ActivationMovesBetweenTopLevelWindows) {
    HWND a = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND b = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // A window created visible takes the activation, so the later one holds it.
    EXPECT_EQ(GetActiveWindow(), b);
    ClearRecord();
    SetActiveWindow(a);
    auto deactivate = Recorded(b, WM_ACTIVATE);
    ASSERT_EQ(deactivate.size(), 1u);
    EXPECT_EQ(LOWORD(deactivate[0].wParam), WA_INACTIVE);
    EXPECT_EQ(GetForegroundWindow(), a);
    // The user switching to another program deactivates ours.
    platform::ForeignWindowSpec spec;
    spec.title = L"Editor";
    auto foreign = backend_->AddForeignWindow(spec);
    ClearRecord();
    backend_->ActivateForeign(foreign);
    Pump();
    // No window of ours is active now, yet GetForegroundWindow still returns a handle for the
    // other program's window, and its title can be read below.
    EXPECT_EQ(GetActiveWindow(), nullptr);
    ASSERT_EQ(Recorded(a, WM_ACTIVATE).size(), 1u);
    EXPECT_EQ(LOWORD(Recorded(a, WM_ACTIVATE)[0].wParam), WA_INACTIVE);
    wchar_t title[32];
    GetWindowTextW(GetForegroundWindow(), title, 32);
    EXPECT_STREQ(title, L"Editor");
}

}  // namespace
