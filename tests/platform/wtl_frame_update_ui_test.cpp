/*
 * Tests a frame window and the state tracking that updates its tool bar and child windows. The
 * frame creates its client while handling WM_CREATE, then is expected to size it, hand it the
 * focus and post a quit on destruction. For the update part, a test registers a target window,
 * changes states by command id, and calls an update method that carries the changes out. Messages
 * recorded at a plain window standing in for the tool bar show exactly what was sent.
 */
#include "support/headless_fixture.h"

#include "platform/wtl/frame_window.h"
#include "platform/wtl/update_ui.h"

#include <vector>

using headless::HeadlessTest;

namespace {

// Their map entries differ: kSave is on menu and tool bar, kUndo on tool bar and child windows,
// kPrint on the menu only.
constexpr int kSave = 57603;
constexpr int kUndo = 57643;
constexpr int kPrint = 57607;
constexpr int kNotInMap = 999;

class Client : public CWindowImpl<Client> {
public:
    BEGIN_MSG_MAP(Client)
    END_MSG_MAP()
};

class Frame : public CFrameWindowImpl<Frame>, public CUpdateUI<Frame> {
public:
    DECLARE_FRAME_WND_CLASS_EX(L"WtlTestFrame", 0, 0, COLOR_WINDOW)

    BEGIN_UPDATE_UI_MAP(Frame)
        UPDATE_ELEMENT(kSave, UPDUI_MENUPOPUP | UPDUI_TOOLBAR)
        UPDATE_ELEMENT(kUndo, UPDUI_TOOLBAR | UPDUI_CHILDWINDOW)
        UPDATE_ELEMENT(kPrint, UPDUI_MENUPOPUP)
    END_UPDATE_UI_MAP()

    BEGIN_MSG_MAP(Frame)
        MESSAGE_HANDLER(WM_CREATE, OnCreate)
        CHAIN_MSG_MAP(CFrameWindowImpl<Frame>)
    END_MSG_MAP()

    LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
        // The tiny size does not matter, since the frame later stretches the client over its own
        // client area.
        m_hWndClient = client.Create(m_hWnd, RECT{0, 0, 10, 10});
        // Returning -1 from WM_CREATE makes the frame's creation fail as well, so a frame never
        // exists without its client.
        return m_hWndClient ? 0 : -1;
    }
    Client client;
};

using WtlFrameTest = HeadlessTest;

TEST_F(WtlFrameTest, TheClientFillsTheFrameTakesItsFocusAndClosingEndsTheLoop) {
    Frame frame;
    HWND window = frame.CreateEx(nullptr, RECT{10, 10, 410, 310});
    ASSERT_TRUE(window);
    EXPECT_EQ(frame.GetStyle() & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
    EXPECT_EQ(frame.GetExStyle() & WS_EX_APPWINDOW, WS_EX_APPWINDOW);
    frame.ShowWindow(SW_SHOW);
    frame.MoveWindow(0, 0, 500, 400);
    RECT client{}, inner{};
    frame.GetClientRect(&client);
    frame.client.GetClientRect(&inner);
    EXPECT_EQ(inner.right, client.right);
    EXPECT_EQ(inner.bottom, client.bottom);

    frame.SetFocus();
    EXPECT_EQ(GetFocus(), frame.client.m_hWnd);

    frame.DestroyWindow();
    MSG msg{};
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    // The frame posts its quit with code 1, which is what a main loop would return.
    EXPECT_EQ(msg.wParam, 1u);
}

TEST_F(WtlFrameTest, AFailedCreateGivesNoWindow) {
    struct Refusing : CFrameWindowImpl<Refusing> {
        BEGIN_MSG_MAP(Refusing)
            MESSAGE_HANDLER(WM_CREATE, OnCreate)
            CHAIN_MSG_MAP(CFrameWindowImpl<Refusing>)
        END_MSG_MAP()
        LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL&) { return -1; }
    };
    Refusing frame;
    // The handle in the object must be cleared too, or it would name a window that was already
    // destroyed.
    EXPECT_EQ(frame.CreateEx(), nullptr);
    EXPECT_EQ(frame.m_hWnd, nullptr);
}

// One recorded tool bar message; the defaulted comparison lets whole lists be checked at once,
// order included.
struct ToolbarCall {
    UINT message;
    WPARAM id;
    bool on;
    bool operator==(const ToolbarCall&) const = default;
};

TEST_F(WtlFrameTest, UpdateUiAppliesOnlyChangedStatesUnlessForced) {
    Frame frame;
    ASSERT_TRUE(frame.CreateEx());
    HWND toolbar = MakeWindow(WS_CHILD | WS_VISIBLE, frame);
    ASSERT_TRUE(frame.UIAddToolBar(toolbar));
    // A value that is no window handle must be refused when it is added.
    EXPECT_FALSE(frame.UIAddToolBar(reinterpret_cast<HWND>(0x4444)));
    // Collects what the tool bar received and clears the record, so each call covers only the time
    // since the last. Results are grouped by message number, not by time of arrival.
    auto calls = [&] {
        std::vector<ToolbarCall> out;
        for (UINT m : {WM_USER + 1, WM_USER + 2})
            for (const auto& r : Recorded(toolbar, m)) out.push_back({m, r.wParam, LOWORD(r.lParam) != 0});
        ClearRecord();
        return out;
    };

    frame.UIUpdateToolBar();  // the first update applies everything
    // Two elements are on the tool bar, kSave and kUndo, and each gets two messages: 2 * 2 = 4.
    EXPECT_EQ(calls().size(), 4u);

    frame.UIEnable(kSave, FALSE);
    frame.UIEnable(kUndo, TRUE);  // unchanged
    frame.UIEnable(kPrint, FALSE);  // not on the tool bar
    EXPECT_FALSE(frame.UIEnable(kNotInMap, FALSE));
    frame.UIUpdateToolBar();
    // Only kSave changed in a way the tool bar shows, but a changed element still sends both of
    // its messages.
    EXPECT_EQ(calls(), (std::vector<ToolbarCall>{{WM_USER + 1, kSave, false}, {WM_USER + 2, kSave, false}}));
    EXPECT_EQ(frame.UIGetState(kSave) & UPDUI_DISABLED, UPDUI_DISABLED);

    frame.UISetCheck(kUndo, 1);
    frame.UIUpdateToolBar();
    EXPECT_EQ(calls(), (std::vector<ToolbarCall>{{WM_USER + 1, kUndo, true}, {WM_USER + 2, kUndo, true}}));

    frame.UIUpdateToolBar();
    EXPECT_TRUE(calls().empty());
    // TRUE sends all elements again although the update before it found nothing to do.
    frame.UIUpdateToolBar(TRUE);
    EXPECT_EQ(calls().size(), 4u);

    // A destroyed tool bar is dropped, not sent to.
    DestroyWindow(toolbar);
    // Leaves a change pending, so the update really has something it could send to the destroyed
    // window.
    frame.UIEnable(kSave, TRUE);
    EXPECT_TRUE(frame.UIUpdateToolBar());
    frame.DestroyWindow();
}

TEST_F(WtlFrameTest, UpdateUiDrivesChildWindowsByControlId) {
    Frame frame;
    ASSERT_TRUE(frame.CreateEx());
    HWND container = MakeWindow(WS_CHILD | WS_VISIBLE, frame);
    HWND button = MakeWindow(WS_CHILD | WS_VISIBLE, container);
    // The update finds the button by its control id inside the container, so the id must equal the
    // element's.
    SetWindowLongPtrW(button, GWLP_ID, kUndo);
    frame.UIAddChildWindowContainer(container);
    frame.UIEnable(kUndo, FALSE);
    frame.UISetText(kUndo, L"Undo move");
    // The two calls above only store the new state; this one applies it to the button.
    frame.UIUpdateChildWindows();
    EXPECT_FALSE(IsWindowEnabled(button));
    WCHAR text[32] = {};
    GetWindowTextW(button, text, 32);
    EXPECT_STREQ(text, L"Undo move");
    EXPECT_STREQ(frame.UIGetText(kUndo), L"Undo move");
    // kSave is in the map but was never given a text, which reads as null and not as an empty
    // string.
    EXPECT_EQ(frame.UIGetText(kSave), nullptr);
    frame.DestroyWindow();
}

}  // namespace
