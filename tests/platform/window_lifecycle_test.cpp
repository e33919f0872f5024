/*
 * Checks which messages a window gets, and in what order, as it is created, shown, refused and
 * destroyed, and what its handle does afterwards. The fixture makes windows of a recording class.
 * A test may install a handler that answers chosen messages, returning nullopt to leave the rest
 * to their usual handling, then it reads the record back. Clearing the record after the setup
 * keeps the setup's own messages out of the comparison.
 */
#include "support/headless_fixture.h"

#include "platform/win/error.h"

using headless::Describe;
using headless::HeadlessTest;

namespace {

using WindowLifecycleTest = HeadlessTest;

// Picks the messages to compare. WM_PARENTNOTIFY and WM_SHOWWINDOW are in the list so that one
// arriving where none is expected fails the test.
const std::vector<UINT> kLifecycle = {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE,
                                      WM_PARENTNOTIFY, WM_DESTROY, WM_NCDESTROY, WM_SHOWWINDOW};

TEST_F(WindowLifecycleTest, CreationOfAHiddenTopLevelWindowSendsTheWindowsOrder) {
    HWND window = MakeWindow(WS_OVERLAPPEDWINDOW);
    ASSERT_TRUE(window);
    const std::vector<UINT> expected = {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE};
    EXPECT_EQ(MessagesOf(window, kLifecycle), expected) << Describe(MessagesOf(window));
    EXPECT_FALSE(IsWindowVisible(window));
}

TEST_F(WindowLifecycleTest, ChildCreationNotifiesTheParentAfterItsOwnCreate) {
    HWND parent = MakeWindow(WS_OVERLAPPEDWINDOW);
    ClearRecord();
    HWND child = MakeWindow(WS_CHILD, parent, RECT{5, 6, 55, 46});
    ASSERT_TRUE(child);
    // Unlike a top-level window, a child is not asked for WM_GETMINMAXINFO.
    const std::vector<UINT> childExpected = {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE};
    EXPECT_EQ(MessagesOf(child, kLifecycle), childExpected);
    auto notes = Recorded(parent, WM_PARENTNOTIFY);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(LOWORD(notes[0].wParam), WM_CREATE);
    EXPECT_EQ(reinterpret_cast<HWND>(notes[0].lParam), child);
    RECT r;
    ASSERT_TRUE(GetWindowRect(child, &r));
    // The child was placed in the parent's client coordinates, while GetWindowRect answers in
    // screen coordinates: 5 + 10 and 6 + 20, with the parent's client area starting at 10, 20.
    EXPECT_EQ(r.left, 15);
    EXPECT_EQ(r.top, 26);
}

TEST_F(WindowLifecycleTest, DestroySendsDestroyParentFirstAndNcDestroyChildrenFirst) {
    HWND parent = MakeWindow(WS_OVERLAPPEDWINDOW);
    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, parent);
    HWND grandchild = MakeWindow(WS_CHILD | WS_VISIBLE, child);
    ClearRecord();
    ASSERT_TRUE(DestroyWindow(parent));
    // A null window gathers the records of all windows. The two messages are fetched one after the
    // other, so the comparison covers the order of windows within each message, not how the two
    // interleave.
    std::vector<std::pair<HWND, UINT>> order;
    for (const auto& r : Recorded(nullptr, WM_DESTROY)) order.emplace_back(r.window, WM_DESTROY);
    for (const auto& r : Recorded(nullptr, WM_NCDESTROY)) order.emplace_back(r.window, WM_NCDESTROY);
    const std::vector<std::pair<HWND, UINT>> expected = {
        {parent, WM_DESTROY}, {child, WM_DESTROY}, {grandchild, WM_DESTROY},
        {grandchild, WM_NCDESTROY}, {child, WM_NCDESTROY}, {parent, WM_NCDESTROY}};
    EXPECT_EQ(order, expected);
    for (HWND w : {parent, child, grandchild}) EXPECT_FALSE(IsWindow(w));
}

TEST_F(WindowLifecycleTest, RefusedCreationReturnsNullAndCleansUp) {
    struct Case {
        UINT refusedAt;
        LRESULT answer;
        std::vector<UINT> expected;
    };
    // A window refused at WM_NCCREATE never reached WM_CREATE, so it gets WM_NCDESTROY without
    // WM_DESTROY. One refused at WM_CREATE gets both. FALSE refuses the first message and -1 the
    // second.
    const std::vector<Case> cases = {
        {WM_NCCREATE, FALSE, {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCDESTROY}},
        {WM_CREATE, -1, {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}},
    };
    for (const auto& c : cases) {
        ClearRecord();
        Handle([&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (m == c.refusedAt) return c.answer;
            return std::nullopt;
        });
        // The visible style is set on purpose: with WM_SHOWWINDOW missing from the expected lists,
        // the refusal must come before the window is shown.
        HWND window = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        EXPECT_EQ(window, nullptr);
        // No handle came back to ask for, so the record is read for all windows.
        const auto all = MessagesOf(nullptr, kLifecycle);
        EXPECT_EQ(all, c.expected) << Describe(all);
        EXPECT_FALSE(backend_->OwnWindows().size() > 0) << "a native window outlived the failed creation";
    }
}

TEST_F(WindowLifecycleTest, VisibleStyleShowsAfterCreation) {
    HWND window = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    const auto order = MessagesOf(window, {WM_CREATE, WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED,
                                           WM_ACTIVATE, WM_SETFOCUS});
    const std::vector<UINT> expected = {WM_CREATE, WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED,
                                        WM_ACTIVATE, WM_SETFOCUS};
    EXPECT_EQ(order, expected) << Describe(order);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(GetActiveWindow(), window);
    EXPECT_EQ(GetFocus(), window);
    // IsWindowVisible gives the program's view of the window. The backend's state shows that the
    // native window was really mapped too.
    auto state = backend_->WindowState(NativeOf(window));
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->visible);
}

TEST_F(WindowLifecycleTest, DestroyingInsideItsOwnHandlerIsSafeAndTheHandleDiesAtOnce) {
    HWND window = MakeWindow(WS_OVERLAPPEDWINDOW);
    bool stillReadable = false;
    Handle([&](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_APP + 1) return std::nullopt;
        DestroyWindow(w);
        // Becomes true if the handle is already dead inside the handler, before the message that
        // destroyed the window has returned.
        stillReadable = !IsWindow(w);
        return 7;
    });
    // The handler's 7 must still reach the sender although the window is gone by then.
    EXPECT_EQ(SendMessageW(window, WM_APP + 1, 0, 0), 7);
    EXPECT_TRUE(stillReadable);
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(WindowLifecycleTest, StaleHandlesFailWithTheWindowsError) {
    HWND window = MakeWindow(WS_OVERLAPPEDWINDOW);
    DestroyWindow(window);
    RECT r;
    // Resets the error so that the code read below comes from this call and not from an earlier
    // one.
    SetLastError(0);
    EXPECT_FALSE(GetWindowRect(window, &r));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    SetLastError(0);
    EXPECT_FALSE(PostMessageW(window, WM_APP, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(SendMessageW(window, WM_APP, 0, 0), 0);
    EXPECT_FALSE(SetWindowPos(window, nullptr, 0, 0, 1, 1, 0));
    EXPECT_FALSE(DestroyWindow(window));
    EXPECT_EQ(GetWindowLongPtrW(window, GWL_STYLE), 0);
    EXPECT_FALSE(DestroyWindow(reinterpret_cast<HWND>(0x1234)));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(WindowLifecycleTest, OwnedWindowsAreDestroyedWithTheirOwner) {
    HWND owner = MakeWindow(WS_OVERLAPPEDWINDOW);
    // For a popup the parent argument names an owner, which is why both GW_OWNER and GetParent
    // return it below.
    HWND popup = MakeWindow(WS_POPUP, owner);
    EXPECT_EQ(GetWindow(popup, GW_OWNER), owner);
    EXPECT_EQ(GetParent(popup), owner);
    DestroyWindow(owner);
    EXPECT_FALSE(IsWindow(popup));
}

TEST_F(WindowLifecycleTest, UnknownClassAndChildWithoutParentFail) {
    SetLastError(0);
    EXPECT_EQ(CreateWindowExW(0, L"NoSuchClass", L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
    // A child style needs a parent, and MakeWindow passes none here. The error differs from the
    // one for an unknown class.
    EXPECT_EQ(MakeWindow(WS_CHILD), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_TLW_WITH_WSCHILD);
}

}  // namespace
