/*
 * Sends messages to windows built on CWindowImpl and reads from the results and a shared Log which
 * message map answered. Parent offers a message to its own handlers, then to BaseHandlers and its
 * alternate map, then to a member object, and at last reflects what is left to the child it came
 * from. The later tests cover the tie between object and window handle: destruction inside a
 * handler, an object that dies first, and subclassing. SendMessage returns only after the handlers
 * have run, so the log can be read straight away.
 */
#include "support/headless_fixture.h"

#include "platform/win/error.h"
#include "platform/wtl/window_impl.h"

#include <string>
#include <vector>

using headless::HeadlessTest;

namespace {

constexpr UINT kPing = WM_APP + 1;
constexpr UINT kAltOnly = WM_APP + 2;
constexpr UINT kMemberOnly = WM_APP + 3;
constexpr UINT kPassed = WM_APP + 4;
// Used both as the child's control id and in Parent's map; the two must agree for Parent's
// handlers to match.
constexpr WORD kButtonId = 7;
constexpr UINT kNotifyCode = 123;

// Held by reference in the parent, its base, its member and the child, so it has to be declared
// before them in a test and outlive them.
struct Log {
    std::vector<std::string> entries;
};

// A base map that derived windows chain to.
class BaseHandlers : public CMessageMap {
public:
    explicit BaseHandlers(Log& log) : log_(log) {}
    BEGIN_MSG_MAP(BaseHandlers)
        MESSAGE_HANDLER(kPing, OnPing)
        MESSAGE_HANDLER(kPassed, OnPassed)
    ALT_MSG_MAP(1)
        MESSAGE_HANDLER(kAltOnly, OnAlt)
    END_MSG_MAP()

    LRESULT OnPing(UINT, WPARAM, LPARAM, BOOL&) {
        log_.entries.push_back("base ping");
        // The handlers return different numbers (11, 12, 13), so the result alone tells which one
        // answered.
        return 11;
    }
    LRESULT OnPassed(UINT, WPARAM, LPARAM, BOOL& handled) {
        log_.entries.push_back("base passed");
        // handled starts out TRUE: OnPing leaves it alone and its 11 is the final result. A
        // handler that wants the message to go on has to clear it.
        handled = FALSE;
        return 0;
    }
    LRESULT OnAlt(UINT, WPARAM, LPARAM, BOOL&) {
        log_.entries.push_back("base alt");
        return 12;
    }

private:
    Log& log_;
};

// Has a message map but no window of its own; messages come to it only through the map of the
// object that holds it.
class Member : public CMessageMap {
public:
    explicit Member(Log& log) : log_(log) {}
    BEGIN_MSG_MAP(Member)
        MESSAGE_HANDLER(kMemberOnly, OnMember)
    END_MSG_MAP()
    LRESULT OnMember(UINT, WPARAM, LPARAM, BOOL&) {
        log_.entries.push_back("member");
        return 13;
    }

private:
    Log& log_;
};

class Parent : public CWindowImpl<Parent, CWindow, CFrameWinTraits>, public BaseHandlers {
public:
    // The one log goes to the base, the member and this class, so entries from all three land in a
    // single sequence.
    explicit Parent(Log& log) : BaseHandlers(log), member_(log), log_(log) {}

    // The lines are tried from top to bottom. kMemberOnly, for example, finds no match in the own
    // handlers, in the base's main map or in its map 1, and is then answered by member_ with 13.
    // Reflection has to stay last, or it would take commands before the chained maps had their
    // turn.
    BEGIN_MSG_MAP(Parent)
        COMMAND_ID_HANDLER(kButtonId, OnButton)
        NOTIFY_HANDLER(kButtonId, kNotifyCode, OnNotify)
        CHAIN_MSG_MAP(BaseHandlers)
        CHAIN_MSG_MAP_ALT(BaseHandlers, 1)
        CHAIN_MSG_MAP_MEMBER(member_)
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()

    bool handleCommands = true;
    std::vector<HWND> finalMessages;

    LRESULT OnButton(WORD code, WORD id, HWND control, BOOL& handled) {
        if (!handleCommands) {
            // Declining drops the 0 returned below and lets the map run on to reflection, so the
            // same command can be tested both ways.
            handled = FALSE;
            return 0;
        }
        // The code is the high word of wParam and the id the low word: MAKEWPARAM(7, 3) sent with
        // the child's handle logs "command 3 7 from control".
        log_.entries.push_back("command " + std::to_string(code) + " " + std::to_string(id) +
                               (control ? " from control" : ""));
        return 0;
    }
    LRESULT OnNotify(int id, LPNMHDR header, BOOL& handled) {
        if (!handleCommands) {
            handled = FALSE;
            return 0;
        }
        log_.entries.push_back("notify " + std::to_string(id) + " " + std::to_string(header->code));
        // Differs from the child's 9, so the sender can tell who answered the notification.
        return 5;
    }
    void OnFinalMessage(HWND window) override { finalMessages.push_back(window); }

private:
    Member member_;
    Log& log_;
};

// Gets its own notifications back from the parent under OCM_ numbers, which keeps them apart from
// WM_COMMAND and WM_NOTIFY sent by children of its own. What its two handlers don't match falls to
// the default reflection handler.
class ReflectingChild : public CWindowImpl<ReflectingChild> {
public:
    explicit ReflectingChild(Log& log) : log_(log) {}
    BEGIN_MSG_MAP(ReflectingChild)
        MESSAGE_HANDLER(OCM_COMMAND, OnReflectedCommand)
        MESSAGE_HANDLER(OCM_NOTIFY, OnReflectedNotify)
        DEFAULT_REFLECTION_HANDLER()
    END_MSG_MAP()

    LRESULT OnReflectedCommand(UINT, WPARAM wParam, LPARAM, BOOL&) {
        // Reflection changes the message number but not the parameters, so the notification code
        // is still in the high word.
        log_.entries.push_back("child got command " + std::to_string(HIWORD(wParam)));
        return 0;
    }
    LRESULT OnReflectedNotify(UINT, WPARAM, LPARAM lParam, BOOL&) {
        // lParam still points at the sender's NMHDR, which is good only while the send lasts.
        log_.entries.push_back("child got notify " + std::to_string(reinterpret_cast<LPNMHDR>(lParam)->code));
        return 9;
    }

private:
    Log& log_;
};

using WtlMessageMapTest = HeadlessTest;

TEST_F(WtlMessageMapTest, OwnHandlersComeFirstThenChainedMapsInOrder) {
    Log log;
    Parent parent(log);
    ASSERT_TRUE(parent.Create(nullptr, RECT{0, 0, 300, 200}, L"parent"));
    // Create was given no style, so these bits come from CFrameWinTraits.
    EXPECT_EQ(parent.GetStyle() & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);

    struct Case {
        UINT message;
        LRESULT expected;
        std::vector<std::string> log;
    };
    const std::vector<Case> cases = {
        {kPing, 11, {"base ping"}},
        {kAltOnly, 12, {"base alt"}},
        {kMemberOnly, 13, {"member"}},
        // A handler that clears bHandled lets the message reach DefWindowProc.
        {kPassed, 0, {"base passed"}},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so an entry left by the one before can't satisfy the comparison.
        log.entries.clear();
        EXPECT_EQ(parent.SendMessage(c.message), c.expected) << c.message;
        EXPECT_EQ(log.entries, c.log) << c.message;
    }
    parent.DestroyWindow();
}

TEST_F(WtlMessageMapTest, CommandsAndNotificationsOfAChildAreHandledOrReflectedToIt) {
    Log log;
    Parent parent(log);
    ASSERT_TRUE(parent.Create(nullptr, RECT{0, 0, 300, 200}));
    ReflectingChild child(log);
    // The last argument becomes the control id that Parent's map looks for.
    ASSERT_TRUE(child.Create(parent, RECT{0, 0, 50, 20}, nullptr, 0, 0, kButtonId));
    EXPECT_EQ(child.GetDlgCtrlID(), kButtonId);

    // The first field names the sending child. A notification is reflected through it, a command
    // through the handle in lParam.
    NMHDR header{child, kButtonId, kNotifyCode};
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(kButtonId, 3), reinterpret_cast<LPARAM>(child.m_hWnd));
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, kButtonId, reinterpret_cast<LPARAM>(&header)), 5);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"command 3 7 from control", "notify 7 123"}));

    log.entries.clear();
    // Parent's handlers now decline, so the same two messages go on to the child, and its 9 comes
    // back through the parent as the result.
    parent.handleCommands = false;
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(kButtonId, 4), reinterpret_cast<LPARAM>(child.m_hWnd));
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, kButtonId, reinterpret_cast<LPARAM>(&header)), 9);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"child got command 4", "child got notify 123"}));

    // A menu command names no control: nothing to reflect to.
    log.entries.clear();
    // The handlers still decline here, so an entry could only come from a reflection.
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(kButtonId, 0), 0);
    EXPECT_TRUE(log.entries.empty());
    // A reflected message the child leaves gets the original's default.
    EXPECT_EQ(child.SendMessage(OCM_CTLCOLORSTATIC, 0, 0), DefWindowProcW(child, WM_CTLCOLORSTATIC, 0, 0));
    parent.DestroyWindow();
}

// Destroys its window from inside its own handler and keeps what it saw on the way: the handle
// during WM_DESTROY and the number of final messages.
class SelfDestroying : public CWindowImpl<SelfDestroying> {
public:
    BEGIN_MSG_MAP(SelfDestroying)
        MESSAGE_HANDLER(kPing, OnPing)
        MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    END_MSG_MAP()

    int finals = 0;
    bool handleAfterDestroySeen = false;
    HWND handleInDestroy = nullptr;

    LRESULT OnPing(UINT, WPARAM, LPARAM, BOOL&) {
        // WM_DESTROY is sent from within this call, so OnDestroy runs nested in OnPing and is
        // finished before the next line.
        DestroyWindow();
        // Still inside the handler: the object stays usable.
        handleAfterDestroySeen = (m_hWnd == nullptr);
        // The result still reaches the sender although the window is gone: the test expects 1.
        return 1;
    }
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL&) {
        // m_hWnd must still be set at this point, so cleanup code can use the window.
        handleInDestroy = m_hWnd;
        return 0;
    }
    // Only counts. The tests keep the object on the stack, so it must not delete itself here.
    void OnFinalMessage(HWND) override { ++finals; }
};

TEST_F(WtlMessageMapTest, DestroyingFromInsideAHandlerEndsWithOneFinalMessage) {
    HWND parent = MakeWindow(WS_OVERLAPPEDWINDOW);
    SelfDestroying window;
    // Kept apart from the object, whose m_hWnd is null once the window is destroyed.
    HWND handle = window.Create(parent, RECT{0, 0, 10, 10});
    ASSERT_TRUE(handle);
    EXPECT_EQ(SendMessageW(handle, kPing, 0, 0), 1);
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(window.finals, 1);
    EXPECT_EQ(window.handleInDestroy, handle);
    EXPECT_EQ(window.m_hWnd, nullptr);
    // A message to the dead handle fails and never reaches the object.
    EXPECT_EQ(SendMessageW(handle, kPing, 0, 0), 0);
    EXPECT_EQ(window.finals, 1);
}

TEST_F(WtlMessageMapTest, AnObjectThatDiesBeforeItsWindowLeavesTheWindowWorking) {
    HWND parent = MakeWindow(WS_OVERLAPPEDWINDOW);
    HWND handle = nullptr;
    {
        // The block ends the object's life while its window still exists, with no DestroyWindow
        // call before it. A window still tied to the object would answer kPing with 1 from OnPing,
        // or run into memory that is gone.
        SelfDestroying window;
        handle = window.Create(parent, RECT{0, 0, 10, 10});
        ASSERT_TRUE(handle);
    }
    ASSERT_TRUE(IsWindow(handle));
    EXPECT_EQ(SendMessageW(handle, kPing, 0, 0), 0);  // default processing now
    EXPECT_TRUE(DestroyWindow(handle));
}

// Counts the messages a plain window gets before and after subclassing.
class Subclasser : public CWindowImpl<Subclasser> {
public:
    BEGIN_MSG_MAP(Subclasser)
        MESSAGE_HANDLER(kPing, OnPing)
    END_MSG_MAP()
    int pings = 0;
    LRESULT OnPing(UINT, WPARAM, LPARAM, BOOL& handled) {
        ++pings;
        // With passOn set, the 77 is dropped and the message goes to the procedure that was there
        // before.
        handled = passOn ? FALSE : TRUE;
        return 77;
    }
    bool passOn = false;
};

TEST_F(WtlMessageMapTest, SubclassingPutsTheObjectInFrontAndUnsubclassingRestoresTheOldProcedure) {
    HWND window = MakeWindow(WS_OVERLAPPEDWINDOW);
    // Kept so that the exact procedure can be compared after unsubclassing.
    auto original = GetWindowLongPtrW(window, GWLP_WNDPROC);
    Subclasser subclasser;
    ASSERT_TRUE(subclasser.SubclassWindow(window));
    EXPECT_FALSE(subclasser.SubclassWindow(window));  // already holds one
    Subclasser second;
    EXPECT_FALSE(second.SubclassWindow(window));  // another object stands behind it
    EXPECT_EQ(SendMessageW(window, kPing, 0, 0), 77);
    EXPECT_EQ(subclasser.pings, 1);

    // Passed on, the message reaches the recorder's own procedure.
    subclasser.passOn = true;
    // Cleared so that the one message counted below can only come from the next send.
    ClearRecord();
    SendMessageW(window, kPing, 0, 0);
    EXPECT_EQ(Recorded(window, kPing).size(), 1u);

    EXPECT_EQ(subclasser.UnsubclassWindow(), window);
    EXPECT_EQ(GetWindowLongPtrW(window, GWLP_WNDPROC), original);
    EXPECT_EQ(subclasser.m_hWnd, nullptr);
    SendMessageW(window, kPing, 0, 0);
    // Still 2: one ping handled, one passed on, and the third sent after the object had let go.
    EXPECT_EQ(subclasser.pings, 2);

    // The object holds no window by now, so it is the handle that gets this refused and not an
    // earlier subclassing.
    EXPECT_FALSE(subclasser.SubclassWindow(reinterpret_cast<HWND>(0x7777)));  // not a window
}

}  // namespace
