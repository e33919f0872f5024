/*
 * Posts messages to a headless window, ends the queue with a quit message and runs a CMessageLoop
 * on the test's own thread. Filters and idle handlers write to one Journal they share by
 * reference, so its lines give the order of calls across objects, while MessagesOf tells what was
 * dispatched to the window. Run returns only on quit, so the posting happens before it or from a
 * callback inside it. The last two tests run no loop: they check the idle rule as a plain function
 * and CAppModule's table of loops by thread.
 */
#include "support/headless_fixture.h"

#include "platform/win/thread.h"
#include "platform/wtl/app_module.h"
#include "platform/wtl/message_loop.h"

#include <functional>
#include <string>
#include <vector>

using headless::HeadlessTest;

namespace {

// The journal logs the distance from WM_APP, so these two show up as 10 and 11.
constexpr UINT kFirst = WM_APP + 10;
constexpr UINT kSecond = WM_APP + 11;

struct Journal {
    std::vector<std::string> lines;
};

class NamedFilter : public CMessageFilter {
public:
    NamedFilter(Journal& journal, std::string name, UINT consumes) : journal_(journal), name_(std::move(name)), consumes_(consumes) {}
    BOOL PreTranslateMessage(MSG* msg) override {
        // Messages below WM_APP pass unlogged, so system traffic in the queue can't upset the
        // exact journal comparisons.
        if (msg->message < WM_APP) return FALSE;
        journal_.lines.push_back(name_ + " saw " + std::to_string(msg->message - WM_APP));
        // The callback may unregister this filter but must not destroy it: consumes_ is still read
        // afterwards.
        if (onCall) onCall();
        // A filter built with consumes 0 takes nothing, since anything below WM_APP has already
        // returned.
        return msg->message == consumes_;
    }
    std::function<void()> onCall;

private:
    Journal& journal_;
    std::string name_;
    UINT consumes_;
};

class ScriptedIdle : public CIdleHandler {
public:
    explicit ScriptedIdle(Journal& journal) : journal_(journal) {}
    BOOL OnIdle() override {
        // Counted before the script runs, so the script sees 1 on the first call.
        ++calls;
        journal_.lines.push_back("idle " + std::to_string(calls));
        if (script) script(calls);
        return TRUE;  // asking for more must not make the loop spin
    }
    int calls = 0;
    std::function<void(int)> script;

private:
    Journal& journal_;
};

using WtlMessageLoopTest = HeadlessTest;

TEST_F(WtlMessageLoopTest, FiltersRunLastRegisteredFirstAndAConsumedMessageIsNotDispatched) {
    HWND window = MakeWindow(WS_OVERLAPPEDWINDOW);
    Journal journal;
    NamedFilter early(journal, "early", kSecond);
    NamedFilter late(journal, "late", kFirst);
    CMessageLoop loop;
    ASSERT_TRUE(loop.AddMessageFilter(&early));
    ASSERT_TRUE(loop.AddMessageFilter(&late));
    // Registering the same filter twice is refused; otherwise "late" would be logged twice for a
    // message.
    EXPECT_FALSE(loop.AddMessageFilter(&late));
    PostMessageW(window, kFirst, 0, 0);
    PostMessageW(window, kSecond, 0, 0);
    PostMessageW(window, kSecond + 1, 0, 0);
    // The quit message comes out after the posted ones, and its code becomes Run's result.
    PostQuitMessage(42);
    EXPECT_EQ(loop.Run(), 42);
    // "late" consumes 10, so "early" isn't offered it. 11 passes "late" and is consumed by
    // "early". 12 passes both, and so it alone reaches the window.
    const std::vector<std::string> expected = {"late saw 10", "late saw 11", "early saw 11", "late saw 12",
                                               "early saw 12"};
    EXPECT_EQ(journal.lines, expected);
    EXPECT_EQ(MessagesOf(window, {kFirst, kSecond, kSecond + 1}), (std::vector<UINT>{kSecond + 1}));
}

TEST_F(WtlMessageLoopTest, AFilterMayRemoveItselfAndOthersWhileTheMessageIsOffered) {
    HWND window = MakeWindow(WS_OVERLAPPEDWINDOW);
    Journal journal;
    CMessageLoop loop;
    NamedFilter early(journal, "early", 0);
    NamedFilter late(journal, "late", 0);
    // "late" is asked first and removes both filters, so "early" must not see even the message
    // being offered. Since "late" then returns FALSE, that message is still dispatched, and the
    // second one meets no filter at all.
    late.onCall = [&] {
        loop.RemoveMessageFilter(&late);
        loop.RemoveMessageFilter(&early);
    };
    loop.AddMessageFilter(&early);
    loop.AddMessageFilter(&late);
    PostMessageW(window, kFirst, 0, 0);
    PostMessageW(window, kSecond, 0, 0);
    PostQuitMessage(0);
    loop.Run();
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"late saw 10"}));
    EXPECT_EQ(MessagesOf(window, {kFirst, kSecond}), (std::vector<UINT>{kFirst, kSecond}));
}

TEST_F(WtlMessageLoopTest, IdleHandlersRunOnceWhenTheQueueEmptiesAfterAMessageThatCounts) {
    HWND window = MakeWindow(WS_OVERLAPPEDWINDOW);
    Journal journal;
    ScriptedIdle first(journal);
    ScriptedIdle second(journal);
    CMessageLoop loop;
    loop.AddIdleHandler(&first);
    loop.AddIdleHandler(&second);
    // The script hangs on the second handler, so both have run before anything new is posted. Call
    // 1 posts a message that counts, which brings a second pass. Call 2 posts two that don't count
    // and then quits; a third pass would show up as "idle 3".
    second.script = [&](int call) {
        if (call == 1) {
            PostMessageW(window, kFirst, 0, 0);
            return;
        }
        // Mouse moves and paints don't count: no idle pass follows them.
        PostMessageW(window, WM_MOUSEMOVE, 0, 0);
        PostMessageW(window, WM_SYSTIMER, 0, 0);
        PostQuitMessage(3);
    };
    // Compared as a difference, so stores made before Run don't matter.
    const int storedBefore = backend_->ClipboardStoreCount();
    EXPECT_EQ(loop.Run(), 3);
    EXPECT_EQ(backend_->ClipboardStoreCount(), storedBefore + 1) << "the loop's end hands the clipboard over";
    // Both handlers number their own calls, so one pass gives a pair of equal lines.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"idle 1", "idle 1", "idle 2", "idle 2"}));
    // Not counting for idle doesn't keep a message from the window: the mouse move is still
    // dispatched.
    EXPECT_EQ(MessagesOf(window, {kFirst, WM_MOUSEMOVE}), (std::vector<UINT>{kFirst, WM_MOUSEMOVE}));
}

TEST_F(WtlMessageLoopTest, IdleMessageRule) {
    const std::vector<std::pair<UINT, BOOL>> cases = {{WM_MOUSEMOVE, FALSE}, {WM_NCMOUSEMOVE, FALSE},
                                                      {WM_PAINT, FALSE},     {WM_SYSTIMER, FALSE},
                                                      {WM_TIMER, TRUE},      {WM_KEYDOWN, TRUE},
                                                      {WM_LBUTTONDOWN, TRUE}};
    for (auto [message, idle] : cases) {
        MSG msg{};
        msg.message = message;
        EXPECT_EQ(CMessageLoop::IsIdleMessage(&msg), idle) << message;
    }
}

TEST_F(WtlMessageLoopTest, TheModuleKeepsOneLoopPerThread) {
    CAppModule module;
    ASSERT_EQ(module.Init(nullptr, nullptr), S_OK);
    EXPECT_TRUE(module.GetModuleInstance());
    CMessageLoop loop;
    CMessageLoop other;
    EXPECT_EQ(module.GetMessageLoop(), nullptr);
    EXPECT_TRUE(module.AddMessageLoop(&loop));
    // The thread already has a loop, so the second is turned away and the first stays registered.
    EXPECT_FALSE(module.AddMessageLoop(&other));
    EXPECT_EQ(module.GetMessageLoop(), &loop);
    // Another thread's id finds nothing, though this thread has a loop.
    EXPECT_EQ(module.GetMessageLoop(GetCurrentThreadId() + 1), nullptr);
    EXPECT_TRUE(module.RemoveMessageLoop());
    EXPECT_FALSE(module.RemoveMessageLoop());
    EXPECT_EQ(module.GetMessageLoop(), nullptr);
    module.Term();
}

}  // namespace
